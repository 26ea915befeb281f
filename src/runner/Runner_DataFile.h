#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Support_Stream.h"

struct RIncludedFile;

// Set while the player runs games securely: included files may then not be
// written outside the game's own folders. Off until the file functions that
// let the player choose it exist.
extern bool g_SecureMode;

// One file carried in the game data, as the runner handles it: written out at
// start, rewritten or dropped by the game, and deleted again at the end.
class CDataFile {
  public:
    CDataFile() = default;
    explicit CDataFile(const RIncludedFile& stored);

    std::string file_name;
    std::string source_path;  // where the file came from when the game was made; unused here
    bool has_data = false;
    int32_t size = 0;  // unused here
    bool stored = false;
    CStream contents;
    int32_t export_mode = 2;  // 0 none, 1 temporary folder, 2 working folder, 3 `folder`
    std::string folder;
    bool overwrite = false;
    bool free_after_export = true;
    bool remove_at_end = true;

    // The files at the destination that this run itself wrote. Remove deletes
    // only these, so a file the player had before the game started survives.
    std::vector<std::string> written;
};

// The included files of the running game, in game-data order.
std::vector<std::unique_ptr<CDataFile>>& DataFiles();
// Replaces the list with the files of the game data.
void LoadDataFiles(const std::vector<RIncludedFile>& files);

// The index of the first file whose name equals `name` exactly, or -1.
int FindDataFile(const std::string& name);
// The file at `index`, or nullptr outside the list.
CDataFile* GetDataFile(int index);

// Writes the file to where its export mode says; see the definitions for the
// secure-mode refusals. Drops the contents afterwards when free_after_export.
bool ExportDataFile(CDataFile& file);
// Saves the contents to `destination` when the file has data and nothing is
// there yet or overwrite is on; false otherwise or when writing fails.
bool WriteDataFile(CDataFile& file, const std::string& destination);
// Drops the contents from memory.
void DiscardDataFile(CDataFile& file);
// Deletes the exported file again when remove_at_end asks for it; true when it
// needed no deleting or was deleted.
bool RemoveDataFile(CDataFile& file);

// Export and Remove over the whole list, in order, results ignored.
void ExportAllDataFiles();
void RemoveAllDataFiles();
