#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Files and folders named the way games name them: paths written for Windows.
// Every function here accepts such a path: "\" and "/" both separate, a drive
// letter ("C:") is dropped, and each component that exists under another case
// is found by a case-insensitive look-up in the real file system. Components
// that do not exist yet keep the case they were given in.

// The path on this system that a game path names. A path that is already a
// plain path of this system comes back unchanged.
std::string NativePath(std::string_view gamePath);

// NativePath made absolute against the current working folder.
std::string AbsoluteNativePath(std::string_view gamePath);

bool FileExists(std::string_view path);    // a file (or anything that is not a folder)
bool FolderExists(std::string_view path);  // a folder
bool PathExists(std::string_view path);    // either

// Creates the folder with every missing parent; true when it exists afterwards.
bool MakeFolders(std::string_view path);

// Creates one new folder, readable only by this user, inside an existing one;
// false when anything of that name exists already, so a folder someone else
// made in a shared place is never taken for our own.
bool MakeNewFolder(std::string_view path);

// Deletes one file (never a folder); true when it was deleted.
bool DeleteFile(std::string_view path);

// Removes a folder with everything in it. Sub-folders are emptied first; the
// files of a folder are deleted only while that folder's path begins with
// `filesOnlyUnder`, so a folder tree that reaches elsewhere loses nothing
// there. Symbolic links are removed as links, never followed. Finally each
// emptied folder is removed; folders that still hold something stay. True
// when the folder is gone.
bool RemoveFolderTree(std::string_view path, std::string_view filesOnlyUnder);

// Writes the bytes as the whole file (created or emptied); false on failure.
bool WriteWholeFile(std::string_view path, const uint8_t* data, size_t size);
// Reads the whole file; false when it cannot be read.
bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes);

// Up to `count` bytes from `offset` on (fewer at the end of the file); false
// when the file cannot be read. The size of a file, -1 when it has none.
bool ReadFileRange(std::string_view path, uint64_t offset, size_t count, std::vector<uint8_t>& bytes);
int64_t FileSize(std::string_view path);

// The first line of a text file without its line break ("\n", "\r\n" or "\r");
// false when the file cannot be read. An empty file gives an empty line.
bool ReadFirstLine(std::string_view path, std::string& line);

// The folder that holds the file, without a trailing separator ("." for a bare
// name); and the file's name without folder and without its last extension.
std::string FolderOf(std::string_view path);
std::string FileStem(std::string_view path);

// The current working folder, and the system's own temporary folder.
std::string WorkingFolder();
std::string SystemTempFolder();

// A variable of the environment; false when it is not set.
bool GetEnvironment(const char* name, std::string& value);
