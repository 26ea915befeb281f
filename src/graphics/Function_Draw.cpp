/*
 * Binds the drawing family of script functions to the drawing code: each builtin reads its
 * arguments with ArgReal, ArgInt or ArgFlag and forwards them. Shapes without a colour argument
 * use g_DrawState.device_colour, so draw_set_color and draw_set_alpha must run first to affect
 * them. The *_color variants instead build a device colour from each colour argument, at the alpha
 * held in g_DrawState. Primitives follow the order begin, vertices, end, with vertices coloured
 * either by the current state or by their own arguments. Colour arithmetic works on script colours
 * with red in the low byte.
 */
#include "graphics/Function_Draw.h"

#include <algorithm>
#include <cmath>

#include "graphics/Draw_Colour.h"
#include "graphics/Draw_Main.h"
#include "graphics/Draw_Shapes.h"
#include "graphics/Function_Draw_Args.h"
#include "script/Function_Registry.h"

namespace {

// The script colour of a value: rounded on 64 bits, so that the channel
// functions see the sign and size the game gave.
int64_t Colour64(const RValue& v)
{
    // nearbyint follows the current rounding mode, which rounds halves to even by default: 2.5
    // gives 2 and 3.5 gives 4.
    const double n = std::nearbyint(v.real);
    // Values beyond about ±9.2e18 give 0 instead of overflowing the int64_t cast. NaN fails both
    // comparisons, so it also gives 0.
    if (!(n > -9.2e18 && n < 9.2e18)) return 0;
    return int64_t(n);
}

uint32_t CurrentAlpha(const RValue& colour)
{
    // Used by the *_color variants: the given colour at the alpha last set by draw_set_alpha, not
    // at an alpha passed to the call.
    return DeviceColour(ArgInt(colour), g_DrawState.alpha);
}

// ---- Colour and state ---------------------------------------------------------------------

BUILTIN(F_DrawSetColor)
{
    DrawSetColour(ArgInt(args[0]));
}

BUILTIN(F_DrawSetAlpha)
{
    DrawSetAlpha(ArgReal(args[0]));
}

BUILTIN(F_DrawGetColor)
{
    result.SetReal(g_DrawState.colour);
}

BUILTIN(F_DrawGetAlpha)
{
    result.SetReal(g_DrawState.alpha);
}

BUILTIN(F_MakeColorRgb)
{
    // Built in double with no clamping, so a channel above 255 spills into the next byte.
    // make_color_rgb(255, 128, 0) gives 255 + 128 * 256 = 33023.
    result.SetReal(double(ArgInt(args[0])) + double(ArgInt(args[1])) * 256.0 +
                   double(ArgInt(args[2])) * 65536.0);
}

BUILTIN(F_MakeColorHsv)
{
    result.SetReal(MakeColourHsv(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2])));
}

template <int32_t Which>
BUILTIN(F_ColorGetChannel)
{
    const int64_t c = Colour64(args[0]);
    // Which is 0, 1 or 2 for red, green or blue, the byte to shift down to. For 33023 and Which 1:
    // 33023 / 256 = 128, and 128 % 256 = 128. C++ division truncates toward zero and % keeps the
    // dividend's sign, so red of -1 is -1 and green of -1 is 0.
    result.SetReal(double((c / (int64_t(1) << (8 * Which))) % 256));
}

template <int32_t (*Get)(int32_t)>
BUILTIN(F_ColorGet)
{
    // Hue, saturation and value go through ArgInt rounding instead of Colour64.
    result.SetReal(Get(ArgInt(args[0])));
}

BUILTIN(F_MergeColor)
{
    result.SetReal(MergeColour(ArgInt(args[0]), ArgInt(args[1]), ArgReal(args[2])));
}

BUILTIN(F_DrawSetBlendMode)
{
    DrawSetBlendMode(ArgInt(args[0]));
}

BUILTIN(F_DrawSetBlendModeExt)
{
    DrawSetBlendModeExt(ArgInt(args[0]), ArgInt(args[1]));
}

BUILTIN(F_DrawSetCirclePrecision)
{
    DrawSetCirclePrecision(ArgInt(args[0]));
}

// ---- Clearing and shapes ------------------------------------------------------------------

BUILTIN(F_DrawClear)
{
    // draw_clear always clears at alpha 1.0, ignoring draw_set_alpha. draw_clear_alpha takes its
    // alpha from its second argument.
    DrawClear(DeviceColour(ArgInt(args[0]), 1.0));
}

