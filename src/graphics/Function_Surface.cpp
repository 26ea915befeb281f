/*
 * Binds the surface_* and draw_surface_* script functions to the surface store and the texture
 * drawer. Most builtins first pass their id to Known, which shows an error for a missing surface;
 * the call then does nothing, except that the getters return -1. Drawing forwards the surface's
 * texture to the TextureDraw* functions, with angles converted from degrees to radians. Saving
 * turns a region into an image and writes it as PNG or bitmap depending on the name's extension.
 * surface_set_target and surface_reset_target return 1 or 0 from the store's own answer.
 */
#include "graphics/Function_Surface.h"

#include <algorithm>
#include <cctype>

#include "graphics/Draw_Main.h"
#include "graphics/Function_Draw_Args.h"
#include "graphics/Save_Secure.h"
#include "graphics/Surface_Main.h"
#include "graphics/Texture_Draw.h"
#include "platform/Platform_Files.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

// The surface an argument names; reports and gives false when there is none.
bool Known(int32_t id)
{
    if (SurfaceExists(id)) return true;
    ShowError("Trying to use non-existing surface.", false);
    return false;
}

bool IsPngName(const std::string& name)
{
    // The extension counts only if its dot follows the last slash of either kind, so "a.b/c" is
    // not taken as PNG. Case is folded, so ".PNG" is.
    const size_t dot = name.find_last_of('.'), slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return false;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".png";
}

BUILTIN(F_SurfaceCreate)
{
    result.SetReal(SurfaceNew(ArgInt(args[0]), ArgInt(args[1])));
}

BUILTIN(F_SurfaceFree)
{
    // Freeing an unknown id is reported through Known rather than ignored silently.
    if (Known(ArgInt(args[0]))) SurfaceDelete(ArgInt(args[0]));
}

BUILTIN(F_SurfaceExists)
{
    result.SetReal(SurfaceExists(ArgInt(args[0])) ? 1 : 0);
}

template <int32_t (*Get)(int32_t)>
BUILTIN(F_SurfaceGet)
{
    const int32_t id = ArgInt(args[0]);
    // -1 marks a missing surface, after Known has shown the error.
    result.SetReal(Known(id) ? Get(id) : -1);
}

BUILTIN(F_SurfaceSetTarget)
{
    const int32_t id = ArgInt(args[0]);
    // On an unknown id the result is left untouched rather than set to 0.
    if (Known(id)) result.SetReal(SurfaceTargetSet(id) ? 1 : 0);
}

BUILTIN(F_SurfaceResetTarget)
{
    result.SetReal(SurfaceTargetReset() ? 1 : 0);
}

BUILTIN(F_DrawSurface)
{
    const int32_t id = ArgInt(args[0]);
    if (Known(id)) TextureDraw(SurfaceTexture(id), ArgReal(args[1]), ArgReal(args[2]));
}

BUILTIN(F_DrawSurfaceExt)
{
    const int32_t id = ArgInt(args[0]);
    if (!Known(id)) return;
    // Arguments are reordered: colour args[6], alpha args[7], then the angle from args[5] in
    // degrees converted to radians. Position and scales follow from args[1] to args[4].
    TextureDrawExt(SurfaceTexture(id), ArgInt(args[6]), ArgReal(args[7]), DegreesToRadians(ArgReal(args[5])),
                   ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]), 0, 0);
}

void Stretched(const RValue* a, int32_t colour, double alpha)
{
    const int32_t id = ArgInt(a[0]);
    if (!Known(id)) return;
    const double w = ArgReal(a[3]), h = ArgReal(a[4]);
    const int32_t sw = SurfaceWidth(id), sh = SurfaceHeight(id);
    // Stretching is done by scale. A 64x32 surface drawn at 128x16 gets scales 2 and 0.5. A size
    // that is zero, negative or NaN, or an empty surface, draws nothing, which also keeps the
    // divisions below from dividing by zero.
    if (!(w > 0) || !(h > 0) || sw < 1 || sh < 1) return;
    TextureDrawExt(SurfaceTexture(id), colour, alpha, 0, ArgReal(a[1]), ArgReal(a[2]), w / sw, h / sh, 0, 0);
}

