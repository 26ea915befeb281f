#include "world/Function_Action_Draw.h"

#include <string>

#include "resources/Background_Class.h"
#include "resources/Sprite_Class.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Format.h"
#include "world/Action_Call.h"
#include "world/Action_Support.h"

namespace {

// The first `n` arguments as positions, x and y in turn, moved by self's
// position when the action is relative; the rest as they are.
struct RPlaced {
    RValue v[MAX_ARGUMENTS];
    RPlaced(CInstance* self, const RValue* args, int n, int total)
    {
        for (int i = 0; i < total; ++i)
            v[i] = i >= n ? args[i] : RValue(i % 2 == 0 ? ActionX(self, args[i]) : ActionY(self, args[i]));
    }
};

BUILTIN(F_DrawSprite)
{
    if (!SpriteExists(ArgInt(args[0]))) return ShowError("Trying to draw a non-existing sprite.", false);
    CallBuiltin("draw_sprite", self, other,
                {args[0], args[3], ActionX(self, args[1]), ActionY(self, args[2])});
}

BUILTIN(F_DrawBackground)
{
    if (!BackgroundExists(ArgInt(args[0])))
        return ShowError("Trying to draw a non-existing background.", false);
    const char* how = ArgFlag(args[3]) ? "draw_background_tiled" : "draw_background";
    CallBuiltin(how, self, other, {args[0], ActionX(self, args[1]), ActionY(self, args[2])});
}

BUILTIN(F_DrawText)
{
    CallBuiltin("draw_text", self, other, {ActionX(self, args[1]), ActionY(self, args[2]), args[0]});
}

BUILTIN(F_DrawTextTransformed)
{
    CallBuiltin("draw_text_transformed", self, other,
                {ActionX(self, args[1]), ActionY(self, args[2]), args[0], args[3], args[4], args[5]});
}

// x1, y1, x2, y2, filled: the shape filled or as an outline.
template <const char* kName>
BUILTIN(F_DrawShape)
{
    const RPlaced p(self, args, 4, 4);
    CallBuiltin(kName, self, other, {p.v[0], p.v[1], p.v[2], p.v[3], RValue(ArgFlag(args[4]) ? 0.0 : 1.0)});
}
constexpr char kRectangle[] = "draw_rectangle", kEllipse[] = "draw_ellipse";

// Gradients: colour1 on the left (top, centre) going to colour2 on the right
// (bottom, rim), always filled.
BUILTIN(F_GradientHor)
{
    const RPlaced p(self, args, 4, 6);
    const RValue &c1 = p.v[4], &c2 = p.v[5];
    CallBuiltin("draw_rectangle_color", self, other,
                {p.v[0], p.v[1], p.v[2], p.v[3], c1, c2, c2, c1, RValue(0.0)});
}

BUILTIN(F_GradientVert)
{
    const RPlaced p(self, args, 4, 6);
    const RValue &c1 = p.v[4], &c2 = p.v[5];
    CallBuiltin("draw_rectangle_color", self, other,
                {p.v[0], p.v[1], p.v[2], p.v[3], c1, c1, c2, c2, RValue(0.0)});
}

BUILTIN(F_EllipseGradient)
{
    const RPlaced p(self, args, 4, 6);
    CallBuiltin("draw_ellipse_color", self, other,
                {p.v[0], p.v[1], p.v[2], p.v[3], p.v[4], p.v[5], RValue(0.0)});
}

BUILTIN(F_DrawLine)
{
    const RPlaced p(self, args, 4, 4);
    CallBuiltin("draw_line", self, other, {p.v[0], p.v[1], p.v[2], p.v[3]});
}

BUILTIN(F_DrawArrow)
{
    const RPlaced p(self, args, 4, 5);
    CallBuiltin("draw_arrow", self, other, {p.v[0], p.v[1], p.v[2], p.v[3], p.v[4]});
}

// A string as it is; a real as the string function writes it (a whole number
// in decimal, any other with two decimals).
BUILTIN(F_DrawVariable)
{
    const RValue& v = args[0];
    const RValue text = v.IsString() ? v : RValue(RealToString(v.real));
    CallBuiltin("draw_text", self, other, {ActionX(self, args[1]), ActionY(self, args[2]), text});
}

BUILTIN(F_Color)
{
    CallBuiltin("draw_set_color", self, other, {args[0]});
}

BUILTIN(F_Font)
{
    CallBuiltin("draw_set_font", self, other, {args[0]});
    CallBuiltin("draw_set_halign", self, other, {args[1]});
}

// Older drawing actions: kept so that games using them still compile.
BUILTIN(F_Nothing) {}

// Where below 0.5: under the instances, otherwise over them.
BUILTIN(F_Effect)
{
    const char* where = args[5].real < 0.5 ? "effect_create_below" : "effect_create_above";
    CallBuiltin(where, self, other,
                {args[0], ActionX(self, args[1]), ActionY(self, args[2]), args[3], args[4]});
}

const RFunctionEntry kActionDrawFunctions[] = {
    {"action_draw_sprite", F_DrawSprite, 4},
    {"action_draw_background", F_DrawBackground, 4},
    {"action_draw_text", F_DrawText, 3},
    {"action_draw_text_transformed", F_DrawTextTransformed, 6},
    {"action_draw_rectangle", F_DrawShape<kRectangle>, 5},
    {"action_draw_ellipse", F_DrawShape<kEllipse>, 5},
    {"action_draw_gradient_hor", F_GradientHor, 6},
    {"action_draw_gradient_vert", F_GradientVert, 6},
    {"action_draw_ellipse_gradient", F_EllipseGradient, 6},
    {"action_draw_line", F_DrawLine, 4},
    {"action_draw_arrow", F_DrawArrow, 5},
    {"action_draw_variable", F_DrawVariable, 3},
    {"action_color", F_Color, 1},
    {"action_font", F_Font, 2},
    {"action_path_old", F_Nothing, 3},
    {"action_draw_font", F_Nothing, 1},
    {"action_draw_font_old", F_Nothing, 6},
    {"action_fill_color", F_Nothing, 1},
    {"action_line_color", F_Nothing, 1},
    {"action_highscore", F_Nothing, 0},
    {"action_effect", F_Effect, 6},
};

}  // namespace

void RegisterActionDrawFunctions()
{
    RegisterFamily(kActionDrawFunctions);
}
