// What an author sees from the command line when a game has errors: exit statuses,
// each error shown once, the file and line of the code, and pack refusing bad code.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Platform_Image.h"

namespace fs = std::filesystem;

namespace {

struct RRun {
    int status;
    std::string out, err;
};

class CommandErrors : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_dir =
            fs::temp_directory_path() /
            ("orvana_errors_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A project of one object whose step event runs `step` (objects/step.osc), in a
    // room of its own; `more` is added to game.toml.
    std::string Project(const std::string& step, const std::string& more = "")
    {
        const fs::path dir = m_dir / "game";
        fs::create_directories(dir / "objects");
        std::ofstream(dir / "game.toml")
            << "format = 1\n[game]\nid = 7\n"
            << more
            << "[[object]]\nname = \"obj_a\"\n[[object.event]]\ntype = \"step\"\n"
               "[[object.event.action]]\ncode = \"objects/step.osc\"\n"
               "[[room]]\nname = \"rm\"\n[[room.instance]]\nobject = \"obj_a\"\n";
        std::ofstream(dir / "objects/step.osc") << step;
        return dir.string();
    }

    RRun Orvana(const std::string& args)
    {
        const std::string out = (m_dir / "stdout").string(), err = (m_dir / "stderr").string();
        const int raw = std::system(
            ("cd '" + m_dir.string() + "' && " + ORVANA_BINARY + " " + args + " >" + out + " 2>" + err)
                .c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    }

    static std::string Slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    fs::path m_dir;
};

const char* const kRun = "run --headless --fast --steps 3 ";
const char* const kBadStep = "show_debug_message(\"step\");\nx = no_such_variable;\n";

// The exit status tells a clean run from one with errors, by the documented rule.
TEST_F(CommandErrors, ExitStatusFollowsTheRule)
{
    struct {
        const char* what;
        std::string step, settings, options;
        int status;
        const char* err;  // a part of standard error, or ""
    } cases[] = {
        {"clean", "x = 1;\n", "", "", 0, ""},
        {"clean under --strict", "x = 1;\n", "", "--strict ", 0, ""},
        {"an error the game goes on after", kBadStep, "", "", 0, ""},
        {"the same under --strict", kBadStep, "", "--strict ", 1,
         "orvana: 3 errors were reported (--strict)"},
        {"abort_on_error", kBadStep, "[settings]\nabort_on_error = true\n", "", 1,
         "orvana: the game was ended by a fatal error"},
        {"screenshot of a step never reached", "x = 1;\n", "", "--screenshot 9:shot.png ", 1,
         "the game ended before step 9 was shown"},
        {"screenshot that cannot be written", "x = 1;\n", "", "--screenshot 1:no/such/folder/shot.png ", 1,
         "cannot save the screenshot"},
    };
    for (const auto& c : cases) {
        const std::string project = Project(c.step, c.settings);
        const RRun run = Orvana(kRun + c.options + project);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.what << "\n" << run.err;
    }
}

// Under --log an error shows once, on standard output, and names the .osc file and
// the line of the code.
TEST_F(CommandErrors, LoggedErrorShowsOnceWithItsFileAndLine)
{
    const std::string project = Project(kBadStep);
    const RRun run = Orvana(std::string(kRun) + "--steps 1 --log " + project);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.out + run.err, "Unknown variable no_such_variable"), 1u) << run.out << run.err;
    EXPECT_NE(run.out.find("at " + project + "/objects/step.osc:2\n"), std::string::npos) << run.out;
}

// pack compiles the code and refuses what does not compile, unless told otherwise.
TEST_F(CommandErrors, PackRefusesCodeThatDoesNotCompile)
{
    const std::string project = Project("x = = 1;\n");
    RRun run = Orvana("pack -q " + project + " -o game.out");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(project + "/objects/step.osc:1:5: object obj_a, Step Event, action 1:"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("was not written"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(m_dir / "game.out"));

    run = Orvana("pack -q --allow-errors " + project + " -o game.out");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(m_dir / "game.out"));
}

