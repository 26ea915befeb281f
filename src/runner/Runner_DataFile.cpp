/*
 * Keeps the included files of the running game in one process-wide list and writes each out to,
 * and later deletes it from, the place its export mode names. LoadDataFiles fills the list from
 * the game data, and ExportDataFile writes a file and records each path it created. RemoveDataFile
 * later deletes only recorded paths, working out the destination the same way. Export must
 * therefore come before Remove for anything to be deleted, and reloading the list forgets what was
 * written. Secure mode refuses names with a folder part and any explicit folder.
 */
#include "runner/Runner_DataFile.h"

#include <algorithm>

#include "platform/Platform_Files.h"
#include "runner/Game_Data.h"
#include "runner/Runner_TempDir.h"
#include "script/Code_Error.h"

// Starts false, so every export mode is allowed unless something sets it.
bool g_SecureMode = false;

namespace {

// Each file is held by pointer, so the CDataFile* handed out by GetDataFile stays put until
// LoadDataFiles clears the list.
std::vector<std::unique_ptr<CDataFile>> g_files;

// Either slash counts, so "saves/a.txt" and "saves\a.txt" both have a folder part, while "a.txt"
// does not.
bool HasFolderPart(const std::string& name)
{
    return name.find_first_of("\\/") != std::string::npos;
}

// Joins with a forward slash and does no checking, so a folder ending in a slash yields a doubled
// one.
std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

// Exact string comparison, so it only matches paths in the same absolute form that WriteDataFile
// records.
bool WasWritten(const CDataFile& file, const std::string& absolute)
{
    return std::find(file.written.begin(), file.written.end(), absolute) != file.written.end();
}

// Deletes the file only when this run made it; otherwise it is the player's.
bool DeleteIfWritten(CDataFile& file, const std::string& destination)
{
    std::string absolute = AbsoluteNativePath(destination);
    if (!WasWritten(file, absolute)) return false;
    // The record is dropped before the delete, so a second Remove for the same file returns false
    // even if this delete failed.
    std::erase(file.written, absolute);
    return DeleteFile(absolute);
}

}  // namespace

// Copies every setting from the game-data record; `written` starts empty because nothing has been
// exported yet.
CDataFile::CDataFile(const RIncludedFile& s)
    : file_name(s.file_name),
      source_path(s.source_path),
      has_data(s.has_data),
      size(s.size),
      stored(s.stored),
      export_mode(s.export_mode),
      folder(s.folder),
      overwrite(s.overwrite),
      free_after_export(s.free_after_export),
      remove_at_end(s.remove_at_end)
{
    // Contents exist only when both flags say so; with has data alone the
    // export writes an empty file.
    if (has_data && stored) contents = CStream(s.contents);
}

std::vector<std::unique_ptr<CDataFile>>& DataFiles()
{
    return g_files;
}

void LoadDataFiles(const std::vector<RIncludedFile>& files)
{
    // Clearing first discards the previous list together with its `written` records, so files
    // exported before a reload are no longer deleted by RemoveAllDataFiles.
    g_files.clear();
    g_files.reserve(files.size());
    for (const RIncludedFile& f : files) g_files.push_back(std::make_unique<CDataFile>(f));
}

int FindDataFile(const std::string& name)
{
    // Case-sensitive, first match wins, so a second file with the same name is never found.
    for (size_t i = 0; i < g_files.size(); ++i)
        if (g_files[i]->file_name == name) return static_cast<int>(i);
    return -1;
}

CDataFile* GetDataFile(int index)
{
    // Negative and too-large indices both give nullptr instead of touching the vector.
    if (index < 0 || static_cast<size_t>(index) >= g_files.size()) return nullptr;
    return g_files[static_cast<size_t>(index)].get();
}

bool WriteDataFile(CDataFile& file, const std::string& destination)
{
    // After DiscardDataFile this is false, so a dropped file can no longer be written anywhere.
    if (!file.has_data) return false;
    bool existed = PathExists(destination);
    // The existence check uses the destination as given, before it is made absolute.
    if (existed && !file.overwrite) return false;
    std::string absolute = AbsoluteNativePath(destination);
    if (!WriteWholeFile(absolute, file.contents.Data(), file.contents.Size())) return false;
    // Only a file that was not there before is recorded, so overwriting the player's own file
    // never marks it for deletion; the WasWritten test keeps repeated exports from recording a
    // path twice.
    if (!existed && !WasWritten(file, absolute)) file.written.push_back(absolute);
    return true;
}

void DiscardDataFile(CDataFile& file)
{
    if (!file.has_data) return;
    file.has_data = false;
    file.contents.Clear();
    // Clear alone may keep the buffer; shrink_to_fit asks for the memory back, which is the point
    // of discarding.
    file.contents.Bytes().shrink_to_fit();
}

bool ExportDataFile(CDataFile& file)
{
    if (!file.has_data) return false;
    // Mode 0 returns before the free_after_export step, so its contents stay in memory.
    if (file.export_mode == 0) return true;
    // This refusal applies to modes 1 to 3 alike, and it shows an error without aborting the game.
    if (g_SecureMode && HasFolderPart(file.file_name)) {
        ShowError("In secure mode you cannot export a data file to " + file.file_name, false);
        return false;
    }
    bool result = false;
    switch (file.export_mode) {
        case 1:
            result = WriteDataFile(file, InFolder(TempDir(), file.file_name));
            break;
        case 2:
            result = WriteDataFile(file, file.file_name);
            break;
        case 3:
            if (g_SecureMode) {
                ShowError("In secure mode you cannot export a data file to an indicated directory.", false);
                return false;
            }
            // The target folder is created first so a missing folder does not make the write fail.
            MakeFolders(file.folder);
            result = WriteDataFile(file, InFolder(file.folder, file.file_name));
            break;
        default:
            break;
    }
    // Runs whether or not the write succeeded, and for unknown modes too, so a failed export can
    // leave a file without contents.
    if (file.free_after_export) DiscardDataFile(file);
    return result;
}

// Mirrors ExportDataFile's choice of destination; the paths must be built the same way, or
// DeleteIfWritten will not find them in `written`.
bool RemoveDataFile(CDataFile& file)
{
    if (!file.remove_at_end) return true;
    // Unlike export, the secure-mode refusals here return false without showing an error.
    if (g_SecureMode && HasFolderPart(file.file_name)) return false;
    switch (file.export_mode) {
        case 0:
            return true;
        case 1:
            return DeleteIfWritten(file, InFolder(TempDir(), file.file_name));
        case 2:
            return DeleteIfWritten(file, file.file_name);
        case 3:
            if (g_SecureMode) return false;
            return DeleteIfWritten(file, InFolder(file.folder, file.file_name));
        default:
            return false;
    }
}

void ExportAllDataFiles()
{
    // Called over the whole list; a refused or failed file does not stop the ones after it.
    for (auto& f : g_files) ExportDataFile(*f);
}

void RemoveAllDataFiles()
{
    for (auto& f : g_files) RemoveDataFile(*f);
}
