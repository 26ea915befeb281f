/*
 * Checks start-up progress from two sides: Prepare, run headless on empty game data, must hand
 * each stage's percent and text to the installed sink in a fixed order, and ProgressLine must draw
 * a 30-cell bar followed by the percent and the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Runner_Main.h"
#include "runner/Runner_Progress.h"

namespace {

TEST(ShellPrepare, EveryStageReportsItsProgressInOrderEvenWhenSkipped)
{
    std::vector<std::pair<int, std::string>> seen;
    SetProgressSink([&](int percent, const std::string& text) { seen.emplace_back(percent, text); });
    // Empty data gives every stage nothing to do, yet each stage must still report.
    GameData() = CGameData{};
    // The graphics stage opens a window: off screen, since tests have no display.
    g_RunOptions.headless = true;
    ASSERT_TRUE(Prepare());
    Finish();
    // Clears the sink before the vector its lambda refers to goes out of scope.
    SetProgressSink({});

    const std::vector<std::pair<int, std::string>> expected = {
        {50, "Extracting included files"}, {55, "Preparing extension pacakges"},
        {60, "Preparing constants"},       {61, "Preparing triggers"},
        {62, "Compiling scripts"},         {70, "Compiling time line actions"},
        {72, "Compiling object actions"},  {80, "Preparing sounds"},
        {90, "Preparing graphics"},        {100, "Ready"},
    };
    EXPECT_EQ(seen, expected);
}

TEST(ShellPrepare, TheTerminalLineShowsPercentAndText)
{
    // Fifty percent fills 15 of the 30 cells; -5 and 250 are held to 0 and 100 in both the bar and
    // the number.
    struct Case {
        int percent;
        const char* text;
        const char* line;
    } cases[] = {
        {0, "Loading", "[..............................]   0% Loading"},
        {50, "Extracting included files", "[###############...............]  50% Extracting included files"},
        {100, "Ready", "[##############################] 100% Ready"},
        {-5, "", "[..............................]   0% "},
        {250, "x", "[##############################] 100% x"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressLine(c.percent, c.text), c.line) << c.percent;
}

}  // namespace