// Slips on the command line get a suggestion; --version answers.
TEST_F(CommandErrors, SlipsGetASuggestion)
{
    struct {
        const char* args;
        int status;
        const char* part;
    } cases[] = {
        {"rnu x", 2, "unknown command 'rnu' (did you mean `run`?)"},
        {"chekc x", 2, "unknown command 'chekc' (did you mean `check`?)"},
        {"run --stirct x", 2, "unknown option '--stirct' (did you mean `--strict`?)"},
        {"frobnicate", 2, "unknown command 'frobnicate' (see"},
    };
    for (const auto& c : cases) {
        const RRun run = Orvana(c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_NE(run.err.find(c.part), std::string::npos) << c.args << ": " << run.err;
    }
    const RRun version = Orvana("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("orvana ", 0), 0u) << version.out;
}

// Game texts are Windows-1252; what a game run prints reaches the terminal as UTF-8,
// debug messages and error texts alike.
TEST_F(CommandErrors, GameTextReachesTheTerminalAsUtf8)
{
    // The .osc file is UTF-8, so its "é" is one byte in the game and in the error's code line.
    const std::string project =
        Project("show_debug_message(chr(252) + chr(128));\ny = 1;\nx = \"\xC3\xA9\" + y;\n");
    const RRun run = Orvana(std::string(kRun) + "--steps 1 --log " + project);
    EXPECT_EQ(run.out.substr(0, 6), "\xC3\xBC\xE2\x82\xAC\n") << run.out;
    EXPECT_NE(run.out.find("x = \"\xC3\xA9\" + y;"), std::string::npos) << run.out;
}

void WritePicture(const fs::path& path, int width, int height, uint32_t colour, int odd_x = -1,
                  uint32_t odd = 0)
{
    RPixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height), colour);
    if (odd_x >= 0) image.pixels[size_t(odd_x)] = odd;
    ASSERT_TRUE(WriteWholeFile(path.string(), EncodePng(image)));
}

// `orvana test` plays each case and reports the ones that fail, with why.
TEST_F(CommandErrors, TestCommandReportsEachFailingCase)
{
    const fs::path project = Project("show_debug_message(\"step\");\n");
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((project / file).parent_path());
        std::ofstream(project / file) << text;
    };
    write("tests/a_good/steps", "2\n");
    write("tests/a_good/expected.txt", "step\nstep\n");
    write("tests/b_output/steps", "2\n");
    write("tests/b_output/expected.txt", "step\nnope\n");
    write("tests/c_status/status", "1\n");
    write("tests/d_frame/steps", "1\n");
    fs::create_directories(project / "tests/d_frame/screens");
    WritePicture(project / "tests/d_frame/screens/1.png", 640, 480, 0xFF0000FFu);

    const RRun run = Orvana("test " + project.string());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out.find("FAIL a_good"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("FAIL b_output:\n    standard output differs from expected.txt, line 2: expected "
                           "\"nope\", got \"step\""),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("FAIL c_status:\n    the run ended with status 0, not 1"), std::string::npos)
        << run.out;
    EXPECT_NE(
        run.out.find("FAIL d_frame:\n    the frame after step 1 differs from screens/1.png: 307200 pixels"),
        std::string::npos)
        << run.out;
    EXPECT_TRUE(fs::exists(m_dir / "test-failures/d_frame/1.diff.png"));
    EXPECT_NE(run.out.find("1 passed, 3 failed\n"), std::string::npos) << run.out;
}

// `orvana compare`: within the tolerance the pictures match; beyond it they do not
// and the differences are drawn.
TEST_F(CommandErrors, CompareHonoursTheTolerance)
{
    WritePicture(m_dir / "a.png", 4, 3, 0xFF808080u);
    WritePicture(m_dir / "near.png", 4, 3, 0xFF808080u, 2, 0xFF888080u);  // one channel 8 away
    WritePicture(m_dir / "far.png", 4, 3, 0xFF808080u, 2, 0xFF898080u);   // 9 away
    WritePicture(m_dir / "wide.png", 5, 3, 0xFF808080u);
    struct {
        const char* args;
        int status;
        const char* out;
    } cases[] = {
        {"compare a.png near.png", 0, ""},
        {"compare a.png far.png --diff d.png", 1,
         "1 pixels differ by more than 8 (at most 9), the first at (2, 0); differences marked in d.png\n"},
        {"compare a.png far.png --tolerance 9", 0, ""},
        {"compare a.png wide.png", 1, "size differs: expected 4x3, got 5x3\n"},
        {"compare a.png missing.png", 2, ""},
    };
    for (const auto& c : cases) {
        const RRun run = Orvana(c.args);
        EXPECT_EQ(run.status, c.status) << c.args << run.err;
        EXPECT_EQ(run.out, c.out) << c.args;
    }
    EXPECT_TRUE(fs::exists(m_dir / "d.png"));
}

}  // namespace
