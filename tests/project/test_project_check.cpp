/*
 * Tests the check that compiles all of a game's code without running it. ReadProject, given an
 * RCodePlaces, records where each piece of code lives, and CheckGame compiles the game and returns
 * RCheckProblem entries with file, line, column, resource and error text. FormatCheckProblem
 * renders each entry with a caret under the failing character. FaultyProject supplies in-memory
 * files with seven faults; the tests check each report in order, that fixing them leaves none, and
 * that package code is checked. A subprocess test runs the check command on a folder, a packed
 * game, a clean example and an unreadable project.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "project/Project_Check.h"
#include "project/Project_Read.h"

namespace fs = std::filesystem;

namespace {

// examples/minimal, found three folders above the test data folder, is expected to check with no
// problems.
const fs::path kExample =
    fs::path(ORVANA_TEST_DATA).parent_path().parent_path().parent_path() / "examples" / "minimal";

// A project with one fault in each kind of code the runner compiles at start-up, and
// code around them that is fine.
RProjectFiles FaultyProject()
{
    return {
        {"game.toml",
         "[[constant]]\nname = \"MAX\"\nvalue = \"10\"\n"                       // 1-3
         "[[constant]]\nname = \"BAD\"\nvalue = \"MAX *\"\n"                    // 4-6
         "[[trigger]]\nname = \"tr_ok\"\n"                                      // 7-8
         "[[script]]\nname = \"scr_ok\"\n"                                      // 9-10
         "[[script]]\nname = \"scr_bad\"\n"                                     // 11-12
         "[[object]]\nname = \"obj_ball\"\n"                                    // 13-14
         "[[object.event]]\ntype = \"create\"\n"                                // 15-16
         "[[object.event.action]]\ncode = \"objects/obj_ball/create_0.osc\"\n"  // 17-18
         "[[object.event]]\ntype = \"step\"\n"                                  // 19-20
         "[[object.event.action]]\ncode = \"objects/obj_ball/step_0.osc\"\n"    // 21-22
         "[[object.event.action]]\nkind = 0\nexecution = 1\nfunction = \"scr_ok\"\n"
         "argument_count = 2\nargument_kinds = [0, 0]\narguments = [\"MAX +\", \"0\"]\n"  // 23-29
         "[[object.event.action]]\nkind = 0\nexecution = 1\nfunction = \"no_such_action\"\n"
         "argument_count = 0\n"  // 30-34
         "[[object.event]]\ntype = \"trigger\"\n"
         "[[object.event.action]]\ncode = \"objects/obj_ball/trigger_0.osc\"\n"
         "[[room]]\nname = \"rm\"\ncreation_code = \"rooms/rm.osc\"\n"
         "[[room.instance]]\nobject = \"obj_ball\"\nid = 100001\n"
         "creation_code = \"rooms/rm/instance_0.osc\"\n"},
        {"triggers/tr_ok.osc", "return MAX > 3"},
        {"scripts/scr_ok.osc", "return argument0 * MAX"},
        {"scripts/scr_bad.osc", "var a;\r\na = (1 + ;\r\nreturn a"},
        {"objects/obj_ball/create_0.osc", "speed = scr_ok(2)"},
        {"objects/obj_ball/step_0.osc", "x += 1\ny = = 2\n"},
        {"objects/obj_ball/trigger_0.osc", "with (other) {"},
        {"rooms/rm.osc", "global.level = 1"},
        {"rooms/rm/instance_0.osc", "if (x {"},
    };
}

TEST(Check, EveryFaultIsReportedWithItsFileResourceAndLine)
{
    const RProjectFiles files = FaultyProject();
    CGameData game;
    RCodePlaces places;
    std::string error;
    ASSERT_TRUE(ReadProject(CMemorySource(files), game, error, {}, &places)) << error;
    // Passing places lets each problem name its file and line; without them the fields come from
    // the game alone.
    const std::vector<RCheckProblem> problems = CheckGame(game, "game", places);
    // The order expected is constants, scripts, each object event's actions, then instance
    // creation code. Only the start of each text is compared, because the rest repeats the code
    // with a caret.
    struct RExpect {
        const char* file;
        uint32_t line;
        const char* resource;
        const char* text_start;
    } expected[] = {
        {"game.toml", 4, "constant BAD",
         "Value for constant BAD  is not valid.\nError in expression:MAX *\n"},
        {"scripts/scr_bad.osc", 2, "script scr_bad",
         "COMPILATION ERROR in Script: scr_bad\nError in code at line 2:\n"},
        {"objects/obj_ball/step_0.osc", 2, "object obj_ball, Step Event, action 1",
         "COMPILATION ERROR in code action\nError in code at line 2:\n"},
        {"game.toml", 23, "object obj_ball, Step Event, action 2",
         "COMPILATION ERROR in argument 0\nError in expression:MAX +\n"},
        {"game.toml", 30, "object obj_ball, Step Event, action 3",
         "Failed to locate action function no_such_action"},
        {"objects/obj_ball/trigger_0.osc", 1, "object obj_ball, Trigger Event: tr_ok, action 1",
         "COMPILATION ERROR in code action\n"},
        {"rooms/rm/instance_0.osc", 1, "room rm, instance 100001",
         "COMPILATION ERROR in creation code for instance 100001 in room rm\nError in code at line 1:\n"},
    };
    ASSERT_EQ(problems.size(), std::size(expected));
    for (size_t i = 0; i < problems.size(); ++i) {
        const RCheckProblem& p = problems[i];
        // Shows the whole formatted problem when any of its fields fails.
        SCOPED_TRACE(FormatCheckProblem(p));
        EXPECT_EQ(p.file, expected[i].file);
        EXPECT_EQ(p.line, expected[i].line);
        EXPECT_EQ(p.resource, expected[i].resource);
        EXPECT_EQ(p.text.substr(0, std::string(expected[i].text_start).size()), expected[i].text_start);
    }
    // Worked example: in "y = = 2" the second '=' is character 5, so the header says :2:5. The
    // code is indented seven spaces and the caret four more, eleven spaces in all, and every text
    // line gets four spaces in front.
    EXPECT_EQ(FormatCheckProblem(problems[2]),
              "objects/obj_ball/step_0.osc:2:5: object obj_ball, Step Event, action 1:\n"
              "    COMPILATION ERROR in code action\n"
              "    Error in code at line 2:\n"
              "       y = = 2\n"
              "           ^\n"
              "    at position 5: Unexpected symbol in expression.\n");
}

TEST(Check, GameWithoutFaultsHasNoProblems)
{
    // Each replace fixes one fault in place; the lengths 5 and 14 are those of "MAX *", "MAX +"
    // and "no_such_action".
    RProjectFiles files = FaultyProject();
    files["game.toml"].replace(files["game.toml"].find("MAX *"), 5, "MAX*2");
    files["game.toml"].replace(files["game.toml"].find("MAX +"), 5, "MAX+1");
    files["scripts/scr_bad.osc"] = "var a;\r\na = (1 + 2);\r\nreturn a";
    files["objects/obj_ball/step_0.osc"] = "x += 1\ny = 2\n";
    files["objects/obj_ball/trigger_0.osc"] = "with (other) {}";
    files["rooms/rm/instance_0.osc"] = "if (x) {}";
    files["game.toml"].replace(files["game.toml"].find("no_such_action"), 14, "scr_ok");
    CGameData game;
    std::string error;
    ASSERT_TRUE(ReadProject(CMemorySource(files), game, error)) << error;
    const std::vector<RCheckProblem> problems = CheckGame(game, "game");
    // Each problem is its own failure, so all of them are printed, not just a count.
    for (const RCheckProblem& p : problems) ADD_FAILURE() << FormatCheckProblem(p);
}

TEST(Check, PackageFunctionsAndConstantsAreKnownAndTheirCodeChecked)
{
    // A package with a GML file defining pack_twice and PACK_MAX and a second file declaring
    // native_fn; the script uses all three, so they must be known to the check.
    const std::string toml =
        "[[package]]\nname = \"Pack\"\n[[package.file]]\nname = \"code.gml\"\nkind = 2\n"
        "file = \"extensions/code.gml\"\n"
        "[[package.file.function]]\nname = \"pack_twice\"\nid = 1\nargument_count = 1\n"
        "[[package.file.constant]]\nname = \"PACK_MAX\"\nvalue = \"4\"\n"
        "[[package.file]]\nname = \"native.dll\"\nkind = 1\nfile = \"extensions/native.dll\"\n"
        "[[package.file.function]]\nname = \"native_fn\"\nid = 2\nargument_count = 0\n"
        "[[script]]\nname = \"scr_use\"\n[[room]]\nname = \"rm\"\n";
    struct Case {
        const char* section;
        size_t problems;
    } cases[] = {
        // The package's own code is checked too; broken, it hides its functions from the script.
        {"#define pack_twice\r\nreturn argument0 *", 2},
        {"#define pack_twice\r\nreturn argument0 * 2", 0},
    };
    for (const Case& c : cases) {
        const RProjectFiles files = {{"game.toml", toml},
                                     {"extensions/code.gml", c.section},
                                     {"extensions/native.dll", "MZ"},
                                     {"scripts/scr_use.osc", "return pack_twice(PACK_MAX) + native_fn()"}};
        CGameData game;
        std::string error;
        ASSERT_TRUE(ReadProject(CMemorySource(files), game, error)) << error;
        const std::vector<RCheckProblem> problems = CheckGame(game, "game");
        std::string all;
        for (const RCheckProblem& p : problems) all += FormatCheckProblem(p) + "\n";
        ASSERT_EQ(problems.size(), c.problems) << all;
        // The package is named only in the broken case.
        if (c.problems) {
            EXPECT_NE(all.find("COMPILATION ERROR in extension package Pack"), std::string::npos) << all;
        }
    }
}

struct RRun {
    int status;
    std::string out;
};

// Runs the binary through the shell with standard output in a file under dir and standard error
// discarded, so dir must already exist. If the process did not exit normally, the status is -1.
RRun Orvana(const std::string& args, const fs::path& dir)
{
    const std::string out = (dir / "stdout").string();
    const int raw =
        std::system((std::string(ORVANA_BINARY) + " " + args + " >" + out + " 2>/dev/null").c_str());
    std::ifstream in(out, std::ios::binary);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

TEST(Check, CommandReportsOnStandardOutputAndFailsOnlyWithProblems)
{
    const fs::path dir = fs::temp_directory_path() / ("orvana_check_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path project = dir / "faulty";
    // Writes each in-memory file to disk in binary, so CR LF line ends stay as they are.
    for (const auto& [path, bytes] : FaultyProject()) {
        fs::create_directories((project / path).parent_path());
        std::ofstream(project / path, std::ios::binary) << bytes;
    }
    RRun run = Orvana("check " + project.string(), dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find((project / "objects/obj_ball/step_0.osc").string() +
                           ":2:5: object obj_ball, Step Event, action 1:\n"),
              std::string::npos)
        << run.out;
    // Seven problems, one for each entry expected in the first test.
    EXPECT_NE(run.out.find("check: 7 problems\n"), std::string::npos) << run.out;
    // A game file is checked the same way.
    ASSERT_EQ(
        Orvana("pack -q --allow-errors " + project.string() + " -o " + (dir / "game").string(), dir).status,
        0);
    run = Orvana("check " + (dir / "game").string(), dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find((dir / "game").string() + ": object obj_ball, Step Event, action 1:\n"),
              std::string::npos)
        << run.out;
    // A clean project prints exactly one line and exits 0.
    run = Orvana("check " + kExample.string(), dir);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "check: no problems\n");
    // A path that does not exist gives status 2, apart from the 1 that means problems.
    EXPECT_EQ(Orvana("check " + (dir / "nothing").string(), dir).status, 2);
    // A project that does not read is one problem, told as pack tells it.
    std::ofstream(project / "game.toml", std::ios::trunc) << "[game\n";
    run = Orvana("check " + project.string(), dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.substr(0, (project / "game.toml:1:6: ").string().size()),
              (project / "game.toml:1:6: ").string());
    EXPECT_NE(run.out.find("\ncheck: 1 problem\n"), std::string::npos) << run.out;
    fs::remove_all(dir);
}

}  // namespace

// The caret stands under the character the error names, tabs of the code copied; the
// first line gives FILE:LINE:COLUMN for editors when the code is a file of its own.
TEST(Check, CaretStandsUnderTheNamedCharacter)
{
    // First case: in "\tx = = 1" the tab is column 1 and the second '=' is column 6, so the caret
    // line copies the tab and then adds four spaces. Second case: column 4 is one past "x =", so
    // the caret goes after its last character. Third case: column 0 leaves the column out of the
    // header and adds no caret, and the text lines are only indented.
    struct {
        const char* what;
        RCheckProblem problem;
        const char* formatted;
    } cases[] = {
        {"tab before the error",
         {"a.osc", 3, 6, "script s",
          "Error in code at line 3:\n   \tx = = 1\n     ^\nat position 6: Unexpected"},
         "a.osc:3:6: script s:\n    Error in code at line 3:\n       \tx = = 1\n       \t    ^\n"
         "    at position 6: Unexpected\n"},
        {"just past the end of the line",
         {"a.osc", 1, 4, "script s",
          "Error in code at line 1:\n   x =\n    ^\nat position 4: Unexpected end"},
         "a.osc:1:4: script s:\n    Error in code at line 1:\n       x =\n          ^\n"
         "    at position 4: Unexpected end\n"},
        {"code inside game.toml: no column",
         {"game.toml", 23, 0, "object o", "Error in expression:MAX +\n position 5: Unexpected"},
         "game.toml:23: object o:\n    Error in expression:MAX +\n     position 5: Unexpected\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatCheckProblem(c.problem), c.formatted) << c.what;
}
