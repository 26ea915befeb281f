// What an author sees from the command line when a game has errors: exit statuses,
// each error shown once, the file and line of the code, and pack refusing bad code.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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
    EXPECT_NE(run.err.find(project + "/objects/step.osc:1: object obj_a, Step Event, action 1:"),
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

}  // namespace
