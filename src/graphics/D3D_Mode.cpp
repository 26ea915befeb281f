/*
 * Switches 3D mode and passes render states, camera matrices and lights to the current draw
 * device. Each setter does nothing while DrawDevice gives null. The hidden-surface request is kept
 * in g_hidden, and ApplyHidden combines it with the mode flag whenever either of them changes.
 */
#include "graphics/D3D_Mode.h"

#include "graphics/Display_Device.h"
#include "graphics/Draw_Main.h"
#include "graphics/Texture_Main.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Dialogs.h"

namespace {

// The requested hidden-surface removal; it only takes effect while 3D mode is on.
bool g_hidden = false;

void ApplyHidden()
{
    TPlatformDevice* device = DrawDevice();
    if (!device) return;
    // Depth testing and alpha testing go on only when both the request and 3D mode are on; the
    // alpha test uses reference 0.
    const bool on = g_hidden && g_DrawState.mode3d;
    device->SetDepthTest(on);
    device->SetAlphaTest(on, 0);
}

RLight LightColour(int32_t colour)
{
    RLight light;
    // Colour integers are 0x00BBGGRR, so red is the low byte: 0x0080FF gives red 1, green about
    // 0.5 and blue 0.
    light.red = float(colour & 0xFF) / 255.0f;
    light.green = float(colour >> 8 & 0xFF) / 255.0f;
    light.blue = float(colour >> 16 & 0xFF) / 255.0f;
    return light;
}

RVector3 Vector(const double v[3])
{
    return {float(v[0]), float(v[1]), float(v[2])};
}

}  // namespace

bool D3DSetMode(bool on)
{
    if (g_DrawState.mode3d == on) return true;
    g_DrawState.mode3d = on;
    g_DrawState.perspective = on;
    // Entering 3D mode turns hidden-surface removal on and leaving it turns it off; leaving also
    // clears the drawing depth.
    g_hidden = on;
    if (!on) g_DrawState.depth = 0;
    ApplyHidden();
    // The reset comes after the flags change, so the device is rebuilt with or without a depth
    // buffer to match them.
    if (DeviceReset()) return true;
    ShowPlainMessage("Failed to use 3D mode.");
    // Falls back to 2D and resets again; the result of this second reset is not checked.
    g_DrawState.mode3d = false;
    g_DrawState.depth = 0;
    ApplyHidden();
    DeviceReset();
    return false;
}

bool D3DMode()
{
    return g_DrawState.mode3d;
}

void D3DSetPerspective(bool on)
{
    g_DrawState.perspective = on;
}

void D3DSetHidden(bool on)
{
    g_hidden = on;
    ApplyHidden();
}

void D3DSetLighting(bool on)
{
    if (TPlatformDevice* device = DrawDevice()) device->SetLighting(on);
}

void D3DSetShading(bool smooth)
{
    if (TPlatformDevice* device = DrawDevice()) device->SetShading(smooth);
}

void D3DSetFog(bool on, int32_t colour, float start, float end)
{
    // The device keeps fog colours as 0x00RRGGBB.
    const uint32_t rgb = DeviceColour(colour, 1) & 0xFFFFFFu;
    if (TPlatformDevice* device = DrawDevice()) device->SetFog(on, rgb, start, end);
}

void D3DSetCulling(bool on)
{
    if (TPlatformDevice* device = DrawDevice()) device->SetCulling(on);
}

void D3DSetView(const double from[3], const double to[3], const double up[3])
{
    if (TPlatformDevice* device = DrawDevice())
        device->SetTransform(ETransform::View, MatrixLookAtLH(Vector(from), Vector(to), Vector(up)));
}

void D3DSetViewPerspective(const double from[3], const double to[3], const double up[3], double angle,
                           double aspect, double znear, double zfar)
{
    TPlatformDevice* device = DrawDevice();
    if (!device) return;
    D3DSetView(from, to, up);
    // Converts degrees to radians: 45 becomes about 0.785.
    device->SetTransform(ETransform::Projection,
                         MatrixPerspectiveFovLH(float(angle * 3.14159265358979323846 / 180), float(aspect),
                                                float(znear), float(zfar)));
}

void D3DLightDirection(int32_t index, double dx, double dy, double dz, int32_t colour)
{
    TPlatformDevice* device = DrawDevice();
    if (!device) return;
    RLight light = LightColour(colour);
    light.direction = {float(dx), float(dy), float(dz)};
    device->SetLight(index, light);
}

void D3DLightPoint(int32_t index, double x, double y, double z, double range, int32_t colour)
{
    TPlatformDevice* device = DrawDevice();
    if (!device) return;
    RLight light = LightColour(colour);
    light.point = true;
    light.position = {float(x), float(y), float(z)};
    light.range = float(range);
    light.att0 = 1;
    // att0 + att1 × distance is 1 at the light and 1 + 4 = 5 at the range. A range of 0 or less
    // leaves only att0.
    light.att1 = range > 0 ? float(4 / range) : 0;
    device->SetLight(index, light);
}

void D3DLightEnable(int32_t index, bool on)
{
    if (TPlatformDevice* device = DrawDevice()) device->EnableLight(index, on);
}
