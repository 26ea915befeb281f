/*
 * Implements the text builtins: the font and alignment setters, the string measurements and the
 * twelve draw_text forms, registered as one family. The setters write validated values into
 * g_TextState, and the measuring and drawing calls read them at call time through CurrentFont and
 * the stored alignments. All eight draw_text forms come from one template whose three flags decide
 * which argument groups are read. Any value given as text goes through TextArg, so numbers can be
 * measured and drawn like strings.
 */
#include "resources/Function_Text.h"

#include "graphics/Draw_Main.h"
#include "graphics/Function_Draw_Args.h"
#include "resources/Font_Draw.h"
#include "resources/Font_List.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Format.h"

namespace {

// A real given as text is written the way scripts show numbers: 3 as "3", 2.5 as "2.50".
RString TextArg(const RValue& v)
{
    return v.IsString() ? v.str : RString(RealToString(v.real));
}

int32_t Alignment(const RValue& v)
{
    const int32_t a = ArgInt(v);
    // Only 0, 1 and 2 are kept; -1 or 3 become 0, so drawing never sees an out-of-range alignment.
    return a >= 0 && a <= 2 ? a : 0;
}

BUILTIN(F_DrawSetFont)
{
    const int32_t font = ArgInt(args[0]);
    // A font that does not exist stores -1, rather than keeping the previous font.
    g_TextState.font = g_Fonts.Exists(font) ? font : -1;
}

BUILTIN(F_DrawSetHalign)
{
    g_TextState.halign = Alignment(args[0]);
}
BUILTIN(F_DrawSetValign)
{
    g_TextState.valign = Alignment(args[0]);
}

BUILTIN(F_StringWidth)
{
    result.SetReal(StringWidth(CurrentFont(), TextArg(args[0]).view()));
}

BUILTIN(F_StringHeight)
{
    result.SetReal(StringHeight(CurrentFont(), TextArg(args[0]).view()));
}

BUILTIN(F_StringWidthExt)
{
    // The width takes only the wrap width from args[2]; the separation in args[1] is read only by
    // string_height_ext.
    result.SetReal(StringWidth(CurrentFont(), TextArg(args[0]).view(), ArgReal(args[2])));
}

BUILTIN(F_StringHeightExt)
{
    result.SetReal(
        StringHeightExt(CurrentFont(), TextArg(args[0]).view(), ArgReal(args[1]), ArgReal(args[2])));
}

// The eight drawing forms share their argument order: x, y, string, then sep
// and w (ext), xscale, yscale and angle (transformed), and four colours and an
// alpha (color); the forms without colours use the drawing colour and alpha.
template <bool kExt, bool kTransformed, bool kColour>
BUILTIN(F_DrawText)
{
    RTextPlacement p;
    p.x = ArgReal(args[0]);
    p.y = ArgReal(args[1]);
    const RString text = TextArg(args[2]);
    // n walks the arguments group by group. For draw_text_ext_transformed_color, sep and w are
    // args 3 and 4, the scales and angle are 5 to 7, the colours are 8 to 11 and the alpha is 12.
    // That makes the 13 the table lists.
    int n = 3;
    if (kExt) {
        p.sep = ArgReal(args[n++]);
        p.wrap = ArgReal(args[n++]);
    }
    if (kTransformed) {
        p.xscale = ArgReal(args[n++]);
        p.yscale = ArgReal(args[n++]);
        p.angle = ArgReal(args[n++]);
    }
    // Alignment comes from g_TextState at each call, so draw_set_halign affects every later draw.
    p.halign = g_TextState.halign;
    p.valign = g_TextState.valign;
    if (kColour) {
        DrawTextGradient(CurrentFont(), text.view(), p, ArgInt(args[n]), ArgInt(args[n + 1]),
                         ArgInt(args[n + 2]), ArgInt(args[n + 3]), ArgReal(args[n + 4]));
    } else {
        DrawText(CurrentFont(), text.view(), p, g_DrawState.colour, g_DrawState.alpha);
    }
}

// Each count is 3 plus 2 for ext, 3 for transformed and 5 for colour, matching what F_DrawText
// reads.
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
