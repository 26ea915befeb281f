#include "graphics/Function_Draw.h"

#include <algorithm>
#include <cmath>

#include "graphics/Draw_Colour.h"
#include "graphics/Draw_Main.h"
#include "graphics/Draw_Shapes.h"
#include "graphics/Function_Draw_Args.h"
#include "script/Function_Registry.h"

namespace {

using A = RValue*;
using R = RValue&;

// The script colour of a value: rounded on 64 bits, so that the channel
// functions see the sign and size the game gave.
int64_t Colour64(const RValue& v)
{
    const double n = std::nearbyint(v.real);
    if (!(n > -9.2e18 && n < 9.2e18)) return 0;
    return int64_t(n);
}

uint32_t CurrentAlpha(const RValue& colour)
{
    return DeviceColour(ArgInt(colour), g_DrawState.alpha);
}

// ---- Colour and state ---------------------------------------------------------------------

void F_DrawSetColor(CInstance*, CInstance*, int, R, A a)
{
    DrawSetColour(ArgInt(a[0]));
}

void F_DrawSetAlpha(CInstance*, CInstance*, int, R, A a)
{
    DrawSetAlpha(ArgReal(a[0]));
}

void F_DrawGetColor(CInstance*, CInstance*, int, R r, A)
{
    r.SetReal(g_DrawState.colour);
}

void F_DrawGetAlpha(CInstance*, CInstance*, int, R r, A)
{
    r.SetReal(g_DrawState.alpha);
}

void F_MakeColorRgb(CInstance*, CInstance*, int, R r, A a)
{
    r.SetReal(double(ArgInt(a[0])) + double(ArgInt(a[1])) * 256.0 + double(ArgInt(a[2])) * 65536.0);
}

void F_MakeColorHsv(CInstance*, CInstance*, int, R r, A a)
{
    r.SetReal(MakeColourHsv(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2])));
}

template <int32_t Which>
void F_ColorGetChannel(CInstance*, CInstance*, int, R r, A a)
{
    const int64_t c = Colour64(a[0]);
    r.SetReal(double((c / (int64_t(1) << (8 * Which))) % 256));
}

template <int32_t (*Get)(int32_t)>
void F_ColorGet(CInstance*, CInstance*, int, R r, A a)
{
    r.SetReal(Get(ArgInt(a[0])));
}

void F_MergeColor(CInstance*, CInstance*, int, R r, A a)
{
    r.SetReal(MergeColour(ArgInt(a[0]), ArgInt(a[1]), ArgReal(a[2])));
}

void F_DrawSetBlendMode(CInstance*, CInstance*, int, R, A a)
{
    DrawSetBlendMode(ArgInt(a[0]));
}

void F_DrawSetBlendModeExt(CInstance*, CInstance*, int, R, A a)
{
    DrawSetBlendModeExt(ArgInt(a[0]), ArgInt(a[1]));
}

void F_DrawSetCirclePrecision(CInstance*, CInstance*, int, R, A a)
{
    DrawSetCirclePrecision(ArgInt(a[0]));
}

// ---- Clearing and shapes ------------------------------------------------------------------

void F_DrawClear(CInstance*, CInstance*, int, R, A a)
{
    DrawClear(DeviceColour(ArgInt(a[0]), 1.0));
}

void F_DrawClearAlpha(CInstance*, CInstance*, int, R, A a)
{
    DrawClear(DeviceColour(ArgInt(a[0]), ArgReal(a[1])));
}

void F_DrawPoint(CInstance*, CInstance*, int, R, A a)
{
    DrawPoint(ArgReal(a[0]), ArgReal(a[1]), g_DrawState.device_colour);
}

void F_DrawPointColor(CInstance*, CInstance*, int, R, A a)
{
    DrawPoint(ArgReal(a[0]), ArgReal(a[1]), CurrentAlpha(a[2]));
}

void F_DrawLine(CInstance*, CInstance*, int, R, A a)
{
    const uint32_t c = g_DrawState.device_colour;
    DrawLine(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), c, c);
}

void F_DrawLineColor(CInstance*, CInstance*, int, R, A a)
{
    DrawLine(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), CurrentAlpha(a[4]),
             CurrentAlpha(a[5]));
}

void F_DrawLineWidth(CInstance*, CInstance*, int, R, A a)
{
    const uint32_t c = g_DrawState.device_colour;
    DrawLineWidth(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), c, c);
}

