/*
 * Implements the script calls that draw sprite frames and backgrounds and that return their
 * texture ids. Each handler first turns its resource argument into a texture id. Sprites go
 * through Frame, which also chooses the subimage and keeps the sprite for its origin; backgrounds
 * go through Background, which yields -1 for a missing one. The id then goes to the texture
 * drawing calls, with Stretched turning a target size into scale factors and Tiled bounding the
 * pattern by the room. Angles arrive in degrees and are converted to radians, and the plain
 * variants pass white and alpha 1.
 */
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

// The sprite frame a call names, with its texture made if needed; -1 (and
// the message for a missing sprite) when there is nothing to draw. A negative
// subimage stands for the calling instance's own image, unless `plain_index`,
// where it simply counts back from the last frame.
struct RSpriteFrame {
    // Null when the sprite is missing; callers test this field, not the texture, to decide whether
    // to draw.
    const CSprite* sprite = nullptr;
    // The id that SpriteTexture returns for the chosen frame of the sprite.
    int32_t texture = -1;
};

RSpriteFrame Frame(CInstance* self, const RValue& sprite_arg, const RValue& subimage_arg, const char* missing,
                   bool plain_index = false)
{
    const int32_t index = ArgInt(sprite_arg);
    const CSprite* sprite = g_Sprites.Get(index);
    // A missing sprite returns the empty frame after the message, so the caller draws nothing.
    if (!sprite) {
        ShowError(missing, false);
        return {};
    }
    int32_t subimage = ArgInt(subimage_arg);
    if (subimage < 0 && !plain_index) {
        const double image = self ? std::floor(self->image_index) : 0;
        // Only the frame matters, so an index beyond the integers is taken modulo first.
        const double frames = std::max(sprite->FrameCount(), 1);
        // Example: image_index 7.6 on a 3-frame sprite floors to 7, and fmod gives frame 1. With
        // no instance, 0 is used, and NaN or infinity give frame 0. The max with 1 keeps fmod from
        // dividing by zero for a sprite with no frames.
        subimage = std::isfinite(image) ? int32_t(std::fmod(image, frames)) : 0;
    }
    return {sprite, SpriteTexture(index, subimage)};
}

constexpr const char* kNoSprite = "Trying to draw non-existing sprite.";
constexpr const char* kNoBackground = "Trying to draw non-existing background.";

int32_t Background(const RValue& arg, const char* missing)
{
    // Existence is checked with Exists, and the texture is then fetched by index. A missing
    // background yields -1 after the message, and callers pass that id straight to the drawing
    // call.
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
    // The tiling area runs from the room's origin to the size DrawRoomSize reports; x, y, the
    // scales and the origin place the pattern inside it.
    int32_t room_w, room_h;
    DrawRoomSize(room_w, room_h);
    TextureDrawTiled(texture, true, true, alpha, colour, 0, 0, room_w, room_h, x, y, xscale, yscale, xorigin,
                     yorigin);
}

void Stretched(int32_t texture, double x, double y, double w, double h, int32_t colour, double alpha)
{
    // The `!(w > 0)` form also rejects NaN. Returning on a zero-sized texture keeps the divisions
    // below from dividing by zero.
    if (!(w > 0) || !(h > 0) || TextureWidth(texture) < 1 || TextureHeight(texture) < 1) return;
    // The target size becomes a scale: a 32-pixel-wide texture stretched to w 96 gets xscale 3.
    TextureDrawExt(texture, colour, alpha, 0, x, y, w / TextureWidth(texture), h / TextureHeight(texture), 0,
                   0);
}

// ---- Sprites ------------------------------------------------------------------------------

BUILTIN(F_DrawSprite)
{
    const RSpriteFrame f = Frame(self, args[0], args[1], kNoSprite);
    // The origin is subtracted so that the sprite's origin lands on (x, y), unscaled and
    // unrotated.
    if (f.sprite)
        TextureDraw(f.texture, ArgReal(args[2]) - f.sprite->XOrigin(),
                    ArgReal(args[3]) - f.sprite->YOrigin());
}

