/*
 * Holds the global drawing state (colour, alpha, their combined vertex colour, depth and circle
 * tables) and is the single route from drawing calls to the device. Setters keep device_colour in
 * step with colour and alpha, projections place a room rectangle in the viewport, and each
 * submission binds a texture or none before handing vertices to the device. With no device,
 * submissions, blending and projections do nothing, but the state is still updated.
 */
#include "graphics/Draw_Main.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/Texture_Main.h"

namespace {

// Quads always clamp their texture coordinates; the device's sampler then
// stays at clamp until the repeat setting changes. Remembering that spares a
// state change (and the end of a batch) for every quad.
bool s_quads_clamped = false;
// Installed by the world; null until then, in which case DrawRoomSize falls back to the drawing
// area.
TRoomSizeQuery s_room_size = nullptr;

void BuildCircleTables(RDrawState& state, int32_t precision)
{
    state.circle_precision = precision;
    // N + 1 entries are filled, so entry N repeats entry 0 at 2π and a ring closes on its first
    // point without wrapping the index.
    for (int32_t i = 0; i <= precision; ++i) {
        const double a = 2.0 * std::numbers::pi * i / precision;
        state.circle_cos[i] = std::cos(a);
        state.circle_sin[i] = std::sin(a);
    }
}

RDrawState InitialState()
{
    RDrawState state;
    BuildCircleTables(state, 24);
    return state;
}

}  // namespace

RDrawState g_DrawState = InitialState();

uint32_t DeviceColour(int32_t colour, double alpha)
{
    // NaN alpha counts as 0. Example: colour 0x0000FF with alpha 0.5 gives nearbyint(127.5) = 128,
    // so 0x80FF0000.
    const double a = std::nearbyint(255.0 * std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 1.0));
    const uint32_t c = uint32_t(colour);
    return uint32_t(a) << 24 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

void DrawSetColour(int32_t colour)
{
    g_DrawState.colour = colour;
    // Colour and alpha each recompute device_colour, so it always matches the pair and the shapes
    // can use it directly.
    g_DrawState.device_colour = DeviceColour(colour, g_DrawState.alpha);
}

void DrawSetAlpha(double alpha)
{
    g_DrawState.alpha = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
    g_DrawState.device_colour = DeviceColour(g_DrawState.colour, g_DrawState.alpha);
}

void DrawSetDepth(double depth)
{
    // Depth depends on mode3d at the time of the call, so switching to 3D mode must come before
    // setting a depth.
    g_DrawState.depth = g_DrawState.mode3d ? float(std::clamp(depth, -16000.0, 16000.0)) : 0.0f;
}

void DrawSetCirclePrecision(int32_t precision)
{
    // Examples: 2 becomes 4, 30 becomes 28, 100 becomes 64; the tables never exceed their N + 1
    // entries.
    precision = std::clamp(precision, 4, int32_t(CIRCLE_PRECISION_MAX));
    BuildCircleTables(g_DrawState, precision / 4 * 4);
}

void DrawSetBlendMode(int32_t mode)
{
    switch (mode) {
        case BLEND_ADD:
            DrawSetBlendModeExt(kBlendSrcAlpha, kBlendOne);
            break;
        case BLEND_MAX:
            DrawSetBlendModeExt(kBlendSrcAlpha, kBlendInvSrcColour);
            break;
        case BLEND_SUBTRACT:
            DrawSetBlendModeExt(kBlendZero, kBlendInvSrcColour);
            break;
        default:
            DrawSetBlendModeExt(kBlendSrcAlpha, kBlendInvSrcAlpha);
            break;
    }
}

void DrawSetBlendModeExt(int32_t src, int32_t dest)
{
    // Without a device the factors are not remembered, so they must be set again once a device
    // exists.
    if (TPlatformDevice* device = DrawDevice()) device->SetBlendFactors(src, dest);
}

void DrawResetState()
{
    g_DrawState = InitialState();
    // The blend mode is reset separately because it lives on the device, not in g_DrawState.
    DrawSetBlendMode(BLEND_NORMAL);
}

