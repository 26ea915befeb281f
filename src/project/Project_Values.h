#pragma once

#include <string>
#include <vector>

#include "project/Project_Check.h"

// `orvana check` and `pack`: values that load but that the runner cannot use, or that
// would silently do nothing, each one problem naming its record by name:
// - a room whose width or height is 0 or less, or whose speed is 0 or less;
// - a keyboard, key press or key release event of a key code outside 0..255;
// - a code action (kind 7) with `code_text` but no code of its own: such an action runs
//   its first argument, so the text would never run.
// `file` names the game (or game.toml) where `places` knows no better place.
std::vector<RCheckProblem> CheckValues(const CGameData& data, const std::string& file,
                                       const RCodePlaces& places = {});