BUILTIN(F_DrawSurfaceStretched)
{
    // White at full alpha, the colour and alpha that draw_surface_stretched_ext otherwise takes
    // from args[5] and args[6].
    Stretched(args, 0xFFFFFF, 1);
}

BUILTIN(F_DrawSurfaceStretchedExt)
{
    Stretched(args, ArgInt(args[5]), ArgReal(args[6]));
}

BUILTIN(F_DrawSurfacePart)
{
    const int32_t id = ArgInt(args[0]);
    if (!Known(id)) return;
    // The part rectangle comes from args[1] to args[4] and the position from args[5] and args[6].
    // It is drawn at scale 1, angle 0, in white at alpha 1.
    TextureDrawPartExt(SurfaceTexture(id), 0xFFFFFF, 1, 0, ArgReal(args[1]), ArgReal(args[2]),
                       ArgReal(args[3]), ArgReal(args[4]), ArgReal(args[5]), ArgReal(args[6]), 1, 1);
}

BUILTIN(F_DrawSurfacePartExt)
{
    const int32_t id = ArgInt(args[0]);
    if (!Known(id)) return;
    TextureDrawPartExt(SurfaceTexture(id), ArgInt(args[9]), ArgReal(args[10]), 0, ArgReal(args[1]),
                       ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]), ArgReal(args[5]),
                       ArgReal(args[6]), ArgReal(args[7]), ArgReal(args[8]));
}

BUILTIN(F_DrawSurfaceGeneral)
{
    const int32_t id = ArgInt(args[0]);
    if (!Known(id)) return;
    // Reads four corner colours from args[10] to args[13] and alpha from args[14]. The angle in
    // args[9] is converted from degrees; the remaining eight reals pass in argument order.
    TextureDrawGeneral(SurfaceTexture(id), ArgInt(args[10]), ArgInt(args[11]), ArgInt(args[12]),
                       ArgInt(args[13]), ArgReal(args[14]), DegreesToRadians(ArgReal(args[9])),
                       ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]),
                       ArgReal(args[5]), ArgReal(args[6]), ArgReal(args[7]), ArgReal(args[8]));
}

void Tiled(const RValue* a, double xscale, double yscale, int32_t colour, double alpha)
{
    const int32_t id = ArgInt(a[0]);
    if (!Known(id)) return;
    int32_t room_w, room_h;
    DrawRoomSize(room_w, room_h);
    // Tiling covers the whole room, from (0, 0) to its size, offset by args[1] and args[2]. Both
    // tiling flags are always true.
    TextureDrawTiled(SurfaceTexture(id), true, true, alpha, colour, 0, 0, room_w, room_h, ArgReal(a[1]),
                     ArgReal(a[2]), xscale, yscale, 0, 0);
}

BUILTIN(F_DrawSurfaceTiled)
{
    Tiled(args, 1, 1, 0xFFFFFF, 1);
}

BUILTIN(F_DrawSurfaceTiledExt)
{
    Tiled(args, ArgReal(args[3]), ArgReal(args[4]), ArgInt(args[5]), ArgReal(args[6]));
}

BUILTIN(F_SurfaceSave)
{
    const int32_t id = ArgInt(args[0]);
    // Saves the whole surface. Errors for an empty name or a refused save come from SaveSurface.
    if (Known(id)) SaveSurface(id, ArgText(args[1]), 0, 0, SurfaceWidth(id), SurfaceHeight(id));
}

BUILTIN(F_SurfaceSavePart)
{
    const int32_t id = ArgInt(args[0]);
    if (Known(id))
        SaveSurface(id, ArgText(args[1]), ArgInt(args[2]), ArgInt(args[3]), ArgInt(args[4]), ArgInt(args[5]));
}