void F_DrawLineWidthColor(CInstance*, CInstance*, int, R, A a)
{
    DrawLineWidth(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                  CurrentAlpha(a[5]), CurrentAlpha(a[6]));
}

void F_DrawRectangle(CInstance*, CInstance*, int, R, A a)
{
    const uint32_t c = g_DrawState.device_colour;
    DrawRectangle(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), c, c, c, c, ArgFlag(a[4]));
}

void F_DrawRectangleColor(CInstance*, CInstance*, int, R, A a)
{
    DrawRectangle(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), CurrentAlpha(a[4]),
                  CurrentAlpha(a[5]), CurrentAlpha(a[6]), CurrentAlpha(a[7]), ArgFlag(a[8]));
}

void F_DrawRoundrect(CInstance*, CInstance*, int, R, A a)
{
    const uint32_t c = g_DrawState.device_colour;
    DrawRoundRect(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), c, c, ArgFlag(a[4]));
}

void F_DrawRoundrectColor(CInstance*, CInstance*, int, R, A a)
{
    DrawRoundRect(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), CurrentAlpha(a[4]),
                  CurrentAlpha(a[5]), ArgFlag(a[6]));
}

void F_DrawTriangle(CInstance*, CInstance*, int, R, A a)
{
    const uint32_t c = g_DrawState.device_colour;
    DrawTriangle(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), c,
                 c, c, ArgFlag(a[6]));
}

void F_DrawTriangleColor(CInstance*, CInstance*, int, R, A a)
{
    DrawTriangle(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]),
                 CurrentAlpha(a[6]), CurrentAlpha(a[7]), CurrentAlpha(a[8]), ArgFlag(a[9]));
}

void F_DrawCircle(CInstance*, CInstance*, int, R, A a)
{
    const uint32_t c = g_DrawState.device_colour;
    DrawCircle(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), c, c, ArgFlag(a[3]));
}

void F_DrawCircleColor(CInstance*, CInstance*, int, R, A a)
{
    DrawCircle(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), CurrentAlpha(a[3]), CurrentAlpha(a[4]),
               ArgFlag(a[5]));
}

void F_DrawEllipse(CInstance*, CInstance*, int, R, A a)
{
    const uint32_t c = g_DrawState.device_colour;
    DrawEllipse(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), c, c, ArgFlag(a[4]));
}

void F_DrawEllipseColor(CInstance*, CInstance*, int, R, A a)
{
    DrawEllipse(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), CurrentAlpha(a[4]),
                CurrentAlpha(a[5]), ArgFlag(a[6]));
}

void F_DrawArrow(CInstance*, CInstance*, int, R, A a)
{
    DrawArrow(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
              g_DrawState.device_colour);
}

void F_DrawButton(CInstance*, CInstance*, int, R, A a)
{
    DrawButton(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgFlag(a[4]));
}

void F_DrawHealthbar(CInstance*, CInstance*, int, R, A a)
{
    DrawHealthbar(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgInt(a[5]),
                  ArgInt(a[6]), ArgInt(a[7]), ArgInt(a[8]), ArgFlag(a[9]), ArgFlag(a[10]));
}

// ---- The primitive builder ----------------------------------------------------------------

void F_DrawPrimitiveBegin(CInstance*, CInstance*, int, R, A a)
{
    PrimitiveBegin(ArgInt(a[0]), -1);
}

void F_DrawPrimitiveBeginTexture(CInstance*, CInstance*, int, R, A a)
{
    PrimitiveBegin(ArgInt(a[0]), ArgInt(a[1]));
}

void F_DrawVertex(CInstance*, CInstance*, int, R, A a)
{
    PrimitiveVertex(ArgReal(a[0]), ArgReal(a[1]), 0, 0, g_DrawState.device_colour);
}

void F_DrawVertexColor(CInstance*, CInstance*, int, R, A a)
{
    PrimitiveVertex(ArgReal(a[0]), ArgReal(a[1]), 0, 0, DeviceColour(ArgInt(a[2]), ArgReal(a[3])));
}

void F_DrawVertexTexture(CInstance*, CInstance*, int, R, A a)
{
    PrimitiveVertex(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), g_DrawState.device_colour);
}

void F_DrawVertexTextureColor(CInstance*, CInstance*, int, R, A a)
{
    PrimitiveVertex(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]),
                    DeviceColour(ArgInt(a[4]), ArgReal(a[5])));
}

void F_DrawPrimitiveEnd(CInstance*, CInstance*, int, R, A)
{
    PrimitiveEnd();
}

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
    RegisterFamily(kDrawFunctions);
}
