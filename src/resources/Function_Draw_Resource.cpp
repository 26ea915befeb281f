#include "resources/Function_Draw_Resource.h"

#include <algorithm>
#include <cmath>

#include "graphics/Draw_Main.h"
#include "graphics/Function_Draw_Args.h"
#include "graphics/Texture_Draw.h"
#include "graphics/Texture_Main.h"
#include "resources/Draw_Resource.h"
#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Function_Registry.h"

namespace {

using A = RValue*;
using R = RValue&;

// The sprite frame a call names, with its texture made if needed; -1 (and
// the message for a missing sprite) when there is nothing to draw. A negative
// subimage stands for the calling instance's own image, unless `plain_index`,
// where it simply counts back from the last frame.
struct RSpriteFrame {
    const CSprite* sprite = nullptr;
    int32_t texture = -1;
};

RSpriteFrame Frame(CInstance* self, const RValue& sprite_arg, const RValue& subimage_arg, const char* missing,
                   bool plain_index = false)
{
    const int32_t index = ArgInt(sprite_arg);
    const CSprite* sprite = g_Sprites.Get(index);
    if (!sprite) {
        ShowError(missing, false);
        return {};
    }
    int32_t subimage = ArgInt(subimage_arg);
    if (subimage < 0 && !plain_index) {
        const double image = self ? std::floor(self->image_index) : 0;
        // Only the frame matters, so an index beyond the integers is taken modulo first.
        const double frames = std::max(sprite->FrameCount(), 1);
        subimage = std::isfinite(image) ? int32_t(std::fmod(image, frames)) : 0;
    }
    return {sprite, SpriteTexture(index, subimage)};
}

constexpr const char* kNoSprite = "Trying to draw non-existing sprite.";
constexpr const char* kNoBackground = "Trying to draw non-existing background.";

int32_t Background(const RValue& arg, const char* missing)
{
    const int32_t index = ArgInt(arg);
    if (!g_Backgrounds.Exists(index)) {
        ShowError(missing, false);
        return -1;
    }
    return BackgroundTexture(index);
}

void Tiled(int32_t texture, double x, double y, double xscale, double yscale, int32_t colour, double alpha,
           double xorigin, double yorigin)
{
    int32_t room_w, room_h;
    DrawRoomSize(room_w, room_h);
    TextureDrawTiled(texture, true, true, alpha, colour, 0, 0, room_w, room_h, x, y, xscale, yscale, xorigin,
                     yorigin);
}

void Stretched(int32_t texture, double x, double y, double w, double h, int32_t colour, double alpha)
{
    if (!(w > 0) || !(h > 0) || TextureWidth(texture) < 1 || TextureHeight(texture) < 1) return;
    TextureDrawExt(texture, colour, alpha, 0, x, y, w / TextureWidth(texture), h / TextureHeight(texture), 0,
                   0);
}

// ---- Sprites ------------------------------------------------------------------------------

void F_DrawSprite(CInstance* self, CInstance*, int, R, A a)
{
    const RSpriteFrame f = Frame(self, a[0], a[1], kNoSprite);
    if (f.sprite)
        TextureDraw(f.texture, ArgReal(a[2]) - f.sprite->XOrigin(), ArgReal(a[3]) - f.sprite->YOrigin());
}

void F_DrawSpriteExt(CInstance* self, CInstance*, int, R, A a)
{
    const RSpriteFrame f = Frame(self, a[0], a[1], kNoSprite);
    if (!f.sprite) return;
    TextureDrawExt(f.texture, ArgInt(a[7]), ArgReal(a[8]), DegreesToRadians(ArgReal(a[6])), ArgReal(a[2]),
                   ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), f.sprite->XOrigin(), f.sprite->YOrigin());
}

void F_DrawSpriteStretched(CInstance* self, CInstance*, int, R, A a)
{
    const RSpriteFrame f = Frame(self, a[0], a[1], kNoSprite, true);
    if (f.sprite)
        Stretched(f.texture, ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), 0xFFFFFF, 1);
}

void F_DrawSpriteStretchedExt(CInstance* self, CInstance*, int, R, A a)
{
    const RSpriteFrame f = Frame(self, a[0], a[1], kNoSprite, true);
    if (!f.sprite) return;
    Stretched(f.texture, ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgInt(a[6]),
              ArgReal(a[7]));
}

void F_DrawSpritePart(CInstance* self, CInstance*, int, R, A a)
{
    const RSpriteFrame f = Frame(self, a[0], a[1], kNoSprite);
    if (!f.sprite) return;
    TextureDrawPartExt(f.texture, 0xFFFFFF, 1, 0, ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]),
                       ArgReal(a[6]), ArgReal(a[7]), 1, 1);
}

void F_DrawSpritePartExt(CInstance* self, CInstance*, int, R, A a)
{
    const RSpriteFrame f = Frame(self, a[0], a[1], kNoSprite);
    if (!f.sprite) return;
    TextureDrawPartExt(f.texture, ArgInt(a[10]), ArgReal(a[11]), 0, ArgReal(a[2]), ArgReal(a[3]),
                       ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]), ArgReal(a[8]),
                       ArgReal(a[9]));
}

