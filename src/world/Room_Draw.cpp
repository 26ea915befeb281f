/*
 * Draws one frame of the current room. DrawFrame moves the views if asked, updates the view map,
 * sizes the region and sorts instances and tiles. It then calls DrawRegion once per visible view
 * under that view's viewport and projection, or once for the whole room. DrawRegion clears, then
 * draws the back layers, the depth-merged tiles, instances and particles, the front layers and the
 * cursor, each stage covering the earlier ones. Particles are reached only through the hooks kept
 * in g_particles.
 */
#include "world/Room_Draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/Display_Device.h"
#include "graphics/Display_Window.h"
#include "graphics/Draw_Main.h"
#include "graphics/Texture_Draw.h"
#include "graphics/Transition_Main.h"
#include "io/Input_State.h"
#include "resources/Draw_Resource.h"
#include "resources/Resource_Main.h"
#include "script/Variable_BuiltIn.h"
#include "world/Event_Main.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"
#include "world/Variable_Instance.h"

namespace {

// Each hook is checked before its call: without highest_depth there are no particles, and without
// next_depth they stop after one depth.
RParticleDrawHooks g_particles;

// Below this the particle depth means "no system left".
constexpr double kNoParticles = -100000000;
constexpr double kNoParticleDepth = -1000000000;
// Drawing depths of the layers and the cursor; 3D mode reads them as z.
constexpr float kBackgroundDepth = 12000, kItemDepthLimit = 11000, kForegroundDepth = -12000,
                kCursorDepth = -13000;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// The eight layers go in array order, so a later layer covers an earlier one; a layer whose
// background resource is missing is skipped.
void DrawLayers(const CRoom& room, bool foreground, double left, double top, double right, double bottom)
{
    for (const CBack& layer : room.backgrounds) {
        if (!layer.visible || layer.foreground != foreground || !g_Backgrounds.Exists(layer.index)) continue;
        TextureDrawTiled(BackgroundTexture(layer.index), layer.htiled, layer.vtiled, layer.alpha, layer.blend,
                         left, top, right - left, bottom - top, layer.x, layer.y, layer.xscale, layer.yscale,
                         0, 0);
    }
}

void DrawTile(const RTile& tile, double left, double top, double right, double bottom)
{
    // A negative scale flips the tile, so the span is sorted: x 100, width 32 and xscale -1 give
    // 68 to 100. A tile that only touches the region's edge is still drawn.
    const double x2 = tile.x + tile.width * tile.xscale, y2 = tile.y + tile.height * tile.yscale;
    const double x_low = std::min(tile.x, x2), x_high = std::max(tile.x, x2);
    const double y_low = std::min(tile.y, y2), y_high = std::max(tile.y, y2);
    if (x_low > right || y_low > bottom || x_high < left || y_high < top) return;
    if (!g_Backgrounds.Exists(tile.background)) return;
    TextureDrawPartExt(BackgroundTexture(tile.background), tile.blend, tile.alpha, 0, tile.left, tile.top,
                       tile.width, tile.height, tile.x, tile.y, tile.xscale, tile.yscale);
}

void DrawInstance(CInstance* inst)
{
    // An object with a draw event in its chain draws itself through that event; the sprite frame,
    // the floor of image_index, is drawn only otherwise.
    const CObject* object = ObjectGet(inst->object_index);
    if (object && object->HasEventTypeInChain(EV_DRAW)) {
        PerformEvent(inst, inst, EV_DRAW, 0);
        return;
    }
    const CSprite* sprite = g_Sprites.Get(inst->sprite_index);
    if (!sprite) return;
    const int32_t texture = SpriteTexture(inst->sprite_index, int32_t(std::floor(inst->image_index)));
    // The plain path and the extended one meet in the same quad; the plain
    // values make the extended one draw the frame unchanged.
    TextureDrawExt(texture, inst->image_blend, inst->image_alpha, Radians(inst->image_angle), inst->x,
                   inst->y, inst->image_xscale, inst->image_yscale, sprite->XOrigin(), sprite->YOrigin());
}

// Below the limit too: the projection clips depths beyond about ±16000, which
// would hide the effects drawn above everything (depth -100000).
void SetItemDepth(double depth)
{
    // Clamping to ±11000 keeps items between the back layers at 12000 and the front ones at
    // -12000: depth 100000 draws at 11000.
    DrawSetDepth(float(std::clamp(depth, -double(kItemDepthLimit), double(kItemDepthLimit))));
}

// Tiles, instances and particle systems merged by depth, highest first; at
// equal depth the particles come first, then the instance, then the tile.
void DrawItems(CRoom& room, double left, double top, double right, double bottom)
{
    CInstanceList& list = room.instances;
    const int32_t instance_count = list.Count();
    const size_t tile_count = room.tiles.size();
    int32_t i = 0;
    size_t t = 0;
    // The next particle depth to draw; without a highest_depth hook the merge starts with none.
    double pd = g_particles.highest_depth ? g_particles.highest_depth() : kNoParticleDepth;
    for (;;) {
        // Assumes both lists are in descending depth, as DrawFrame sorts them first.
        // instance_count is read once, so instances created by draw events are not drawn in this
        // pass.
        while (i < instance_count) {
            CInstance* inst = list.At(i);
            if (inst && !inst->deleted && inst->visible) break;
            ++i;
        }
        while (t < tile_count && !room.tiles[t].visible) ++t;
        const bool instance_left = i < instance_count, tile_left = t < tile_count;
        if (!instance_left && !tile_left && pd <= kNoParticles) break;
        // Items deeper than the particles go first, so a tie goes to the particles. Example:
        // particles at 50, an instance at 100 and a tile at 0 draw as the instance, then the
        // particles, then the tile.
        if ((instance_left && pd < list.At(i)->depth) || (tile_left && pd < room.tiles[t].depth) ||
            pd <= kNoParticles) {
            // The tile must be strictly deeper, so at equal depth the instance draws first.
            if (tile_left && (!instance_left || room.tiles[t].depth > list.At(i)->depth)) {
                // A copy: a draw event may change the tile array meanwhile.
                const RTile tile = room.tiles[t++];
                SetItemDepth(tile.depth);
                DrawTile(tile, left, top, right, bottom);
            } else {
                CInstance* inst = list.At(i++);
                SetItemDepth(inst->depth);
                DrawInstance(inst);
            }
        } else {
            SetItemDepth(pd);
            if (g_particles.draw_at) g_particles.draw_at(pd);
            pd = g_particles.next_depth ? g_particles.next_depth(pd) : kNoParticleDepth;
        }
    }
}

void DrawCursor()
{
    // cursor_counter rises once per step in TakeStep, so the cursor animates one frame per step.
    const int32_t sprite = g_WorldVariables.cursor_sprite;
    const CSprite* cursor = g_Sprites.Get(sprite);
    if (!cursor) return;
    // Where the game's cursor is (mouse_x, mouse_y), which a replay or a
    // head-less run decides, not the system pointer.
    double x, y;
    MouseInRoom(x, y);
    DrawSetDepth(kCursorDepth);
    TextureDrawExt(SpriteTexture(sprite, g_LoopState.cursor_counter), 0xFFFFFF, 1, 0, x, y, 1, 1,
                   cursor->XOrigin(), cursor->YOrigin());
}

// The region a frame fills: the room, or the ports of the visible views.
void RegionOfRoom(const CRoom& room, int32_t& w, int32_t& h)
{
    // With views the region starts at 8 by 8 and reaches the furthest port edge, measured from 0:
    // ports 0,0,640,480 and 640,0,320,240 give 960 by 480.
    if (!room.views_enabled) {
        w = room.width;
        h = room.height;
        return;
    }
    w = h = 8;
    for (const CView& v : room.views) {
        if (!v.visible) continue;
        w = std::max(w, v.xport + v.wport);
        h = std::max(h, v.yport + v.hport);
    }
}

}  // namespace