BUILTIN(F_DrawClearAlpha)
{
    DrawClear(DeviceColour(ArgInt(args[0]), ArgReal(args[1])));
}

BUILTIN(F_DrawPoint)
{
    // The point takes the stored device colour, which already carries the current alpha.
    DrawPoint(ArgReal(args[0]), ArgReal(args[1]), g_DrawState.device_colour);
}

BUILTIN(F_DrawPointColor)
{
    DrawPoint(ArgReal(args[0]), ArgReal(args[1]), CurrentAlpha(args[2]));
}

BUILTIN(F_DrawLine)
{
    const uint32_t c = g_DrawState.device_colour;
    // The single current colour is passed for both ends, which the _color variant sets separately.
    DrawLine(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), c, c);
}

BUILTIN(F_DrawLineColor)
{
    DrawLine(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), CurrentAlpha(args[4]),
             CurrentAlpha(args[5]));
}

BUILTIN(F_DrawLineWidth)
{
    const uint32_t c = g_DrawState.device_colour;
    DrawLineWidth(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]), c,
                  c);
}

BUILTIN(F_DrawLineWidthColor)
{
    DrawLineWidth(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]),
                  CurrentAlpha(args[5]), CurrentAlpha(args[6]));
}

BUILTIN(F_DrawRectangle)
{
    const uint32_t c = g_DrawState.device_colour;
    // All four corner colours are the current one; the flag from args[4] is passed last.
    DrawRectangle(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), c, c, c, c,
                  ArgFlag(args[4]));
}

BUILTIN(F_DrawRectangleColor)
{
    DrawRectangle(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]),
                  CurrentAlpha(args[4]), CurrentAlpha(args[5]), CurrentAlpha(args[6]), CurrentAlpha(args[7]),
                  ArgFlag(args[8]));
}

BUILTIN(F_DrawRoundrect)
{
    const uint32_t c = g_DrawState.device_colour;
    // Rounded rectangles take two colours, here both the current one.
    DrawRoundRect(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), c, c,
                  ArgFlag(args[4]));
}

BUILTIN(F_DrawRoundrectColor)
{
    DrawRoundRect(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]),
                  CurrentAlpha(args[4]), CurrentAlpha(args[5]), ArgFlag(args[6]));
}

BUILTIN(F_DrawTriangle)
{
    const uint32_t c = g_DrawState.device_colour;
    DrawTriangle(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]),
                 ArgReal(args[5]), c, c, c, ArgFlag(args[6]));
}

BUILTIN(F_DrawTriangleColor)
{
    DrawTriangle(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]),
                 ArgReal(args[5]), CurrentAlpha(args[6]), CurrentAlpha(args[7]), CurrentAlpha(args[8]),
                 ArgFlag(args[9]));
}

BUILTIN(F_DrawCircle)
{
    const uint32_t c = g_DrawState.device_colour;
    // Circles take two colours, both the current one here; draw_circle_color passes args[3] and
    // args[4].
    DrawCircle(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), c, c, ArgFlag(args[3]));
}

BUILTIN(F_DrawCircleColor)
{
    DrawCircle(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), CurrentAlpha(args[3]),
               CurrentAlpha(args[4]), ArgFlag(args[5]));
}

BUILTIN(F_DrawEllipse)
{
    const uint32_t c = g_DrawState.device_colour;
    DrawEllipse(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), c, c,
                ArgFlag(args[4]));
}

BUILTIN(F_DrawEllipseColor)
{
    DrawEllipse(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), CurrentAlpha(args[4]),
                CurrentAlpha(args[5]), ArgFlag(args[6]));
}

BUILTIN(F_DrawArrow)
{
    // Only the one current colour is passed, and there is no _color variant.
    DrawArrow(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]),
              g_DrawState.device_colour);
}

BUILTIN(F_DrawButton)
{
    // No colour is passed at all; the drawing code decides the button's colours.
    DrawButton(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), ArgFlag(args[4]));
}

BUILTIN(F_DrawHealthbar)
{
    // The four colour-like arguments are read as rounded integers and passed as script colours,
    // not converted with DeviceColour here.
    DrawHealthbar(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]),
                  ArgInt(args[5]), ArgInt(args[6]), ArgInt(args[7]), ArgInt(args[8]), ArgFlag(args[9]),
                  ArgFlag(args[10]));
}

