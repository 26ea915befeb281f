#include <gtest/gtest.h>

#include "project/Project_Read.h"
#include "project/Project_Values.h"

namespace {

// Values that load but that the runner cannot use, or code that would never run, are
// each one problem, naming the record by its name and the line of its table.
TEST(Values, UnusableValuesAreProblemsNamedByRecord)
{
    struct {
        const char* what;
        std::string toml;             // appended to an object "obj" and before a room "rm"
        std::string room;             // more keys of the room
        std::string resource, start;  // the problem's resource and the start of its text
        uint32_t line;
    } cases[] = {
        {"room without width", "", "width = 0\n", "room rm", "the room is 0 x 480 pixels", 3},
        {"room of negative height", "", "height = -5\n", "room rm", "the room is 640 x -5 pixels", 3},
        {"room of speed 0", "", "speed = 0\n", "room rm", "the room's speed is 0 steps a second", 3},
        {"key code above 255", "[[object.event]]\ntype = \"keypress\"\nnumber = 256\n", "",
         "object obj, keypress event 256", "there is no key 256", 3},
        {"code_text of a code action",
         "[[object.event]]\ntype = \"step\"\n[[object.event.action]]\ncode_text = \"x = 1\"\n", "",
         "object obj, step event 0, action 1", "a code action runs its code from `code`", 5},
    };
    for (const auto& c : cases) {
        const std::string toml =
            "[[object]]\nname = \"obj\"\n" + c.toml + "[[room]]\nname = \"rm\"\n" + c.room;
        CGameData game;
        RCodePlaces places;
        std::string error;
        ASSERT_TRUE(ReadProject(CMemorySource({{"game.toml", toml}}), game, error, {}, &places)) << error;
        const std::vector<RCheckProblem> problems = CheckValues(game, "game.toml", places);
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_EQ(problems[0].resource, c.resource) << c.what;
        EXPECT_EQ(problems[0].text.substr(0, c.start.size()), c.start) << c.what << ": " << problems[0].text;
        EXPECT_EQ(problems[0].file, "game.toml") << c.what;
        EXPECT_EQ(problems[0].line, c.line) << c.what;
    }
}

// What the runner can use passes: the same keys with usable values, a code action with
// its code, and code_text on an action that runs it.
TEST(Values, UsableValuesPass)
{
    const std::string toml =
        "[[object]]\nname = \"obj\"\n"
        "[[object.event]]\ntype = \"keyrelease\"\nnumber = 255\n"
        "[[object.event.action]]\narguments = [\"x = 1\"]\n"
        "[[object.event.action]]\nkind = 0\ncode_text = \"x = 2\"\n"
        "[[room]]\nname = \"rm\"\nwidth = 1\nheight = 1\nspeed = 1\n";
    CGameData game;
    std::string error;
    ASSERT_TRUE(ReadProject(CMemorySource({{"game.toml", toml}}), game, error)) << error;
    EXPECT_TRUE(CheckValues(game, "game.toml").empty());
}

}  // namespace
