#pragma once

// The drawing state and the one path by which everything reaches the device.
//
//  - DrawDevice() (graphics/Texture_Main.h) is the device; with none, every
//    call here does nothing.
//  - Colours are script colours 0x00BBGGRR with a separate alpha 0..1;
//    DeviceColour makes the 0xAARRGGBB vertex colour of the pair.
//  - g_DrawState holds the current colour and alpha (and their device colour),
//    the drawing depth (z of every 2D vertex) and the circle tables.
//  - DrawSetProjection makes a room rectangle fill the current viewport: room
//    drawing calls it per view, surfaces call it for their own size.
//  - Submission: DrawShapeVertices for untextured vertices, DrawQuad for one
//    textured quad (corners top-left, top-right, bottom-right, bottom-left;
//    what sprites, backgrounds, tiles and text go through), DrawTexturedVertices
//    for a textured vertex list as the primitive builder makes it. The device
//    collects consecutive draws into one call as long as the texture, the
//    render states and the transforms stay the same, so a run of quads of one
//    texture costs one call; changing a texture or a state sends the batch.
//  - The quad drawing operations on texture ids (TextureDraw, TextureDrawExt,
//    TextureDrawPartExt, TextureDrawGeneral, TextureDrawTiled) are in
//    graphics/Texture_Draw.h; the shapes in graphics/Draw_Shapes.h.

#include <cstdint>

#include "platform/Platform_Device.h"

// Blend modes of draw_set_blend_mode.
enum : int32_t { BLEND_NORMAL = 0, BLEND_ADD = 1, BLEND_MAX = 2, BLEND_SUBTRACT = 3 };

enum : int32_t { CIRCLE_PRECISION_MAX = 64 };

struct RDrawState {
    int32_t colour = 0;
    double alpha = 1.0;
    uint32_t device_colour = 0xFF000000u;              // of colour and alpha, ready for vertices
    float depth = 0;                                   // z of 2D vertices; 3D mode sets the instance's depth
    bool mode3d = false;                               // 3D mode (graphics/D3D_Mode.h switches it)
    bool perspective = false;                          // in 3D mode, rooms are seen in perspective
    int32_t circle_precision = 24;                     // sides of circles; a multiple of 4 in 4..64
    double circle_cos[CIRCLE_PRECISION_MAX + 1] = {};  // cos(2πi/N), i = 0..N
    double circle_sin[CIRCLE_PRECISION_MAX + 1] = {};
};
extern RDrawState g_DrawState;

// 0xAARRGGBB of a script colour: alpha byte round(255 × alpha) with alpha
// limited to 0..1, red and blue exchanged.
uint32_t DeviceColour(int32_t colour, double alpha);

void DrawSetColour(int32_t colour);
void DrawSetAlpha(double alpha);  // limited to 0..1
// In 3D mode the depth limited to -16000..16000; in 2D mode always 0.
void DrawSetDepth(double depth);
// Raised to 4, lowered to 64, rounded down to a multiple of 4; rebuilds the tables.
void DrawSetCirclePrecision(int32_t precision);
// BLEND_ADD, BLEND_MAX, BLEND_SUBTRACT; any other value is normal blending.
void DrawSetBlendMode(int32_t mode);
// The two blend factors (bm_zero .. bm_src_alpha_sat) as given.
void DrawSetBlendModeExt(int32_t src, int32_t dest);
// Colour, alpha, depth, circle precision and blending back to their start values.
void DrawResetState();

// Makes the room rectangle (x, y, w, h), turned by `angle` degrees about its
// centre, fill the current viewport; y grows downwards. In 3D mode with
// perspective on, the plane z = 0 shows the rectangle in perspective instead,
// seen from z = -w, and y keeps its sign.
void DrawSetProjection(double x, double y, double w, double h, double angle);
// The same two, each on its own (the camera functions choose).
void DrawSetOrthoProjection(double x, double y, double w, double h, double angle);
void DrawSetPerspectiveProjection(double x, double y, double w, double h, double angle);
// Clears the current target's viewport to 0xAARRGGBB; depth is left alone.
void DrawClear(uint32_t device_colour);
// Clears the depth of the current target's viewport to the farthest.
void DrawClearDepth();

// Untextured vertices (their u, v are ignored).
void DrawShapeVertices(EPrimitive kind, int32_t primitives, const RVertex* vertices);
// Textured vertices with the texture address mode as the repeat setting left it;
// texture -1 or a missing id draws them untextured.
void DrawTexturedVertices(int32_t texture, EPrimitive kind, int32_t primitives, const RVertex* vertices);
// 3D vertices with normals, as DrawTexturedVertices.
void DrawVertices3D(int32_t texture, EPrimitive kind, int32_t primitives, const RVertexN* vertices);
// One quad of texture `texture`: nothing when it does not exist. Texture
// coordinates are clamped for quads whatever the repeat setting.
void DrawQuad(int32_t texture, const RVertex quad[4]);
// The repeat setting changed (or the device re-applied its states): the next
// quad sets the clamping again.
void DrawTextureAddressChanged();

// The size of the current room, for drawing tiled over the whole room. The
// world installs the query; without it the drawing area's size is used.
using TRoomSizeQuery = void (*)(int32_t& width, int32_t& height);
void SetRoomSizeQuery(TRoomSizeQuery query);
bool RoomSizeQueryInstalled();
void DrawRoomSize(int32_t& width, int32_t& height);
