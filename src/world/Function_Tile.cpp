// The tile family: reading and changing the tiles of the current room.

#include "world/Function_Tile.h"

#include <algorithm>
#include <vector>

#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"
#include "world/Room_Class.h"

// TileAdd pre-increments this counter, so with this starting value the first tile added at run
// time gets id 10000001.
int32_t g_LastTileId = 10000000;

namespace {

std::vector<RTile>& Tiles()
{
    return CurrentRoom().tiles;
}

// The index of the tile with the id given in `arg`, or -1 after reporting that it does not exist.
int32_t IndexOf(const RValue& arg)
{
    // Looking up through TileFind also moves the room's tile_cache to the found index.
    const int32_t index = TileFind(ValueToInt(arg));
    if (index < 0) ShowError("Tile does not exist.", false);
    return index;
}

RTile* Named(const RValue& arg)
{
    const int32_t index = IndexOf(arg);
    // The pointer refers into the room's tile vector, so it stays valid only until that vector
    // grows or has elements erased.
    return index < 0 ? nullptr : &Tiles()[size_t(index)];
}

bool CheckBackground(int32_t background)
{
    if (g_Backgrounds.Exists(background)) return true;
    ShowError("Background does not exist.", false);
    return false;
}

bool Contains(const RTile& t, double x, double y)
{
    // The test is half-open and uses the unscaled width and height. A tile at x=10 with width 16
    // contains x=10 and x=25.9 but not x=26.
    return t.x <= x && x < t.x + t.width && t.y <= y && y < t.y + t.height;
}

// Removes the tiles `doomed` picks, keeping the order of the others.
template <class Pick>
void RemoveWhere(Pick doomed)
{
    std::vector<RTile>& tiles = Tiles();
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(), doomed), tiles.end());
    // Erasing shifts the later tiles down, so the remembered index is dropped. TileFind then
    // searches from the start instead of trying a slot that may now hold another tile.
    CurrentRoom().tile_cache = -1;
}

template <class Change>
void ForLayer(double depth, Change change)
{
    // Layers are matched by exact floating-point equality, so depths 1000 and 1000.5 are separate
    // layers.
    for (RTile& t : Tiles())
        if (t.depth == depth) change(t);
}

BUILTIN(F_TileAdd)
{
    RTile tile;
    tile.background = ValueToInt(args[0]);
    // An unknown background adds nothing and returns -1.
    if (!CheckBackground(tile.background)) {
        result.SetReal(-1);
        return;
    }
    tile.left = ValueToInt(args[1]);
    tile.top = ValueToInt(args[2]);
    tile.width = ValueToInt(args[3]);
    tile.height = ValueToInt(args[4]);
    // The position and depth take the args' real field directly, while the source region is
    // converted to ints.
    tile.x = args[5].real;
    tile.y = args[6].real;
    tile.depth = args[7].real;
    result.SetReal(TileAdd(tile));
}

BUILTIN(F_TileDelete)
{
    const int32_t index = IndexOf(args[0]);
    if (index < 0) return;
    Tiles().erase(Tiles().begin() + index);
    // The cache is reset for the same reason as in RemoveWhere.
    CurrentRoom().tile_cache = -1;
}

BUILTIN(F_TileExists)
{
    // tile_exists answers 1 or 0 without an error, unlike the lookups that go through IndexOf.
    result.SetReal(TileFind(ValueToInt(args[0])) >= 0 ? 1 : 0);
}

template <class Field, Field RTile::*Member>
BUILTIN(F_TileGet)
{
    // For an unknown id the error is shown and `result` is left untouched.
    if (const RTile* t = Named(args[0])) result.SetReal(double(t->*Member));
}

BUILTIN(F_TileSetVisible)
{
    if (RTile* t = Named(args[0])) t->visible = ValueToBool(args[1]);
}

