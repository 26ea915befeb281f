#include "graphics/Function_Surface.h"

#include <algorithm>
#include <cctype>

#include "graphics/Draw_Main.h"
#include "graphics/Function_Draw_Args.h"
#include "graphics/Surface_Main.h"
#include "graphics/Texture_Draw.h"
#include "platform/Platform_Files.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

using A = RValue*;
using R = RValue&;

// The surface an argument names; reports and gives false when there is none.
bool Known(int32_t id)
{
    if (SurfaceExists(id)) return true;
    ShowError("Trying to use non-existing surface.", false);
    return false;
}

bool IsPngName(const std::string& name)
{
    const size_t dot = name.find_last_of('.'), slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return false;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".png";
}

void F_SurfaceCreate(CInstance*, CInstance*, int, R r, A a)
{
    r.SetReal(SurfaceNew(ArgInt(a[0]), ArgInt(a[1])));
}

void F_SurfaceFree(CInstance*, CInstance*, int, R, A a)
{
    if (Known(ArgInt(a[0]))) SurfaceDelete(ArgInt(a[0]));
}

void F_SurfaceExists(CInstance*, CInstance*, int, R r, A a)
{
    r.SetReal(SurfaceExists(ArgInt(a[0])) ? 1 : 0);
}

template <int32_t (*Get)(int32_t)>
void F_SurfaceGet(CInstance*, CInstance*, int, R r, A a)
{
    const int32_t id = ArgInt(a[0]);
    r.SetReal(Known(id) ? Get(id) : -1);
}

void F_SurfaceSetTarget(CInstance*, CInstance*, int, R r, A a)
{
    const int32_t id = ArgInt(a[0]);
    if (Known(id)) r.SetReal(SurfaceTargetSet(id) ? 1 : 0);
}

void F_SurfaceResetTarget(CInstance*, CInstance*, int, R r, A)
{
    r.SetReal(SurfaceTargetReset() ? 1 : 0);
}

void F_DrawSurface(CInstance*, CInstance*, int, R, A a)
{
    const int32_t id = ArgInt(a[0]);
    if (Known(id)) TextureDraw(SurfaceTexture(id), ArgReal(a[1]), ArgReal(a[2]));
}

void F_DrawSurfaceExt(CInstance*, CInstance*, int, R, A a)
{
    const int32_t id = ArgInt(a[0]);
    if (!Known(id)) return;
    TextureDrawExt(SurfaceTexture(id), ArgInt(a[6]), ArgReal(a[7]), DegreesToRadians(ArgReal(a[5])),
                   ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), 0, 0);
}

void Stretched(const RValue* a, int32_t colour, double alpha)
{
    const int32_t id = ArgInt(a[0]);
    if (!Known(id)) return;
    const double w = ArgReal(a[3]), h = ArgReal(a[4]);
    const int32_t sw = SurfaceWidth(id), sh = SurfaceHeight(id);
    if (!(w > 0) || !(h > 0) || sw < 1 || sh < 1) return;
    TextureDrawExt(SurfaceTexture(id), colour, alpha, 0, ArgReal(a[1]), ArgReal(a[2]), w / sw, h / sh, 0, 0);
}

void F_DrawSurfaceStretched(CInstance*, CInstance*, int, R, A a)
{
    Stretched(a, 0xFFFFFF, 1);
}

void F_DrawSurfaceStretchedExt(CInstance*, CInstance*, int, R, A a)
{
    Stretched(a, ArgInt(a[5]), ArgReal(a[6]));
}

void F_DrawSurfacePart(CInstance*, CInstance*, int, R, A a)
{
    const int32_t id = ArgInt(a[0]);
    if (!Known(id)) return;
    TextureDrawPartExt(SurfaceTexture(id), 0xFFFFFF, 1, 0, ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]),
                       ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]), 1, 1);
}

void F_DrawSurfacePartExt(CInstance*, CInstance*, int, R, A a)
{
    const int32_t id = ArgInt(a[0]);
    if (!Known(id)) return;
    TextureDrawPartExt(SurfaceTexture(id), ArgInt(a[9]), ArgReal(a[10]), 0, ArgReal(a[1]), ArgReal(a[2]),
                       ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]),
                       ArgReal(a[8]));
}

