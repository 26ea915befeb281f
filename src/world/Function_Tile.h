#pragma once

#include <cstdint>

struct RTile;

// The id counter of tiles made at run time: read from the game file after the
// rooms; a new tile gets the counter plus one.
extern int32_t g_LastTileId;

// The tile list operations on the current room. Look-up by id tries the
// remembered index first, then searches from the start and remembers what it
// finds; -1 when no tile has the id.
int32_t TileFind(int32_t id);
// Appends a copy of `tile` with a new id; returns the id.
int32_t TileAdd(const RTile& tile);

// The tile_* family.
void RegisterTileFunctions();
