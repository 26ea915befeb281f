#include "world/Score_Table.h"

#include <cstring>
#include <vector>

#include "io/Dialog_Error.h"
#include "io/Dialog_Message.h"
#include "io/Input_State.h"
#include "platform/Platform_Registry.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"
#include "world/Variable_Instance.h"

RHighscoreSettings g_HighscoreSettings;

namespace {

constexpr size_t kScoreBytes = 16;
constexpr size_t kLongestName = 240;

uint8_t Shift(int64_t v)
{
    return uint8_t(((v % 256) + 256) % 256);
}

std::string TableKey()
{
    return "\\Software\\Orvana\\Scores\\" + std::to_string(g_WorldVariables.game_id);
}

std::string ValueName(int32_t rank)
{
    return "Rank" + std::to_string(rank);
}

bool ValidRank(int32_t rank)
{
    return rank >= 1 && rank <= HIGHSCORE_RANKS;
}

}  // namespace

std::string EncodeScoreEntry(const std::string& name, int32_t score, int32_t game_id)
{
    std::vector<uint8_t> b(kScoreBytes);
    const uint32_t s = uint32_t(score);
    for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(s >> (8 * i));
    b.insert(b.end(), name.begin(), name.begin() + std::min(name.size(), kLongestName));
    std::string text;
    for (size_t k = 1; k <= b.size(); ++k) {
        const uint8_t v = Shift(int64_t(b[k - 1]) + int64_t(k) + game_id);
        text += char('A' + (v >> 4));
        text += char('A' + (v & 15));
    }
    return text;
}

void DecodeScoreEntry(const std::string& text, int32_t game_id, std::string& name, int32_t& score)
{
    std::vector<uint8_t> b;
    for (size_t i = 0; i + 1 < text.size() && b.size() < 256; i += 2) {
        const int64_t v = (int64_t(uint8_t(text[i])) - 65) * 16 + (int64_t(uint8_t(text[i + 1])) - 65);
        b.push_back(Shift(v - int64_t(b.size() + 1) - game_id));
    }
    uint32_t s = 0;
    for (size_t i = 0; i < 4 && i < b.size(); ++i) s |= uint32_t(b[i]) << (8 * i);
    score = int32_t(s);
    name.assign(b.begin() + std::min(b.size(), kScoreBytes), b.end());
}

void ReadScoreEntry(int32_t rank, std::string& name, int32_t& score)
{
    name = g_HighscoreSettings.nobody;
    score = 0;
    if (!ValidRank(rank) || !RegistryKeyExists(ERegistryRoot::CurrentUser, TableKey())) return;
    std::string text;
    if (RegistryReadString(ERegistryRoot::CurrentUser, TableKey(), ValueName(rank), text))
        DecodeScoreEntry(text, g_WorldVariables.game_id, name, score);
}

std::string ScoreEntryName(int32_t rank)
{
    std::string name;
    int32_t score;
    ReadScoreEntry(rank, name, score);
    return name;
}

int32_t ScoreEntryScore(int32_t rank)
{
    std::string name;
    int32_t score;
    ReadScoreEntry(rank, name, score);
    return score;
}

void WriteScoreEntry(int32_t rank, const std::string& name, int32_t score)
{
    if (!ValidRank(rank)) return;
    RegistryWriteString(ERegistryRoot::CurrentUser, TableKey(), ValueName(rank),
                        EncodeScoreEntry(name, score, g_WorldVariables.game_id));
}

void ClearScoreTable()
{
    for (int32_t r = 1; r <= HIGHSCORE_RANKS; ++r) WriteScoreEntry(r, g_HighscoreSettings.nobody, 0);
}

int32_t AddScoreEntry(const std::string& name, int32_t score)
{
    for (int32_t r = 1; r <= HIGHSCORE_RANKS; ++r) {
        if (score <= ScoreEntryScore(r)) continue;
        for (int32_t j = HIGHSCORE_RANKS - 1; j >= r; --j) {
            std::string moved;
            int32_t moved_score;
            ReadScoreEntry(j, moved, moved_score);
            WriteScoreEntry(j + 1, moved, moved_score);
        }
        WriteScoreEntry(r, name, score);
        return r;
    }
    return -1;
}

// ---- Functions ------------------------------------------------------------------------------

