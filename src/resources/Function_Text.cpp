#include "resources/Function_Text.h"

#include "graphics/Draw_Main.h"
#include "graphics/Function_Draw_Args.h"
#include "resources/Font_Draw.h"
#include "resources/Font_List.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Format.h"

namespace {

using A = RValue*;
using R = RValue&;

// A real given as text is written the way scripts show numbers: 3 as "3", 2.5 as "2.50".
RString TextArg(const RValue& v)
{
    return v.IsString() ? v.str : RString(RealToString(v.real));
}

int32_t Alignment(const RValue& v)
{
    const int32_t a = ArgInt(v);
    return a >= 0 && a <= 2 ? a : 0;
}

void F_DrawSetFont(CInstance*, CInstance*, int, R, A a)
{
    const int32_t font = ArgInt(a[0]);
    g_TextState.font = g_Fonts.Exists(font) ? font : -1;
}

void F_DrawSetHalign(CInstance*, CInstance*, int, R, A a)
{
    g_TextState.halign = Alignment(a[0]);
}
void F_DrawSetValign(CInstance*, CInstance*, int, R, A a)
{
    g_TextState.valign = Alignment(a[0]);
}

void F_StringWidth(CInstance*, CInstance*, int, R result, A a)
{
    result.SetReal(StringWidth(CurrentFont(), TextArg(a[0]).view()));
}

void F_StringHeight(CInstance*, CInstance*, int, R result, A a)
{
    result.SetReal(StringHeight(CurrentFont(), TextArg(a[0]).view()));
}

void F_StringWidthExt(CInstance*, CInstance*, int, R result, A a)
{
    result.SetReal(StringWidth(CurrentFont(), TextArg(a[0]).view(), ArgReal(a[2])));
}

void F_StringHeightExt(CInstance*, CInstance*, int, R result, A a)
{
    result.SetReal(StringHeightExt(CurrentFont(), TextArg(a[0]).view(), ArgReal(a[1]), ArgReal(a[2])));
}

// The eight drawing forms share their argument order: x, y, string, then sep
// and w (ext), xscale, yscale and angle (transformed), and four colours and an
// alpha (color); the forms without colours use the drawing colour and alpha.
template <bool kExt, bool kTransformed, bool kColour>
void F_DrawText(CInstance*, CInstance*, int, R, A a)
{
    RTextPlacement p;
    p.x = ArgReal(a[0]);
    p.y = ArgReal(a[1]);
    const RString text = TextArg(a[2]);
    int n = 3;
    if (kExt) {
        p.sep = ArgReal(a[n++]);
        p.wrap = ArgReal(a[n++]);
    }
    if (kTransformed) {
        p.xscale = ArgReal(a[n++]);
        p.yscale = ArgReal(a[n++]);
        p.angle = ArgReal(a[n++]);
    }
    p.halign = g_TextState.halign;
    p.valign = g_TextState.valign;
    if (kColour) {
        DrawTextGradient(CurrentFont(), text.view(), p, ArgInt(a[n]), ArgInt(a[n + 1]), ArgInt(a[n + 2]),
                         ArgInt(a[n + 3]), ArgReal(a[n + 4]));
    } else {
        DrawText(CurrentFont(), text.view(), p, g_DrawState.colour, g_DrawState.alpha);
    }
}

const RFunctionEntry kTextFunctions[] = {
    {"draw_set_font", F_DrawSetFont, 1},
    {"draw_set_halign", F_DrawSetHalign, 1},
    {"draw_set_valign", F_DrawSetValign, 1},
    {"string_width", F_StringWidth, 1},
    {"string_height", F_StringHeight, 1},
    {"string_width_ext", F_StringWidthExt, 3},
    {"string_height_ext", F_StringHeightExt, 3},
    {"draw_text", F_DrawText<false, false, false>, 3},
    {"draw_text_ext", F_DrawText<true, false, false>, 5},
    {"draw_text_transformed", F_DrawText<false, true, false>, 6},
    {"draw_text_ext_transformed", F_DrawText<true, true, false>, 8},
    {"draw_text_color", F_DrawText<false, false, true>, 8},
    {"draw_text_transformed_color", F_DrawText<false, true, true>, 11},
    {"draw_text_ext_color", F_DrawText<true, false, true>, 10},
    {"draw_text_ext_transformed_color", F_DrawText<true, true, true>, 13},
};

}  // namespace

void RegisterTextFunctions()
{
    RegisterFamily(kTextFunctions);
}