void FitRegionToRoom()
{
    int32_t region_w, region_h;
    RegionOfRoom(CurrentRoom(), region_w, region_h);
    FitRegion(region_w, region_h);
}

void ShowFrame()
{
    // The window appears with the first frame of the game, not before.
    if (!WindowState().visible) SetWindowVisible(true);
    // A room change with a transition shows the transition instead.
    if (TransitionPending()) {
        TransitionPresent();
        return;
    }
    // BeginScene opens the scene that the next frame is drawn into.
    PresentFrame();
    BeginScene();
}

void DrawFrameForTransition()
{
    // false: the transition starts from the views where the last step left them.
    DrawFrame(false);
}

void SetParticleDrawHooks(const RParticleDrawHooks& hooks)
{
    g_particles = hooks;
}

bool ParticleDrawHooksInstalled()
{
    return g_particles.highest_depth && g_particles.next_depth && g_particles.draw_at;
}

void UpdateViewMap()
{
    const CRoom& room = CurrentRoom();
    for (int32_t v = 0; v < ROOM_LAYERS; ++v) {
        // Every slot is cleared first, so a hidden view, or views turned off, leave no stale
        // mapping.
        ViewMapClear(v);
        const CView& view = room.views[v];
        if (room.views_enabled && view.visible)
            ViewMapSet(v, view.xview, view.yview, view.wview, view.hview, view.xport, view.yport, view.wport,
                       view.hport, view.angle);
    }
}

