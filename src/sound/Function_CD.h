#pragma once

// The cd_* family and MCI_command, over the media command interpreter.
void RegisterCDFunctions();