BUILTIN(F_TileSetBackground)
{
    RTile* t = Named(args[0]);
    const int32_t background = ValueToInt(args[1]);
    // If the id is unknown, `&&` stops before the background check, so only the tile error is
    // shown.
    if (t && CheckBackground(background)) t->background = background;
}

BUILTIN(F_TileSetRegion)
{
    if (RTile* t = Named(args[0])) {
        t->left = ValueToInt(args[1]);
        t->top = ValueToInt(args[2]);
        t->width = ValueToInt(args[3]);
        t->height = ValueToInt(args[4]);
    }
}

BUILTIN(F_TileSetPosition)
{
    if (RTile* t = Named(args[0])) {
        t->x = args[1].real;
        t->y = args[2].real;
    }
}

BUILTIN(F_TileSetDepth)
{
    if (RTile* t = Named(args[0])) t->depth = args[1].real;
}

BUILTIN(F_TileSetScale)
{
    if (RTile* t = Named(args[0])) {
        t->xscale = args[1].real;
        t->yscale = args[2].real;
    }
}

BUILTIN(F_TileSetBlend)
{
    if (RTile* t = Named(args[0])) t->blend = ValueToInt(args[1]);
}

BUILTIN(F_TileSetAlpha)
{
    if (RTile* t = Named(args[0])) t->alpha = args[1].real;
}

BUILTIN(F_TileFind)
{
    const double x = args[0].real, y = args[1].real;
    const bool foreground = ValueToBool(args[2]);
    const std::vector<RTile>& tiles = Tiles();
    result.SetReal(-1);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const RTile& t = tiles[i];
        // Foreground means a negative depth and background means depth 0 or above. The first match
        // in list order wins, not the tile drawn on top. Its index is remembered in tile_cache for
        // the next lookup.
        if ((foreground ? t.depth < 0 : t.depth >= 0) && Contains(t, x, y)) {
            CurrentRoom().tile_cache = int32_t(i);
            result.SetReal(t.id);
            return;
        }
    }
}

BUILTIN(F_TileDeleteAt)
{
    const double x = args[0].real, y = args[1].real;
    const bool foreground = ValueToBool(args[2]);
    // Edges count here, and a tile at depth 0 goes in both cases.
    RemoveWhere([&](const RTile& t) {
        // A tile at x=0 with width 16 is deleted at x=16, where tile_find would not find it.
        return (foreground ? t.depth <= 0 : t.depth >= 0) && t.x <= x && x <= t.x + t.width && t.y <= y &&
               y <= t.y + t.height;
    });
}

BUILTIN(F_TileLayerHide)
{
    ForLayer(args[0].real, [](RTile& t) { t.visible = false; });
}

BUILTIN(F_TileLayerShow)
{
    ForLayer(args[0].real, [](RTile& t) { t.visible = true; });
}

BUILTIN(F_TileLayerDelete)
{
    const double depth = args[0].real;
    // RemoveWhere also clears tile_cache after the erase.
    RemoveWhere([&](const RTile& t) { return t.depth == depth; });
}

BUILTIN(F_TileLayerShift)
{
    const double dx = args[1].real, dy = args[2].real;
    ForLayer(args[0].real, [&](RTile& t) {
        t.x += dx;
        t.y += dy;
    });
}

BUILTIN(F_TileLayerFind)
{
    const double depth = args[0].real, x = args[1].real, y = args[2].real;
    const std::vector<RTile>& tiles = Tiles();
    result.SetReal(-1);
    for (size_t i = 0; i < tiles.size(); ++i) {
        // This matches one exact depth instead of a sign range, but otherwise works like
        // tile_find.
        if (tiles[i].depth == depth && Contains(tiles[i], x, y)) {
            CurrentRoom().tile_cache = int32_t(i);
            result.SetReal(tiles[i].id);
            return;
        }
    }
}