void SortTiles()
{
    std::vector<RTile>& tiles = CurrentRoom().tiles;
    bool ordered = true;
    // An ordered list costs one scan and keeps tile_cache.
    for (size_t i = 1; i < tiles.size() && ordered; ++i) ordered = tiles[i].depth <= tiles[i - 1].depth;
    if (ordered) return;
    for (size_t i = 1; i < tiles.size(); ++i) {
        RTile moving = tiles[i];
        size_t j = i;
        // The strict > keeps equal depths in their old order: 5, 10, 5 becomes 10, 5, 5.
        for (; j > 0 && moving.depth > tiles[j - 1].depth; --j) tiles[j] = tiles[j - 1];
        tiles[j] = moving;
    }
    // The remembered index may now name another tile.
    CurrentRoom().tile_cache = -1;
}

void DrawRegion(double left, double top, double right, double bottom)
{
    CRoom& room = CurrentRoom();
    // Cleared per region, so in 3D one view's items cannot hide another's.
    if (g_DrawState.mode3d) DrawClearDepth();
    if (room.draw_colour) DrawClear(DeviceColour(room.colour, 1));
    DrawSetDepth(kBackgroundDepth);
    DrawLayers(room, false, left, top, right, bottom);
    DrawItems(room, left, top, right, bottom);
    DrawSetDepth(kForegroundDepth);
    DrawLayers(room, true, left, top, right, bottom);
    DrawCursor();
}

std::string FrameCaption()
{
    std::string caption = CurrentRoom().caption;
    const RScoreState& s = g_Score;
    // The score shows when enabled and either set explicitly or at least 1: caption Level,
    // caption_score "Score: " and score 12 give "Level Score: 12".
    if (s.show_score && (s.show_score_set || s.score >= 1))
        caption += " " + s.caption_score + std::to_string(s.score);
    if (s.show_lives) caption += " " + s.caption_lives + std::to_string(s.lives);
    if (s.show_health) caption += " " + s.caption_health + std::to_string(int64_t(std::nearbyint(s.health)));
    return caption;
}

void DrawFrame(bool follow)
{
    // Views move first, so the view map and region use their new positions; both lists are sorted
    // before DrawItems merges them.
    if (follow) FollowViews();
    UpdateViewMap();
    CRoom& room = CurrentRoom();
    FitRegionToRoom();
    room.instances.SortByDepth();
    SortTiles();
    if (room.views_enabled) {
        DrawClear(DeviceColour(WindowColour(), 1));
        for (int32_t v = 0; v < ROOM_LAYERS; ++v) {
            const CView& view = room.views[v];
            if (!view.visible) continue;
            // Lets draw events see which view is being drawn; it is reset to 0 after the frame.
            g_WorldVariables.view_current = v;
            SetViewport(view.xport, view.yport, view.wport, view.hport);
            DrawSetProjection(view.xview, view.yview, view.wview, view.hview, view.angle);
            double left = view.xview, top = view.yview, right = view.xview + view.wview,
                   bottom = view.yview + view.hview;
            if (std::fabs(view.angle) >= 0.01) {
                // A turned view shows more than its rectangle: grow it to cover the corners.
                left -= view.hview / 2;
                right += view.hview / 2;
                top -= view.wview / 2;
                bottom += view.wview / 2;
            }
            DrawRegion(left, top, right, bottom);
        }
        const RWindowState& window = WindowState();
        SetViewport(0, 0, window.region_w, window.region_h);
        SetPlainProjection(window.region_w, window.region_h);
    } else {
        g_WorldVariables.view_current = 0;
        SetViewport(0, 0, room.width, room.height);
        SetPlainProjection(room.width, room.height);
        DrawRegion(0, 0, room.width, room.height);
    }
    SetWindowCaption(FrameCaption());
    g_WorldVariables.view_current = 0;
}