namespace {

void F_SetBackground(CInstance*, CInstance*, int, RValue&, RValue* args)
{
    g_HighscoreSettings.background = ValueToInt(args[0]);
}

void F_SetBorder(CInstance*, CInstance*, int, RValue&, RValue* args)
{
    g_HighscoreSettings.border = args[0].real >= 0.5;
}

void F_SetFont(CInstance*, CInstance*, int, RValue&, RValue* args)
{
    RHighscoreSettings& h = g_HighscoreSettings;
    h.font_name = ArgText(args[0]);
    h.font_size = ValueToInt(args[1]);
    const int32_t style = ValueToInt(args[2]);
    if (style >= 0 && style <= 3) h.bold = style & 1, h.italic = style & 2;
}

void F_SetStrings(CInstance*, CInstance*, int, RValue&, RValue* args)
{
    g_HighscoreSettings.caption = ArgText(args[0]);
    g_HighscoreSettings.nobody = ArgText(args[1]);
    g_HighscoreSettings.escape = ArgText(args[2]);
}

void F_SetColors(CInstance*, CInstance*, int, RValue&, RValue* args)
{
    g_HighscoreSettings.back_colour = ValueToInt(args[0]);
    g_HighscoreSettings.new_colour = ValueToInt(args[1]);
    g_HighscoreSettings.other_colour = ValueToInt(args[2]);
}

void F_Clear(CInstance*, CInstance*, int, RValue&, RValue*)
{
    ClearScoreTable();
}

void F_Add(CInstance*, CInstance*, int, RValue&, RValue* args)
{
    AddScoreEntry(ArgText(args[0]), ValueToInt(args[1]));
}

void F_Value(CInstance*, CInstance*, int, RValue& result, RValue* args)
{
    result.SetReal(ScoreEntryScore(ValueToInt(args[0])));
}

void F_Name(CInstance*, CInstance*, int, RValue& result, RValue* args)
{
    result = RValue(ScoreEntryName(ValueToInt(args[0])));
}

// Show table: a score that makes the table goes in with an empty name, and
// the name typed in the window replaces it (an empty one when the player
// closed the window without typing).
void ShowScoreTable(int32_t score)
{
    const int32_t new_rank = AddScoreEntry("", score);
    std::vector<RScoreRow> rows;
    for (int32_t rank = 1; rank <= HIGHSCORE_RANKS; ++rank)
        rows.push_back({ScoreEntryName(rank), ScoreEntryScore(rank)});
    const std::string name = ShowScoreDialog(g_HighscoreSettings.caption, rows, new_rank);
    if (new_rank > 0) WriteScoreEntry(new_rank, name, ScoreEntryScore(new_rank));
    IoClear();
}

BUILTIN(F_Show)
{
    ShowScoreTable(ValueToInt(args[0]));
}

BUILTIN(F_ShowExt)
{
    RHighscoreSettings& s = g_HighscoreSettings;
    s.background = ValueToInt(args[1]);
    s.border = args[2].real >= 0.5;
    s.new_colour = ValueToInt(args[3]);
    s.other_colour = ValueToInt(args[4]);
    s.font_name = ArgText(args[5]);
    s.font_size = ValueToInt(args[6]);
    ShowScoreTable(ValueToInt(args[0]));
}

BUILTIN(F_AddCurrent)
{
    const int32_t score = g_Score.score;
    if (score <= ScoreEntryScore(HIGHSCORE_RANKS)) return;
    const std::string name = ShowInputBox(
        "string", "You reached a place in the highscore table.\rPlease provide your name.", "player");
    AddScoreEntry(name, score);
    IoClear();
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

void F_DrawHighscore(CInstance* self, CInstance* other, int, RValue&, RValue* args)
{
    const int32_t w = ValueToInt(RValue(args[2].real - args[0].real));
    const int32_t h = ValueToInt(RValue((args[3].real - args[1].real) / 10));
    const double x = ValueToInt(args[0]), y0 = ValueToInt(args[1]);
    for (int32_t rank = 1; rank <= HIGHSCORE_RANKS; ++rank) {
        std::string name;
        int32_t score;
        ReadScoreEntry(rank, name, score);
        const double y = y0 + double(rank - 1) * h;
        const std::string text = std::to_string(score);
        RValue ignored, width;
        CallText("draw_text_ext", self, other,
                 {RValue(x), RValue(y), RValue(name), RValue(-1.0), RValue(-1.0)}, ignored);
        CallText("string_width", self, other, {RValue(text)}, width);
        CallText("draw_text_ext", self, other,
                 {RValue(x + w - width.real), RValue(y), RValue(text), RValue(-1.0), RValue(-1.0)}, ignored);
    }
}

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
