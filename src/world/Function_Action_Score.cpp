/*
 * Runs the score, lives and health actions on the shared g_Score record. Each value can be set
 * (relative through RelativeValue, with lives and health going through SetGameLives and
 * SetGameHealth) and tested against a value with a comparison code. Each can also be drawn as
 * caption plus number; lives can be drawn as a row of images and health as a bar. The highscore
 * action fills g_HighscoreSettings, including a parsed font text, before it calls highscore_show
 * with the current score. The caption action only stores flags and texts. Drawing goes through the
 * built-in draw functions, so their errors are reported alike.
 */
#include "world/Function_Action_Score.h"

#include <string>
#include <string_view>

#include "resources/Sprite_Class.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Format.h"
#include "world/Action_Call.h"
#include "world/Action_Support.h"
#include "world/Score_Table.h"
#include "world/Variable_Instance.h"

namespace {

// A text argument as the string function writes it: strings as they are,
// reals as digits.
std::string AsText(const RValue& v)
{
    // A real caption argument therefore turns into its digits rather than being dropped.
    return v.IsString() ? std::string(v.str.view()) : RealToString(v.real);
}

void Answer(RValue& result, bool yes)
{
    result.SetReal(yes ? 1 : 0);
}

// caption + value at the (relative) position, in the current font and colour.
void DrawCounter(CInstance* self, CInstance* other, RValue* args, double value)
{
    // The caption comes first and the number follows it directly, so any space must be part of the
    // caption.
    const std::string text = AsText(args[2]) + RealToString(value);
    CallBuiltin("draw_text", self, other, {ActionX(self, args[0]), ActionY(self, args[1]), RValue(text)});
}

// ---- Score -------------------------------------------------------------------------------

BUILTIN(F_SetScore)
{
    // The score stays a whole number: the relative sum is rounded back with RoundToInt32.
    g_Score.score = RoundToInt32(RelativeValue(g_Score.score, args[0].real));
}

BUILTIN(F_IfScore)
{
    // args[1] picks the comparison CompareByCode makes. Its outcome is returned as 1 or 0 through
    // Answer.
    Answer(result, CompareByCode(g_Score.score, args[0].real, ArgInt(args[1])));
}

BUILTIN(F_DrawScore)
{
    DrawCounter(self, other, args, g_Score.score);
}

// The font argument reads "name,size,bold,italic" (bold and italic 0 or 1);
// a part that is missing or not a number keeps the current setting.
void ApplyFontText(std::string_view text, RHighscoreSettings& s)
{
    std::string_view parts[4];
    // Splits at commas into at most four parts. Text after a fourth comma is dropped, and an empty
    // text leaves every part empty, so nothing changes. Example: "Sans,12,1" gives "Sans", "12",
    // "1" and "", so italic keeps its setting.
    for (int i = 0; i < 4 && !text.empty(); ++i) {
        const size_t comma = text.find(',');
        parts[i] = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    if (!parts[0].empty()) s.font_name = std::string(parts[0]);
    // The emptiness test keeps an empty part from counting as a number. Bold and italic count as
    // on from 0.5, so "0.7" turns bold on.
    if (const auto size = ParseReal(parts[1]); size && !parts[1].empty()) s.font_size = RoundToInt32(*size);
    if (const auto bold = ParseReal(parts[2]); bold && !parts[2].empty()) s.bold = *bold >= 0.5;
    if (const auto italic = ParseReal(parts[3]); italic && !parts[3].empty()) s.italic = *italic >= 0.5;
}

BUILTIN(F_HighscoreShow)
{
    RHighscoreSettings& s = g_HighscoreSettings;
    s.background = ArgInt(args[0]);
    s.border = ArgFlag(args[1]);
    s.new_colour = ArgInt(args[2]);
    s.other_colour = ArgInt(args[3]);
    ApplyFontText(ArgText(args[4]), s);
    // The settings must be stored before this call, because highscore_show takes only the score.
    CallBuiltin("highscore_show", self, other, {RValue(double(g_Score.score))});
}

BUILTIN(F_HighscoreClear)
{
    CallBuiltin("highscore_clear", self, other, {});
}

// ---- Lives -------------------------------------------------------------------------------

BUILTIN(F_SetLife)
{
    // Lives are rounded to a whole number like the score, while health below stays a real.
    SetGameLives(RoundToInt32(RelativeValue(g_Score.lives, args[0].real)));
}

BUILTIN(F_IfLife)
{
    Answer(result, CompareByCode(g_Score.lives, args[0].real, ArgInt(args[1])));
}

BUILTIN(F_DrawLife)
{
    DrawCounter(self, other, args, g_Score.lives);
}

// One image (subimage 0) per life, each the sprite's width right of the last.
BUILTIN(F_DrawLifeImages)
{
    const RValue& sprite = args[2];
    const double x = ActionX(self, args[0]), y = ActionY(self, args[1]);
    const CSprite* s = SpriteGet(ArgInt(sprite));
    // For a sprite that does not exist, draw_sprite is called once so that it reports its usual
    // error. Nothing else is drawn.
    if (!s) {
        CallBuiltin("draw_sprite", self, other, {sprite, RValue(0.0), RValue(x), RValue(y)});  // its error
        return;
    }
    // Lives of 0 or fewer draw nothing. Example: 3 lives, width 16, x 100 puts images at 100, 116
    // and 132. The step is the sprite's unscaled width.
    for (int32_t i = 0; i < g_Score.lives; ++i)
        CallBuiltin("draw_sprite", self, other,
                    {sprite, RValue(0.0), RValue(x + double(i) * s->Width()), RValue(y)});
}

// ---- Health ------------------------------------------------------------------------------

BUILTIN(F_SetHealth)
{
    SetGameHealth(RelativeValue(g_Score.health, args[0].real));
}

BUILTIN(F_IfHealth)
{
    Answer(result, CompareByCode(g_Score.health, args[0].real, ArgInt(args[1])));
}

// A bar from left to right in one colour over the back colour, both outlined.
BUILTIN(F_DrawHealth)
{
    const RValue x1 = ActionX(self, args[0]), y1 = ActionY(self, args[1]);
    const RValue x2 = ActionX(self, args[2]), y2 = ActionY(self, args[3]);
    // args[4] is the back colour, and args[5] is passed as both ends of the bar's colour range.
    // The trailing 0, 1, 1 give the direction and turn on the back and the border.
    CallBuiltin("draw_healthbar", self, other,
                {x1, y1, x2, y2, RValue(g_Score.health), args[4], args[5], args[5], RValue(0.0), RValue(1.0),
                 RValue(1.0)});
}

// ---- Caption -----------------------------------------------------------------------------

BUILTIN(F_SetCaption)
{
    // Only a real equal to exactly 1 shows a value. A string, or a value such as 2, hides it.
    g_Score.show_score = args[0].IsReal() && args[0].real == 1;
    g_Score.show_score_set = true;
    g_Score.caption_score = AsText(args[1]);
    g_Score.show_lives = args[2].IsReal() && args[2].real == 1;
    g_Score.caption_lives = AsText(args[3]);
    g_Score.show_health = args[4].IsReal() && args[4].real == 1;
    g_Score.caption_health = AsText(args[5]);
}

const RFunctionEntry kActionScoreFunctions[] = {
    {"action_set_score", F_SetScore, 1},
    {"action_if_score", F_IfScore, 2},
    {"action_draw_score", F_DrawScore, 3},
    {"action_highscore_show", F_HighscoreShow, 5},
    {"action_highscore_clear", F_HighscoreClear, 0},
    {"action_set_life", F_SetLife, 1},
    {"action_if_life", F_IfLife, 2},
    {"action_draw_life", F_DrawLife, 3},
    {"action_draw_life_images", F_DrawLifeImages, 3},
    {"action_set_health", F_SetHealth, 1},
    {"action_if_health", F_IfHealth, 2},
    {"action_draw_health", F_DrawHealth, 6},
    {"action_set_caption", F_SetCaption, 6},
};

}  // namespace

void RegisterActionScoreFunctions()
{
    RegisterFamily(kActionScoreFunctions);
}
