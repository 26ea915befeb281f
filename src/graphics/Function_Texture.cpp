#include "graphics/Function_Texture.h"

#include "graphics/Draw_Main.h"
#include "graphics/Function_Draw_Args.h"
#include "graphics/Texture_Main.h"
#include "script/Function_Registry.h"

namespace {

BUILTIN(F_TextureExists)
{
    result.SetReal(TextureExists(ArgInt(args[0])) ? 1 : 0);
}

BUILTIN(F_TextureGetWidth)
{
    result.SetReal(TextureUScale(ArgInt(args[0])));
}

BUILTIN(F_TextureGetHeight)
{
    result.SetReal(TextureVScale(ArgInt(args[0])));
}

BUILTIN(F_TextureSetInterpolation)
{
    if (TPlatformDevice* device = DrawDevice()) device->SetInterpolation(ArgFlag(args[0]));
}

BUILTIN(F_TextureSetBlending)
{
    if (TPlatformDevice* device = DrawDevice()) device->SetTextureBlending(ArgFlag(args[0]));
}

BUILTIN(F_TextureSetRepeat)
{
    if (TPlatformDevice* device = DrawDevice()) device->SetTextureRepeat(ArgFlag(args[0]));
    DrawTextureAddressChanged();
}

// Every texture of this device stays resident in its memory for its whole
// life, so there is nothing to load ahead or to rank: preloading and
// priorities have no effect to give.
BUILTIN(F_TexturePreload) {}

BUILTIN(F_TextureSetPriority) {}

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