BUILTIN(F_TileLayerDeleteAt)
{
    const double depth = args[0].real, x = args[1].real, y = args[2].real;
    RemoveWhere([&](const RTile& t) { return t.depth == depth && Contains(t, x, y); });
}

BUILTIN(F_TileLayerDepth)
{
    const double to = args[1].real;
    // Once the depth changes, the tiles no longer match the old depth in later layer calls.
    ForLayer(args[0].real, [&](RTile& t) { t.depth = to; });
}

const RFunctionEntry kTileFunctions[] = {
    {"tile_add", F_TileAdd, 8},
    {"tile_delete", F_TileDelete, 1},
    {"tile_exists", F_TileExists, 1},
    {"tile_get_x", F_TileGet<double, &RTile::x>, 1},
    {"tile_get_y", F_TileGet<double, &RTile::y>, 1},
    {"tile_get_left", F_TileGet<int32_t, &RTile::left>, 1},
    {"tile_get_top", F_TileGet<int32_t, &RTile::top>, 1},
    {"tile_get_width", F_TileGet<int32_t, &RTile::width>, 1},
    {"tile_get_height", F_TileGet<int32_t, &RTile::height>, 1},
    {"tile_get_depth", F_TileGet<double, &RTile::depth>, 1},
    {"tile_get_visible", F_TileGet<bool, &RTile::visible>, 1},
    {"tile_get_xscale", F_TileGet<double, &RTile::xscale>, 1},
    {"tile_get_yscale", F_TileGet<double, &RTile::yscale>, 1},
    {"tile_get_blend", F_TileGet<int32_t, &RTile::blend>, 1},
    {"tile_get_alpha", F_TileGet<double, &RTile::alpha>, 1},
    {"tile_get_background", F_TileGet<int32_t, &RTile::background>, 1},
    {"tile_set_visible", F_TileSetVisible, 2},
    {"tile_set_background", F_TileSetBackground, 2},
    {"tile_set_region", F_TileSetRegion, 5},
    {"tile_set_position", F_TileSetPosition, 3},
    {"tile_set_depth", F_TileSetDepth, 2},
    {"tile_set_scale", F_TileSetScale, 3},
    {"tile_set_blend", F_TileSetBlend, 2},
    {"tile_set_alpha", F_TileSetAlpha, 2},
    {"tile_find", F_TileFind, 3},
    {"tile_delete_at", F_TileDeleteAt, 3},
    {"tile_layer_hide", F_TileLayerHide, 1},
    {"tile_layer_show", F_TileLayerShow, 1},
    {"tile_layer_delete", F_TileLayerDelete, 1},
    {"tile_layer_shift", F_TileLayerShift, 3},
    {"tile_layer_find", F_TileLayerFind, 3},
    {"tile_layer_delete_at", F_TileLayerDeleteAt, 3},
    {"tile_layer_depth", F_TileLayerDepth, 2},
};

}  // namespace

int32_t TileFind(int32_t id)
{
    CRoom& room = CurrentRoom();
    const std::vector<RTile>& tiles = room.tiles;
    // The remembered index is bounds-checked and its id compared, so a stale cache only falls
    // through to the linear search. It never returns a wrong tile.
    if (room.tile_cache >= 0 && size_t(room.tile_cache) < tiles.size() &&
        tiles[size_t(room.tile_cache)].id == id)
        return room.tile_cache;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].id == id) return room.tile_cache = int32_t(i);
    return -1;
}

int32_t TileAdd(const RTile& tile)
{
    CRoom& room = CurrentRoom();
    room.tiles.push_back(tile);
    // The id is set after the copy is stored, which overwrites any id the caller's tile carried.
    room.tiles.back().id = ++g_LastTileId;
    // The cache points at the new tile, so an immediate lookup of the returned id hits on the
    // first check.
    room.tile_cache = int32_t(room.tiles.size()) - 1;
    return room.tiles.back().id;
}

void RegisterTileFunctions()
{
    RegisterFamily(kTileFunctions);
}