BUILTIN(F_DrawSpriteExt)
{
    const RSpriteFrame f = Frame(self, args[0], args[1], kNoSprite);
    if (!f.sprite) return;
    // The script passes colour in args[7], alpha in args[8] and the angle in args[6], but they go
    // first here. The sprite's origin is passed last.
    TextureDrawExt(f.texture, ArgInt(args[7]), ArgReal(args[8]), DegreesToRadians(ArgReal(args[6])),
                   ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]), ArgReal(args[5]),
                   f.sprite->XOrigin(), f.sprite->YOrigin());
}

BUILTIN(F_DrawSpriteStretched)
{
    // The stretched variants pass plain_index, so a negative subimage does not read the instance's
    // image_index.
    const RSpriteFrame f = Frame(self, args[0], args[1], kNoSprite, true);
    if (f.sprite)
        Stretched(f.texture, ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]), ArgReal(args[5]), 0xFFFFFF,
                  1);
}

BUILTIN(F_DrawSpriteStretchedExt)
{
    const RSpriteFrame f = Frame(self, args[0], args[1], kNoSprite, true);
    if (!f.sprite) return;
    Stretched(f.texture, ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]), ArgReal(args[5]),
              ArgInt(args[6]), ArgReal(args[7]));
}

BUILTIN(F_DrawSpritePart)
{
    const RSpriteFrame f = Frame(self, args[0], args[1], kNoSprite);
    if (!f.sprite) return;
    // Part draws pass no sprite origin; args[2] to args[7] go through in order, with white, alpha
    // 1, angle 0 and scale 1.
    TextureDrawPartExt(f.texture, 0xFFFFFF, 1, 0, ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]),
                       ArgReal(args[5]), ArgReal(args[6]), ArgReal(args[7]), 1, 1);
}

BUILTIN(F_DrawSpritePartExt)
{
    const RSpriteFrame f = Frame(self, args[0], args[1], kNoSprite);
    if (!f.sprite) return;
    // Colour and alpha come last in the script call (args[10], args[11]) but first in
    // TextureDrawPartExt.
    TextureDrawPartExt(f.texture, ArgInt(args[10]), ArgReal(args[11]), 0, ArgReal(args[2]), ArgReal(args[3]),
                       ArgReal(args[4]), ArgReal(args[5]), ArgReal(args[6]), ArgReal(args[7]),
                       ArgReal(args[8]), ArgReal(args[9]));
}

BUILTIN(F_DrawSpriteGeneral)
{
    const RSpriteFrame f = Frame(self, args[0], args[1], kNoSprite);
    if (!f.sprite) return;
    // The arguments are reordered: args[11] to args[15] go first, then the angle from args[10],
    // then args[2] to args[9].
    TextureDrawGeneral(f.texture, ArgInt(args[11]), ArgInt(args[12]), ArgInt(args[13]), ArgInt(args[14]),
                       ArgReal(args[15]), DegreesToRadians(ArgReal(args[10])), ArgReal(args[2]),
                       ArgReal(args[3]), ArgReal(args[4]), ArgReal(args[5]), ArgReal(args[6]),
                       ArgReal(args[7]), ArgReal(args[8]), ArgReal(args[9]));
}

BUILTIN(F_DrawSpriteTiled)
{
    const RSpriteFrame f = Frame(self, args[0], args[1], kNoSprite);
    if (!f.sprite) return;
    // A tiled sprite keeps its own origin as the tiling origin, where backgrounds pass 0, 0.
    Tiled(f.texture, ArgReal(args[2]), ArgReal(args[3]), 1, 1, 0xFFFFFF, 1, f.sprite->XOrigin(),
          f.sprite->YOrigin());
}

