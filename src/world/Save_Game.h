#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum : int32_t { SAVE_GAME_VERSION = 540 };

// Writes the running game to the file at once: the game values, the globals,
// every room state with its instances and tiles, and the id counters. Errors
// are reported (non-fatal); false when nothing was written.
bool SaveGame(const std::string& name);
// Replaces the game state by the file's, all or nothing: a missing file does
// nothing, any other failure is reported and leaves the game as it was. No
// event runs; the game goes on with the next step. Only between steps.
bool LoadGame(const std::string& name);
// The same for a saved game's bytes; `name` is the file named in messages.
bool LoadGameBytes(std::vector<uint8_t> bytes, const std::string& name);
// game_load: remembers the file and asks the main loop for a load.
void RequestLoad(const std::string& name);
// The file the pending load request reads.
const std::string& PendingLoadFile();
// The file of the save and load keys: "_save" + game id + ".sav".
std::string QuickSaveName();