void F_DrawSurfaceGeneral(CInstance*, CInstance*, int, R, A a)
{
    const int32_t id = ArgInt(a[0]);
    if (!Known(id)) return;
    TextureDrawGeneral(SurfaceTexture(id), ArgInt(a[10]), ArgInt(a[11]), ArgInt(a[12]), ArgInt(a[13]),
                       ArgReal(a[14]), DegreesToRadians(ArgReal(a[9])), ArgReal(a[1]), ArgReal(a[2]),
                       ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]),
                       ArgReal(a[8]));
}

void Tiled(const RValue* a, double xscale, double yscale, int32_t colour, double alpha)
{
    const int32_t id = ArgInt(a[0]);
    if (!Known(id)) return;
    int32_t room_w, room_h;
    DrawRoomSize(room_w, room_h);
    TextureDrawTiled(SurfaceTexture(id), true, true, alpha, colour, 0, 0, room_w, room_h, ArgReal(a[1]),
                     ArgReal(a[2]), xscale, yscale, 0, 0);
}

void F_DrawSurfaceTiled(CInstance*, CInstance*, int, R, A a)
{
    Tiled(a, 1, 1, 0xFFFFFF, 1);
}

void F_DrawSurfaceTiledExt(CInstance*, CInstance*, int, R, A a)
{
    Tiled(a, ArgReal(a[3]), ArgReal(a[4]), ArgInt(a[5]), ArgReal(a[6]));
}

void F_SurfaceSave(CInstance*, CInstance*, int, R, A a)
{
    const int32_t id = ArgInt(a[0]);
    if (Known(id)) SaveSurface(id, ArgText(a[1]), 0, 0, SurfaceWidth(id), SurfaceHeight(id));
}

void F_SurfaceSavePart(CInstance*, CInstance*, int, R, A a)
{
    const int32_t id = ArgInt(a[0]);
    if (Known(id)) SaveSurface(id, ArgText(a[1]), ArgInt(a[2]), ArgInt(a[3]), ArgInt(a[4]), ArgInt(a[5]));
}

void F_SurfaceGetpixel(CInstance*, CInstance*, int, R r, A a)
{
    const int32_t id = ArgInt(a[0]);
    if (!Known(id)) return;
    const TBitmap32 pixel = SurfaceToImage(id, ArgInt(a[1]), ArgInt(a[2]), 1, 1);
    if (pixel.Empty()) return;
    const uint32_t p = pixel.GetPixel(0, 0);
    r.SetReal(double((p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16));
}

void F_SurfaceCopy(CInstance*, CInstance*, int, R, A a)
{
    const int32_t dest = ArgInt(a[0]), source = ArgInt(a[3]);
    if (!Known(dest) || !Known(source)) return;
    SurfaceCopyRect(dest, ArgInt(a[1]), ArgInt(a[2]), source, 0, 0, SurfaceWidth(source),
                    SurfaceHeight(source));
}

void F_SurfaceCopyPart(CInstance*, CInstance*, int, R, A a)
{
    const int32_t dest = ArgInt(a[0]), source = ArgInt(a[3]);
    if (!Known(dest) || !Known(source)) return;
    SurfaceCopyRect(dest, ArgInt(a[1]), ArgInt(a[2]), source, ArgInt(a[4]), ArgInt(a[5]), ArgInt(a[6]),
                    ArgInt(a[7]));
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
    if (file_name.empty()) {
        ShowError("Trying to save surface to empty image file name.", false);
        return false;
    }
    const TBitmap32 picture = SurfaceToImage(id, x, y, w, h);
    if (picture.Empty()) return false;
    const std::string path = NativePath(file_name);
    return IsPngName(file_name) ? picture.SavePng(path) : picture.SaveBmp(path);
}

void RegisterSurfaceFunctions()
{
    RegisterFamily(kSurfaceFunctions);
}