BUILTIN(F_DrawSpriteTiledExt)
{
    const RSpriteFrame f = Frame(self, args[0], args[1], kNoSprite);
    if (!f.sprite) return;
    Tiled(f.texture, ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]), ArgReal(args[5]), ArgInt(args[6]),
          ArgReal(args[7]), f.sprite->XOrigin(), f.sprite->YOrigin());
}

BUILTIN(F_SpriteGetTexture)
{
    const RSpriteFrame f = Frame(self, args[0], args[1], "Trying to get texture from non-existing sprite.");
    // Only an existing sprite sets the result, which is the id of the chosen frame.
    if (f.sprite) result.SetReal(f.texture);
}

// ---- Backgrounds --------------------------------------------------------------------------

BUILTIN(F_DrawBackground)
{
    // No origin is subtracted for backgrounds, so (x, y) is their top-left corner.
    TextureDraw(Background(args[0], kNoBackground), ArgReal(args[1]), ArgReal(args[2]));
}

BUILTIN(F_DrawBackgroundExt)
{
    // The origin passed is 0, 0, where sprites pass their own origin.
    TextureDrawExt(Background(args[0], kNoBackground), ArgInt(args[6]), ArgReal(args[7]),
                   DegreesToRadians(ArgReal(args[5])), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]),
                   ArgReal(args[4]), 0, 0);
}

BUILTIN(F_DrawBackgroundStretched)
{
    Stretched(Background(args[0], kNoBackground), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]),
              ArgReal(args[4]), 0xFFFFFF, 1);
}

BUILTIN(F_DrawBackgroundStretchedExt)
{
    Stretched(Background(args[0], kNoBackground), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]),
              ArgReal(args[4]), ArgInt(args[5]), ArgReal(args[6]));
}

BUILTIN(F_DrawBackgroundPart)
{
    TextureDrawPartExt(Background(args[0], kNoBackground), 0xFFFFFF, 1, 0, ArgReal(args[1]), ArgReal(args[2]),
                       ArgReal(args[3]), ArgReal(args[4]), ArgReal(args[5]), ArgReal(args[6]), 1, 1);
}

BUILTIN(F_DrawBackgroundPartExt)
{
    TextureDrawPartExt(Background(args[0], kNoBackground), ArgInt(args[9]), ArgReal(args[10]), 0,
                       ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]),
                       ArgReal(args[5]), ArgReal(args[6]), ArgReal(args[7]), ArgReal(args[8]));
}

BUILTIN(F_DrawBackgroundGeneral)
{
    TextureDrawGeneral(Background(args[0], kNoBackground), ArgInt(args[10]), ArgInt(args[11]),
                       ArgInt(args[12]), ArgInt(args[13]), ArgReal(args[14]),
                       DegreesToRadians(ArgReal(args[9])), ArgReal(args[1]), ArgReal(args[2]),
                       ArgReal(args[3]), ArgReal(args[4]), ArgReal(args[5]), ArgReal(args[6]),
                       ArgReal(args[7]), ArgReal(args[8]));
}

BUILTIN(F_DrawBackgroundTiled)
{
    // The untinted form: scale 1, white, alpha 1 and origin 0, 0.
    Tiled(Background(args[0], kNoBackground), ArgReal(args[1]), ArgReal(args[2]), 1, 1, 0xFFFFFF, 1, 0, 0);
}

BUILTIN(F_DrawBackgroundTiledExt)
{
    Tiled(Background(args[0], kNoBackground), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]),
          ArgReal(args[4]), ArgInt(args[5]), ArgReal(args[6]), 0, 0);
}

BUILTIN(F_BackgroundGetTexture)
{
    const int32_t index = ArgInt(args[0]);
    // Existence is checked before BackgroundTexture, so a missing background leaves the result
    // unset.
    if (!g_Backgrounds.Exists(index)) {
        ShowError("Trying to get texture from non-existing background.", false);
        return;
    }
    result.SetReal(BackgroundTexture(index));
}

// Each count is one more than the highest args index its handler reads; draw_sprite_general reads
// up to args[15], giving 16.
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
