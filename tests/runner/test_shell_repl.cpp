// `orvana eval` with expressions and standard input, and `orvana repl` fed
// through a pipe, end to end through the orvana program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/shell_support.h"

namespace fs = std::filesystem;

namespace {

struct RResult {
    int status = -1;
    std::string out, err;
};

class ShellReplTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / (std::string("orvana_repl_") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Runs orvana with `words`, `input` on standard input (a file, not a terminal).
    RResult Orvana(const std::vector<std::string>& words, const std::string& input = "")
    {
        std::ofstream(root / "in.txt", std::ios::binary) << input;
        std::string cmd = "cd " + Quote(root.string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + Quote(root.string()) + " " +
                          Quote(ORVANA_BINARY);
        for (const std::string& w : words) cmd += " " + Quote(w);
        cmd += " <in.txt >out.txt 2>err.txt";
        const int raw = std::system(cmd.c_str());
        RResult r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadText(root / "out.txt");
        r.err = ReadText(root / "err.txt");
        return r;
    }
    void Write(const fs::path& p, const std::string& text)
    {
        fs::create_directories((root / p).parent_path());
        std::ofstream(root / p, std::ios::binary) << text;
    }

    fs::path root;
};

TEST_F(ShellReplTest, EvalPrintsTheValueOfWhatIsOnlyAnExpression)
{
    struct Case {
        const char* code;
        const char* out;
        int status;
    } cases[] = {
        {"1 + 2", "3\n", 0},
        {"x = 3; y = 4; show_debug_message(x * y)", "12\n", 0},  // statements print only what they show
        {"0.1 + 0.2;", "0.30000000000000004\n", 0},              // every digit that tells the number apart
        {"10 / 4", "2.5\n", 0},
        {"\"ab\" + 'c'", "\"abc\"\n", 0},
        {"'say \"hi\"'", "'say \"hi\"'\n", 0},
        {"string_length('abc')", "", 0},       // a lone call is a statement
        {"= string_length('abc')", "3\n", 0},  // unless its value is asked for
        {"=1<2", "1\n", 0},
        {"nothing_here + 1", "", 1},  // an expression's run-time error
        {"1 +", "", 1},               // neither statements nor an expression
        {"= x = ", "", 1},
    };
    for (const Case& c : cases) {
        RResult r = Orvana({"eval", c.code});
        EXPECT_EQ(r.out, c.out) << c.code;
        EXPECT_EQ(r.status, c.status) << c.code << "\n" << r.err;
        EXPECT_EQ(r.err.empty(), c.status == 0) << c.code << "\n" << r.err;
    }
}

TEST_F(ShellReplTest, EvalReadsItsProgramFromStandardInput)
{
    RResult r = Orvana({"eval", "-f", "-"}, "a = 2;\nrepeat (3) a *= 2;\nshow_debug_message(a);\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "16\n");
    r = Orvana({"eval", "-f", "-"}, "a * 3 + 1");  // an expression from standard input too
    EXPECT_NE(r.err.find("Unknown variable a"), std::string::npos) << r.err;
    r = Orvana({"eval", "-f", "-"}, "7 * 6");
    EXPECT_EQ(r.out, "42\n");
}

TEST_F(ShellReplTest, AReplSessionKeepsItsStateAndGoesOnAfterErrors)
{
    const std::string input =
        "x = 5\n"
        "x * 2\n"
        "if (x > 1) {\n"  // a brace left open reads on
        "  show_debug_message('big ' + string(x))\n"
        "}\n"
        "oops +\n"  // an error is shown and the session goes on
        ":step 1\n"
        "global.total = x + 1\n"
        ":bogus\n"
        "show_error('stop here', true)\n"  // even after a fatal error
        "later + 1\n"                      // errors are still shown

        "= global.total\n"
        ":quit\n"
        "show_debug_message('never')\n";
    RResult r = Orvana({"repl"}, input);
    EXPECT_EQ(r.status, 0) << r.err;
    // No prompt when the input is not a terminal.
    EXPECT_EQ(r.out, "10\nbig 5\n6\n");
    EXPECT_NE(r.err.find("oops"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("unknown command ':bogus'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no game to step"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("stop here"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Unknown variable later"), std::string::npos) << r.err;
    // A piped session keeps no history of its own.
    EXPECT_FALSE(fs::exists(root / ".local" / "state" / "orvana" / "history"));
}

TEST_F(ShellReplTest, AReplOnAProjectStartsItsGameAndStepsWhenAsked)
{
    Write("project/game.toml",
          "format = 1\n"
          "[[script]]\nname = \"scr_twice\"\n"
          "[[object]]\nname = \"obj_counter\"\n"
          "[[object.event]]\ntype = \"create\"\n[[object.event.action]]\ncode = \"create.osc\"\n"
          "[[object.event]]\ntype = \"step\"\n[[object.event.action]]\ncode = \"step.osc\"\n"
          "[[room]]\nname = \"rm\"\n[[room.instance]]\nobject = \"obj_counter\"\nx = 0\ny = 0\n");
    Write("project/scripts/scr_twice.osc", "return argument0 * 2;\n");
    Write("project/create.osc", "ticks = 0; show_debug_message('created');\n");
    Write("project/step.osc", "ticks += 1; if (ticks == 3) game_end();\n");
    const std::string input =
        "= obj_counter.ticks\n"
        "= scr_twice(21)\n"  // the project's scripts
        "made = instance_create(0, 0, obj_counter)\n"
        "= instance_number(obj_counter)\n"  // the instance made stays in the room
        ":step 2\n"
        "= obj_counter.ticks\n"
        ":step 5\n"  // the first instance ends the game on its third step
        ":step\n"
        "= nothing_set\n";  // the session goes on after its game
    RResult r = Orvana({"repl", "--project", (root / "project").string()}, input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "created\n0\n42\ncreated\n2\n2\nthe game ended after step 3\n");
    EXPECT_NE(r.err.find("the game has ended"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Unknown variable nothing_set"), std::string::npos) << r.err;
}

}  // namespace
