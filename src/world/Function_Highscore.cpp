/*
 * Implements the script highscore functions: the look of the table window is kept in
 * g_HighscoreSettings, which the set functions and highscore_show_ext change and ShowScoreTable
 * reads. A setting therefore stays in force for every later window until it is changed again, so
 * set calls must come before the show they should affect. highscore_show and highscore_add_current
 * open windows and write the table through the Score_Table calls. draw_highscore draws the table
 * into the room by looking up the text builtins by name and calling them.
 */
#include "world/Function_Highscore.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "io/Dialog_Error.h"
#include "io/Dialog_Message.h"
#include "io/Input_State.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"
#include "world/Score_Table.h"
#include "world/Variable_Instance.h"

namespace {

// Show table: a score that makes the table goes in with an empty name, and
// the name typed in the window replaces it (an empty one when the player
// closed the window without typing).
void ShowScoreTable(int32_t score)
{
    const int32_t new_rank = AddScoreEntry("", score);
    // The rows are read after the insert, so they show the table with the new score already in it,
    // one row for each of the HIGHSCORE_RANKS places.
    std::vector<RScoreRow> rows;
    for (int32_t rank = 1; rank <= HIGHSCORE_RANKS; ++rank)
        rows.push_back({ScoreEntryName(rank), ScoreEntryScore(rank)});
    const RHighscoreSettings& s = g_HighscoreSettings;
    const RScoreLook look{s.caption,   s.background, s.border, s.back_colour, s.new_colour, s.other_colour,
                          s.font_name, s.font_size,  s.bold,   s.italic,      s.escape};
    // The dialog gets new_rank so it can colour that row with new_colour. It returns the name
    // typed for the row.
    const std::string name = ShowScoreDialog(look, rows, new_rank);
    // The score is read back from the table and written again with the name, so only the name
    // changes. A score that missed the table leaves the table untouched.
    if (new_rank > 0) WriteScoreEntry(new_rank, name, ScoreEntryScore(new_rank));
    IoClear();
}

BUILTIN(F_Show)
{
    ShowScoreTable(ValueToInt(args[0]));
}

// Arguments: score, background, border, new colour, other colour, font name, font size. They are
// written into the shared settings, not just used for this window, so a later highscore_show uses
// them too.
BUILTIN(F_ShowExt)
{
    RHighscoreSettings& s = g_HighscoreSettings;
    s.background = ValueToInt(args[1]);
    // Any value from 0.5 up turns the border on, so 0.4 turns it off and 1 turns it on.
    s.border = args[2].real >= 0.5;
    s.new_colour = ValueToInt(args[3]);
    s.other_colour = ValueToInt(args[4]);
    s.font_name = ArgText(args[5]);
    s.font_size = ValueToInt(args[6]);
    ShowScoreTable(ValueToInt(args[0]));
}

// Takes the score from g_Score and asks for a name only when the score can enter the table.
BUILTIN(F_AddCurrent)
{
    const int32_t score = g_Score.score;
    // A score must be strictly above the lowest listed score. If the last place holds 100, a score
    // of 100 returns here without asking for a name.
    if (score <= ScoreEntryScore(HIGHSCORE_RANKS)) return;
    const std::string name = ShowInputBox(
        "string", "You reached a place in the highscore table.\rPlease provide your name.", "player");
    AddScoreEntry(name, score);
    IoClear();
}

BUILTIN(F_SetBackground)
{
    g_HighscoreSettings.background = ValueToInt(args[0]);
}

BUILTIN(F_SetBorder)
{
    g_HighscoreSettings.border = args[0].real >= 0.5;
}

BUILTIN(F_SetFont)
{
    RHighscoreSettings& h = g_HighscoreSettings;
    h.font_name = ArgText(args[0]);
    h.font_size = ValueToInt(args[1]);
    const int32_t style = ValueToInt(args[2]);
    // Bit 0 is bold and bit 1 is italic, so 3 sets both and 2 sets italic alone. A style outside 0
    // to 3 leaves bold and italic as they were, but the font name and size above are still
    // applied.
    if (style >= 0 && style <= 3) h.bold = style & 1, h.italic = style & 2;
}

BUILTIN(F_SetStrings)
{
    g_HighscoreSettings.caption = ArgText(args[0]);
    g_HighscoreSettings.nobody = ArgText(args[1]);
    g_HighscoreSettings.escape = ArgText(args[2]);
}

BUILTIN(F_SetColors)
{
    g_HighscoreSettings.back_colour = ValueToInt(args[0]);
    g_HighscoreSettings.new_colour = ValueToInt(args[1]);
    g_HighscoreSettings.other_colour = ValueToInt(args[2]);
}

BUILTIN(F_Clear)
{
    ClearScoreTable();
}

BUILTIN(F_Add)
{
    AddScoreEntry(ArgText(args[0]), ValueToInt(args[1]));
}

BUILTIN(F_Value)
{
    result.SetReal(ScoreEntryScore(ValueToInt(args[0])));
}

BUILTIN(F_Name)
{
    result = RValue(ScoreEntryName(ValueToInt(args[0])));
}

// The table is drawn with the text functions as a script would call them,
// so it takes the current font, colour and alignment.
void CallText(const char* function, CInstance* self, CInstance* other, std::initializer_list<RValue> args,
              RValue& result)
{
    const int32_t id = FindBuiltin(function);
    if (id < 0) return;
    RValue slots[MAX_ARGUMENTS];
    int argc = 0;
    for (const RValue& a : args) slots[argc++] = a;
    BuiltinEntry(id).handler(self, other, argc, result, slots);
}

BUILTIN(F_DrawHighscore)
{
    // w is the width of the area (right minus left). h is the row height, one tenth of the area
    // height: from y 100 to y 300, each rank is 20 lower than the one above.
    const int32_t w = ValueToInt(RValue(args[2].real - args[0].real));
    const int32_t h = ValueToInt(RValue((args[3].real - args[1].real) / 10));
    // x and the top edge go through ValueToInt, so rows start on whole coordinates.
    const double x = ValueToInt(args[0]), y0 = ValueToInt(args[1]);
    for (int32_t rank = 1; rank <= HIGHSCORE_RANKS; ++rank) {
        std::string name;
        int32_t score;
        ReadScoreEntry(rank, name, score);
        const double y = y0 + double(rank - 1) * h;
        const std::string text = std::to_string(score);
        RValue ignored, width;
        // The name is drawn at the left edge. The two -1 arguments are passed to draw_text_ext as
        // its separation and width.
        CallText("draw_text_ext", self, other,
                 {RValue(x), RValue(y), RValue(name), RValue(-1.0), RValue(-1.0)}, ignored);
        // The score text is measured so it can be right-aligned: with x 100, w 200 and a measured
        // width of 30, the score starts at 270 and ends on the right edge.
        CallText("string_width", self, other, {RValue(text)}, width);
        CallText("draw_text_ext", self, other,
                 {RValue(x + w - width.real), RValue(y), RValue(text), RValue(-1.0), RValue(-1.0)}, ignored);
    }
}

// Each entry gives the script name, the handler and the argument count.
const RFunctionEntry kHighscoreFunctions[] = {
    {"highscore_show", F_Show, 1},
    {"highscore_show_ext", F_ShowExt, 7},
    {"highscore_add_current", F_AddCurrent, 0},
    {"highscore_set_background", F_SetBackground, 1},
    {"highscore_set_border", F_SetBorder, 1},
    {"highscore_set_font", F_SetFont, 3},
    {"highscore_set_strings", F_SetStrings, 3},
    {"highscore_set_colors", F_SetColors, 3},
    {"highscore_clear", F_Clear, 0},
    {"highscore_add", F_Add, 2},
    {"highscore_value", F_Value, 1},
    {"highscore_name", F_Name, 1},
    {"draw_highscore", F_DrawHighscore, 4},
};

}  // namespace

void RegisterHighscoreFunctions()
{
    RegisterFamily(kHighscoreFunctions);
}