BUILTIN(F_SurfaceGetpixel)
{
    const int32_t id = ArgInt(args[0]);
    if (!Known(id)) return;
    // Reads a 1x1 region. When the image comes back empty, the result is left unset.
    const TBitmap32 pixel = SurfaceToImage(id, ArgInt(args[1]), ArgInt(args[2]), 1, 1);
    if (pixel.Empty()) return;
    const uint32_t p = pixel.GetPixel(0, 0);
    // Swaps the first and third bytes into the script's red-low layout and drops the top byte:
    // 0x00112233 becomes 0x332211.
    result.SetReal(double((p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16));
}

BUILTIN(F_SurfaceCopy)
{
    const int32_t dest = ArgInt(args[0]), source = ArgInt(args[3]);
    // Known shows one error for a missing surface. If the destination is missing, the source is
    // never checked, because || stops at the first failure.
    if (!Known(dest) || !Known(source)) return;
    // Copies the whole source to (args[1], args[2]) of the destination.
    SurfaceCopyRect(dest, ArgInt(args[1]), ArgInt(args[2]), source, 0, 0, SurfaceWidth(source),
                    SurfaceHeight(source));
}

BUILTIN(F_SurfaceCopyPart)
{
    const int32_t dest = ArgInt(args[0]), source = ArgInt(args[3]);
    if (!Known(dest) || !Known(source)) return;
    SurfaceCopyRect(dest, ArgInt(args[1]), ArgInt(args[2]), source, ArgInt(args[4]), ArgInt(args[5]),
                    ArgInt(args[6]), ArgInt(args[7]));
}

const RFunctionEntry kSurfaceFunctions[] = {
    {"surface_create", F_SurfaceCreate, 2},
    {"surface_free", F_SurfaceFree, 1},
    {"surface_exists", F_SurfaceExists, 1},
    {"surface_get_width", F_SurfaceGet<SurfaceWidth>, 1},
    {"surface_get_height", F_SurfaceGet<SurfaceHeight>, 1},
    {"surface_get_texture", F_SurfaceGet<SurfaceTexture>, 1},
    {"surface_set_target", F_SurfaceSetTarget, 1},
    {"surface_reset_target", F_SurfaceResetTarget, 0},
    {"draw_surface", F_DrawSurface, 3},
    {"draw_surface_ext", F_DrawSurfaceExt, 8},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
    {"draw_surface_part", F_DrawSurfacePart, 7},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
    {"surface_save", F_SurfaceSave, 2},
    {"surface_save_part", F_SurfaceSavePart, 6},
    {"surface_getpixel", F_SurfaceGetpixel, 3},
    {"surface_copy", F_SurfaceCopy, 4},
    {"surface_copy_part", F_SurfaceCopyPart, 8},
};

}  // namespace

bool SaveSurface(int32_t id, const std::string& file_name, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The empty name is checked before PictureSaveAllowed, so that case is always reported. Other
    // failures return false without a message from here.
    if (file_name.empty()) {
        ShowError("Trying to save surface to empty image file name.", false);
        return false;
    }
    if (!PictureSaveAllowed(file_name)) return false;
    const TBitmap32 picture = SurfaceToImage(id, x, y, w, h);
    if (picture.Empty()) return false;
    // The name is converted by NativePath only for writing. PictureSaveAllowed and the PNG test
    // both see the name as the script gave it.
    const std::string path = NativePath(file_name);
    // Unlike SaveScreen, no alpha is forced to 0xFF before saving as PNG.
    return IsPngName(file_name) ? picture.SavePng(path) : picture.SaveBmp(path);
}

void RegisterSurfaceFunctions()
{
    // Adds every entry of kSurfaceFunctions to the script's function registry in one call.
    RegisterFamily(kSurfaceFunctions);
}
