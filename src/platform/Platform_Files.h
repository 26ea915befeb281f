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

// ---- Names a game gives -----------------------------------------------------------------
// Games name files the way they did on Windows. GamePath turns such a name into
// the path on this system:
// - "\" and "/" both separate; each existing component is found whatever its
//   letter case, a new one keeps the case the game wrote;
// - a relative name is taken inside the game folder (SetGameFolders);
// - a drive-letter name ("C:\x") lies under the drive folder of the game:
//   <drive root>/drive_c/x;
// - an absolute name of this system ("/tmp/...", what temp_directory gives)
//   stays where it is.
// A name holding a NUL byte names nothing: the result is empty.
std::string GamePath(std::string_view name);

// The game's own folder and the root of its drive folders; before a game sets
// them, the working folder and $XDG_DATA_HOME/orvana/0.
void SetGameFolders(const std::string& gameFolder, const std::string& driveRoot);
const std::string& GameFolder();
// $XDG_DATA_HOME/orvana/<id> (or ~/.local/share/orvana/<id>).
std::string DefaultDriveRoot(int32_t gameId);
// The folder that drive `letter` of the game maps to (it may not exist yet).
std::string DriveFolder(char letter);

// Secure mode: a game may then write only inside its own folder, by plain
// names without a folder part. Fixed when the game starts (the files layer
// sets it from the player's preference).
void SetSecureWrites(bool on);
bool SecureWrites();
// True unless secure mode forbids the game to write the file `name` (a game's
// name, as GamePath takes it).
bool GameMayWrite(std::string_view name);

// True when the path, with every symbolic link and ".." resolved as the system
// would resolve them on opening it, lies inside `folder` (or is it). A path
// whose existing part cannot be resolved counts as outside.
bool IsInsideFolder(const std::string& nativePath, const std::string& folder);

// Renames a file or folder; false (and nothing changed) when the new name is
// taken already, so a rename never silently replaces another file.
bool RenamePath(const std::string& from, const std::string& to);
// Copies a file over `to` (replacing it) through a temporary file and a
// rename, so a failed copy leaves the old `to` as it was.
bool CopyFileAtomically(const std::string& from, const std::string& to);
// Writes the bytes as the whole file through a temporary file in the same
// folder, flushed to disk and renamed over the old one: a crash at any point
// leaves either the old file or the new one, whole. A symbolic link is
// written through to its target; the old file's permissions are kept.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// File attribute bits as games test them: read-only 1, hidden 2 (a name
// starting with a dot), system 4 (not a file or folder: devices, pipes),
// directory 16, archive 32 (any other file). -1 when the path cannot be read.
int32_t FileAttributeBits(const std::string& nativePath);

// The entries of a folder, without "." and ".."; false when it cannot be read.
bool ListFolder(const std::string& nativePath, std::vector<std::string>& names);

// Free and total bytes of the file system holding the path (or its nearest
// existing parent); false when none can be found.
bool DiskSpace(const std::string& nativePath, int64_t& freeBytes, int64_t& totalBytes);

// A regular file that this user may execute.
bool IsExecutableFile(const std::string& nativePath);
