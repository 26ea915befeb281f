#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the file, INI, registry and program functions know of the running
// game: its folder, id and arguments, and whether it runs in secure mode.

// Called once the game is loaded: relative names resolve in `gameFolder`,
// drive-letter names under $XDG_DATA_HOME/orvana/<gameId>, the registry
// functions use the game's own key. Open files of an earlier game are closed.
// Secure mode is on when `secure` asks for it or the player's preference in
// the registry does; the result is returned for the rest of the runner.
bool StartFiles(const std::string& gameFolder, int32_t gameId, bool secure,
                std::vector<std::string> parameters);

bool SecureMode();
void SetSecureMode(bool on);
// The player's preference: the key "\Software\Orvana\Version 8\Preferences"
// of the current user with "Warning" true and, when it exists, "OrvanaRunning"
// true too.
bool SecurePreference();

int32_t FilesGameId();
const std::vector<std::string>& GameParameters();

// Whether a name holds a folder part ("\" or "/" anywhere).
bool HasSeparator(std::string_view name);

// Where a game may write in secure mode: a plain name (no folder part) whose
// real target, after links and "..", lies inside the game folder. Outside
// secure mode everything is allowed. `native` is the name as this system
// sees it.
bool MayWrite(std::string_view name, const std::string& native);

// Closes every open file, search and the INI file (a new game, tests).
void CloseAllFiles();