void DrawSetProjection(double x, double y, double w, double h, double angle)
{
    if (g_DrawState.mode3d && g_DrawState.perspective)
        DrawSetPerspectiveProjection(x, y, w, h, angle);
    else
        DrawSetOrthoProjection(x, y, w, h, angle);
}

void DrawSetPerspectiveProjection(double x, double y, double w, double h, double angle)
{
    TPlatformDevice* device = DrawDevice();
    if (!device) return;
    const double a = -angle * std::numbers::pi / 180.0;
    const float cx = float(x + w / 2), cy = float(y + h / 2);
    // The camera looks along +z at the rectangle's centre; its up vector is turned by the negated
    // angle, so angle 0 gives up (0, 1).
    device->SetTransform(ETransform::View, MatrixLookAtLH({cx, cy, float(-w)}, {cx, cy, 0},
                                                          {float(std::sin(a)), float(std::cos(a)), 0}));
    device->SetTransform(ETransform::Projection, MatrixPerspectiveLH(1, float(h / w), 1, 32000));
}

void DrawSetOrthoProjection(double x, double y, double w, double h, double angle)
{
    TPlatformDevice* device = DrawDevice();
    if (!device) return;
    const double a = -angle * std::numbers::pi / 180.0;
    const float cx = float(x + w / 2), cy = float(y + h / 2);
    device->SetTransform(ETransform::View, MatrixLookAtLH({cx, cy, -16000}, {cx, cy, 0},
                                                          {float(std::sin(a)), float(std::cos(a)), 0}));
    // The negative height flips y so it grows downwards; the camera at z = -16000 and far plane
    // 32000 keep depths -16000..16000 visible.
    device->SetTransform(ETransform::Projection, MatrixOrthoLH(float(w), float(-h), 1, 32000));
}

void DrawClear(uint32_t device_colour)
{
    if (TPlatformDevice* device = DrawDevice()) device->Clear(device_colour, true, false);
}

void DrawClearDepth()
{
    if (TPlatformDevice* device = DrawDevice()) device->Clear(0, false, true);
}

void DrawShapeVertices(EPrimitive kind, int32_t primitives, const RVertex* vertices)
{
    TPlatformDevice* device = DrawDevice();
    if (!device || primitives < 1) return;
    // Handle 0 unbinds any texture, so shapes are drawn untextured.
    device->BindTexture(0);
    device->DrawPrimitive(kind, primitives, vertices);
}

void DrawTexturedVertices(int32_t texture, EPrimitive kind, int32_t primitives, const RVertex* vertices)
{
    TPlatformDevice* device = DrawDevice();
    if (!device || primitives < 1) return;
    device->BindTexture(TextureHandle(texture));
    device->DrawPrimitive(kind, primitives, vertices);
}

void DrawVertices3D(int32_t texture, EPrimitive kind, int32_t primitives, const RVertexN* vertices)
{
    TPlatformDevice* device = DrawDevice();
    if (!device || primitives < 1) return;
    device->BindTexture(TextureHandle(texture));
    device->DrawPrimitive(kind, primitives, vertices);
}

void DrawQuad(int32_t texture, const RVertex quad[4])
{
    TPlatformDevice* device = DrawDevice();
    const uint32_t handle = TextureHandle(texture);
    // A missing texture (handle 0) draws nothing, unlike the vertex paths that draw untextured.
    if (!device || handle == 0) return;
    // The clamp is sent once; DrawTextureAddressChanged clears the flag so the next quad sends it
    // again.
    if (!s_quads_clamped) {
        device->ApplyTextureAddress(false);
        s_quads_clamped = true;
    }
    device->BindTexture(handle);
    device->DrawQuad(quad);
}

void DrawTextureAddressChanged()
{
    s_quads_clamped = false;
}

void SetRoomSizeQuery(TRoomSizeQuery query)
{
    s_room_size = query;
}

bool RoomSizeQueryInstalled()
{
    return s_room_size != nullptr;
}

void DrawRoomSize(int32_t& width, int32_t& height)
{
    // Zeroed first, so with neither a query nor a device the size is 0x0.
    width = height = 0;
    if (s_room_size) {
        s_room_size(width, height);
    } else if (TPlatformDevice* device = DrawDevice()) {
        width = device->AreaWidth();
        height = device->AreaHeight();
    }
}
