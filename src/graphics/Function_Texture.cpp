#include "graphics/Function_Texture.h"

#include "graphics/Draw_Main.h"
#include "graphics/Function_Draw_Args.h"
#include "graphics/Texture_Main.h"
#include "script/Function_Registry.h"

namespace {

using A = RValue*;
using R = RValue&;

void F_TextureExists(CInstance*, CInstance*, int, R r, A a)
{
    r.SetReal(TextureExists(ArgInt(a[0])) ? 1 : 0);
}

void F_TextureGetWidth(CInstance*, CInstance*, int, R r, A a)
{
    r.SetReal(TextureUScale(ArgInt(a[0])));
}

void F_TextureGetHeight(CInstance*, CInstance*, int, R r, A a)
{
    r.SetReal(TextureVScale(ArgInt(a[0])));
}

void F_TextureSetInterpolation(CInstance*, CInstance*, int, R, A a)
{
    if (TPlatformDevice* device = DrawDevice()) device->SetInterpolation(ArgFlag(a[0]));
}

void F_TextureSetBlending(CInstance*, CInstance*, int, R, A a)
{
    if (TPlatformDevice* device = DrawDevice()) device->SetTextureBlending(ArgFlag(a[0]));
}

void F_TextureSetRepeat(CInstance*, CInstance*, int, R, A a)
{
    if (TPlatformDevice* device = DrawDevice()) device->SetTextureRepeat(ArgFlag(a[0]));
    DrawTextureAddressChanged();
}

// Every texture of this device stays resident in its memory for its whole
// life, so there is nothing to load ahead or to rank: preloading and
// priorities have no effect to give.
void F_TexturePreload(CInstance*, CInstance*, int, R, A) {}

void F_TextureSetPriority(CInstance*, CInstance*, int, R, A) {}

const RFunctionEntry kTextureFunctions[] = {
    {"texture_exists", F_TextureExists, 1},
    {"texture_get_width", F_TextureGetWidth, 1},
    {"texture_get_height", F_TextureGetHeight, 1},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1},
    {"texture_set_blending", F_TextureSetBlending, 1},
    {"texture_set_repeat", F_TextureSetRepeat, 1},
    {"texture_preload", F_TexturePreload, 1},
    {"texture_set_priority", F_TextureSetPriority, 2},
};

}  // namespace

void RegisterTextureFunctions()
{
    RegisterFamily(kTextureFunctions);
}
