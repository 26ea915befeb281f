#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The error window: the error text with Abort and (when allowed) Ignore.
// True when the game is to be aborted. A scripted run writes the text on
// standard error as before and answers Ignore, unless the next answer is
// "[error] abort" or "[error] ignore".
bool ShowErrorDialog(const std::string& text, bool allow_ignore);

// The highscore table window: the ten rows ("name", score), the caption and
// the rank whose name the player types (below 1: none). The name typed, ""
// when none was.
struct RScoreRow {
    std::string name;
    int32_t score;
};
std::string ShowScoreDialog(const std::string& caption, const std::vector<RScoreRow>& rows, int32_t new_rank);