// ---- The primitive builder ----------------------------------------------------------------

BUILTIN(F_DrawPrimitiveBegin)
{
    // -1 is passed where draw_primitive_begin_texture passes its texture id.
    PrimitiveBegin(ArgInt(args[0]), -1);
}

BUILTIN(F_DrawPrimitiveBeginTexture)
{
    PrimitiveBegin(ArgInt(args[0]), ArgInt(args[1]));
}

BUILTIN(F_DrawVertex)
{
    // Vertices without texture arguments get coordinates (0, 0) and the current device colour.
    PrimitiveVertex(ArgReal(args[0]), ArgReal(args[1]), 0, 0, g_DrawState.device_colour);
}

BUILTIN(F_DrawVertexColor)
{
    // The vertex's alpha comes from args[3], not from draw_set_alpha. Mixing these with
    // draw_vertex can therefore give vertices of different alpha in one primitive.
    PrimitiveVertex(ArgReal(args[0]), ArgReal(args[1]), 0, 0,
                    DeviceColour(ArgInt(args[2]), ArgReal(args[3])));
}

BUILTIN(F_DrawVertexTexture)
{
    PrimitiveVertex(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]),
                    g_DrawState.device_colour);
}

BUILTIN(F_DrawVertexTextureColor)
{
    PrimitiveVertex(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]),
                    DeviceColour(ArgInt(args[4]), ArgReal(args[5])));
}

BUILTIN(F_DrawPrimitiveEnd)
{
    PrimitiveEnd();
}

// make_color is a second name for make_color_rgb. The number in each row is the count of arguments
// its builtin reads.
const RFunctionEntry kDrawFunctions[] = {
    {"draw_set_color", F_DrawSetColor, 1},
    {"draw_set_alpha", F_DrawSetAlpha, 1},
    {"draw_get_color", F_DrawGetColor, 0},
    {"draw_get_alpha", F_DrawGetAlpha, 0},
    {"make_color_rgb", F_MakeColorRgb, 3},
    {"make_color", F_MakeColorRgb, 3},
    {"make_color_hsv", F_MakeColorHsv, 3},
    {"color_get_red", F_ColorGetChannel<0>, 1},
    {"color_get_green", F_ColorGetChannel<1>, 1},
    {"color_get_blue", F_ColorGetChannel<2>, 1},
    {"color_get_hue", F_ColorGet<ColourHue>, 1},
    {"color_get_saturation", F_ColorGet<ColourSaturation>, 1},
    {"color_get_value", F_ColorGet<ColourValue>, 1},
    {"merge_color", F_MergeColor, 3},
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1},
    {"draw_clear", F_DrawClear, 1},
    {"draw_clear_alpha", F_DrawClearAlpha, 2},
    {"draw_point", F_DrawPoint, 2},
    {"draw_point_color", F_DrawPointColor, 3},
    {"draw_line", F_DrawLine, 4},
    {"draw_line_color", F_DrawLineColor, 6},
    {"draw_line_width", F_DrawLineWidth, 5},
    {"draw_line_width_color", F_DrawLineWidthColor, 7},
    {"draw_rectangle", F_DrawRectangle, 5},
    {"draw_rectangle_color", F_DrawRectangleColor, 9},
    {"draw_roundrect", F_DrawRoundrect, 5},
    {"draw_roundrect_color", F_DrawRoundrectColor, 7},
    {"draw_triangle", F_DrawTriangle, 7},
    {"draw_triangle_color", F_DrawTriangleColor, 10},
    {"draw_circle", F_DrawCircle, 4},
    {"draw_circle_color", F_DrawCircleColor, 6},
    {"draw_ellipse", F_DrawEllipse, 5},
    {"draw_ellipse_color", F_DrawEllipseColor, 7},
    {"draw_arrow", F_DrawArrow, 5},
    {"draw_button", F_DrawButton, 5},
    {"draw_healthbar", F_DrawHealthbar, 11},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2},
    {"draw_vertex", F_DrawVertex, 2},
    {"draw_vertex_color", F_DrawVertexColor, 4},
    {"draw_vertex_texture", F_DrawVertexTexture, 4},
    {"draw_vertex_texture_color", F_DrawVertexTextureColor, 6},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0},
};

}  // namespace

void RegisterDrawFunctions()
{
    // Adds every entry of kDrawFunctions to the script's function registry in one call.
    RegisterFamily(kDrawFunctions);
}
