#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The error window: the error text with Abort and (when allowed) Ignore.
// True when the game is to be aborted. A scripted run writes the text on
// standard error as before and answers Ignore, unless the next answer is
// "[error] abort" or "[error] ignore".
bool ShowErrorDialog(const std::string& text, bool allow_ignore);

// The highscore table window: the ten rows ("name", score), how the table
// looks and the rank whose name the player types (below 1: none). The name
// typed, "" when none was.
struct RScoreRow {
    std::string name;
    int32_t score;
};
struct RScoreLook {
    std::string caption = "Top Ten Players";
    int32_t background = -1;  // a background resource stretched over the window; -1: none
    bool border = true;       // a dialog border with the caption, else none
    int32_t back_colour = 15793151, new_colour = 255, other_colour = 0;  // 0x00BBGGRR
    std::string font_name = "Times New Roman";
    int32_t font_size = 12;
    bool bold = false, italic = false;
    std::string escape = "press <Escape> to close";
};
std::string ShowScoreDialog(const RScoreLook& look, const std::vector<RScoreRow>& rows, int32_t new_rank);
