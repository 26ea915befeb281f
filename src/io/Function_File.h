#pragma once

// The file families: binary and text files (RegisterFileFunctions, which
// also registers the three below), file management, names, disks, the
// program's arguments and environment, running programs; INI files; and the
// registry.
void RegisterFileFunctions();
void RegisterFileSystemFunctions();
void RegisterIniFunctions();
void RegisterRegistryKeyFunctions();
