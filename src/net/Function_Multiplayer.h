#pragma once

#include <functional>

#include "net/Net_Session.h"

// The mplay_* functions. `game_guid` names the running game: sessions are
// found only among runners of the same game.
void RegisterMultiplayerFunctions(std::function<TNetGuid()> game_guid);