void F_DrawSpriteGeneral(CInstance* self, CInstance*, int, R, A a)
{
    const RSpriteFrame f = Frame(self, a[0], a[1], kNoSprite);
    if (!f.sprite) return;
    TextureDrawGeneral(f.texture, ArgInt(a[11]), ArgInt(a[12]), ArgInt(a[13]), ArgInt(a[14]), ArgReal(a[15]),
                       DegreesToRadians(ArgReal(a[10])), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                       ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]), ArgReal(a[8]), ArgReal(a[9]));
}

void F_DrawSpriteTiled(CInstance* self, CInstance*, int, R, A a)
{
    const RSpriteFrame f = Frame(self, a[0], a[1], kNoSprite);
    if (!f.sprite) return;
    Tiled(f.texture, ArgReal(a[2]), ArgReal(a[3]), 1, 1, 0xFFFFFF, 1, f.sprite->XOrigin(),
          f.sprite->YOrigin());
}

void F_DrawSpriteTiledExt(CInstance* self, CInstance*, int, R, A a)
{
    const RSpriteFrame f = Frame(self, a[0], a[1], kNoSprite);
    if (!f.sprite) return;
    Tiled(f.texture, ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgInt(a[6]), ArgReal(a[7]),
          f.sprite->XOrigin(), f.sprite->YOrigin());
}

void F_SpriteGetTexture(CInstance* self, CInstance*, int, R r, A a)
{
    const RSpriteFrame f = Frame(self, a[0], a[1], "Trying to get texture from non-existing sprite.");
    if (f.sprite) r.SetReal(f.texture);
}

// ---- Backgrounds --------------------------------------------------------------------------

void F_DrawBackground(CInstance*, CInstance*, int, R, A a)
{
    TextureDraw(Background(a[0], kNoBackground), ArgReal(a[1]), ArgReal(a[2]));
}

void F_DrawBackgroundExt(CInstance*, CInstance*, int, R, A a)
{
    TextureDrawExt(Background(a[0], kNoBackground), ArgInt(a[6]), ArgReal(a[7]),
                   DegreesToRadians(ArgReal(a[5])), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]),
                   ArgReal(a[4]), 0, 0);
}

void F_DrawBackgroundStretched(CInstance*, CInstance*, int, R, A a)
{
    Stretched(Background(a[0], kNoBackground), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
              0xFFFFFF, 1);
}

void F_DrawBackgroundStretchedExt(CInstance*, CInstance*, int, R, A a)
{
    Stretched(Background(a[0], kNoBackground), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
              ArgInt(a[5]), ArgReal(a[6]));
}

void F_DrawBackgroundPart(CInstance*, CInstance*, int, R, A a)
{
    TextureDrawPartExt(Background(a[0], kNoBackground), 0xFFFFFF, 1, 0, ArgReal(a[1]), ArgReal(a[2]),
                       ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]), 1, 1);
}

void F_DrawBackgroundPartExt(CInstance*, CInstance*, int, R, A a)
{
    TextureDrawPartExt(Background(a[0], kNoBackground), ArgInt(a[9]), ArgReal(a[10]), 0, ArgReal(a[1]),
                       ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]),
                       ArgReal(a[7]), ArgReal(a[8]));
}

void F_DrawBackgroundGeneral(CInstance*, CInstance*, int, R, A a)
{
    TextureDrawGeneral(Background(a[0], kNoBackground), ArgInt(a[10]), ArgInt(a[11]), ArgInt(a[12]),
                       ArgInt(a[13]), ArgReal(a[14]), DegreesToRadians(ArgReal(a[9])), ArgReal(a[1]),
                       ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]),
                       ArgReal(a[7]), ArgReal(a[8]));
}

void F_DrawBackgroundTiled(CInstance*, CInstance*, int, R, A a)
{
    Tiled(Background(a[0], kNoBackground), ArgReal(a[1]), ArgReal(a[2]), 1, 1, 0xFFFFFF, 1, 0, 0);
}

void F_DrawBackgroundTiledExt(CInstance*, CInstance*, int, R, A a)
{
    Tiled(Background(a[0], kNoBackground), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
          ArgInt(a[5]), ArgReal(a[6]), 0, 0);
}

void F_BackgroundGetTexture(CInstance*, CInstance*, int, R r, A a)
{
    const int32_t index = ArgInt(a[0]);
    if (!g_Backgrounds.Exists(index)) {
        ShowError("Trying to get texture from non-existing background.", false);
        return;
    }
    r.SetReal(BackgroundTexture(index));
}

const RFunctionEntry kDrawResourceFunctions[] = {
    {"draw_sprite", F_DrawSprite, 4},
    {"draw_sprite_ext", F_DrawSpriteExt, 9},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
    {"draw_sprite_part", F_DrawSpritePart, 8},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
    {"sprite_get_texture", F_SpriteGetTexture, 2},
    {"draw_background", F_DrawBackground, 3},
    {"draw_background_ext", F_DrawBackgroundExt, 8},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7},
    {"draw_background_part", F_DrawBackgroundPart, 7},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11},
    {"draw_background_general", F_DrawBackgroundGeneral, 15},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7},
    {"background_get_texture", F_BackgroundGetTexture, 1},
};

}  // namespace

void RegisterDrawResourceFunctions()
{
    RegisterFamily(kDrawResourceFunctions);
}
