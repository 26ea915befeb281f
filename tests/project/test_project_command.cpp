/*
 * Tests the orvana command-line program end to end by running the built binary through the shell.
 * Each test gets a fresh scratch folder, and the program's stdout and stderr are captured into
 * files there and read back. The tests pack the minimal example or a fixture game, unpack the
 * result, and compare files, bytes or loaded games. They also check exit status 2 and the exact
 * one-line messages for bad input, and that failed runs leave no output files behind.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "project/Project_Read.h"
#include "project/Project_Write.h"
#include "project_fixtures.h"
#include "runner/Game_File.h"

namespace fs = std::filesystem;

namespace {

// ORVANA_TEST_DATA is tests/project/data, which need not exist, so the root is found
// by taking names off rather than by walking "..".
const fs::path kExample =
    fs::path(ORVANA_TEST_DATA).parent_path().parent_path().parent_path() / "examples" / "minimal";

// Result of one program run: the exit code, or -1 if the process did not exit normally, plus the
// full text it wrote to stdout and stderr.
struct RRun {
    int status;
    std::string out, err;
};

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, so a run
// that wrote nothing compares equal to "".
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every test works in a folder of its own under the system's temporary folder.
class Command : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The test's name plus the process id keeps folders apart across tests and across
        // concurrent runs of the suite.
        m_dir = fs::temp_directory_path() /
                ("orvana_command_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(::getpid()));
        // Clears anything left by an earlier run that died before TearDown, so each test starts
        // from an empty folder.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the binary with the arguments pasted in unquoted, redirecting both streams into files
    // inside m_dir. Those stdout and stderr files are why later checks of the folder's contents
    // allow names starting with "std".
    RRun Orvana(const std::string& args)
    {
        const std::string out = (m_dir / "stdout").string(), err = (m_dir / "stderr").string();
        const int raw =
            std::system((std::string(ORVANA_BINARY) + " " + args + " >" + out + " 2>" + err).c_str());
        // WEXITSTATUS is meaningful only after a normal exit; a run killed by a signal is reported
        // as -1 so it never matches an expected status.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    }

    // Path of a file or folder inside this test's scratch folder, as a string ready to paste into
    // a command line.
    std::string At(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

// Maps each regular file under dir, keyed by its path relative to dir with '/' separators, to its
// bytes, so two folder trees compare with one ==.
RProjectFiles FilesIn(const fs::path& dir)
{
    RProjectFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).generic_string()] = Slurp(entry.path());
    return files;
}

// EXPECT rather than ASSERT, so a failed load still returns a (default) game and the caller's
// comparison reports the difference; only the first load error is shown.
CGameData Load(const std::string& path)
{
    CGameData game;
    std::vector<std::string> errors;
    EXPECT_TRUE(LoadGameFile(path, EGameImage::Own, game, errors)) << (errors.empty() ? "" : errors[0]);
    return game;
}

TEST_F(Command, MinimalExamplePacksAndUnpacksToTheSameText)
{
    // -v makes pack report its steps; the example has two scripts, hence "(2)".
    const RRun pack = Orvana("pack " + kExample.string() + " -o " + At("minimal") + " -v");
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_NE(pack.out.find("pack: reading scripts (2)"), std::string::npos) << pack.out;
    // Checks the owner-execute bit is set: OR-ing it in changes nothing only if it was already
    // there.
    EXPECT_TRUE(fs::status(At("minimal")).permissions() ==
                (fs::status(At("minimal")).permissions() | fs::perms::owner_exec));
    const RRun unpack = Orvana("unpack " + At("minimal") + " -o " + At("project") + " --quiet");
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    EXPECT_EQ(unpack.out, "");
    // The example's own test cases are no part of the game.
    RProjectFiles example = FilesIn(kExample);
    // rfind with position 0 is a prefix test, dropping every path beginning "tests/".
    std::erase_if(example, [](const auto& file) { return file.first.rfind("tests/", 0) == 0; });
    EXPECT_EQ(FilesIn(At("project")), example);

    // The packed game plays by itself and ends by itself: the room's creation code calls
    // the scripts, an alarm moves it to the last room, whose room start ends the game.
    const RRun play = Orvana("run --headless --fast --log " + At("minimal"));
    // --headless --fast --log runs without a window, at full speed, with the game's messages on
    // stdout, so the exact output below is the whole trace of the play.
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(play.out,
              "counter: counting three steps\n"
              "Hello from a minimal Orvana game\ntwice 21 is 42\n"
              "counter: step 1\ncounter: step 2\n"
              "counter: the alarm rang, on to the next room\n"
              "farewell: the last room, ending the game\n"
              "farewell: game over\n");
}

TEST_F(Command, UnpackThenPackGivesTheSameGame)
{
    const CGameData game = RichGame();
    std::string error;
    // Writes the fixture game straight to a game file, with no project involved, so the unpack
    // below starts from known data.
    ASSERT_TRUE(WriteGameFile(game, ORVANA_BINARY, At("rich"), error)) << error;
    ASSERT_EQ(Orvana("unpack " + At("rich") + " -o " + At("project") + " -q").status, 0);
    // The made-up records do not load in the runner; only their bytes matter here.
    const RRun pack = Orvana("pack " + At("project") + " -o " + At("again") + " -q --allow-errors");
    ASSERT_EQ(pack.status, 0) << pack.err;
    ExpectSameGame(game, Load(At("again")));
}

// The same project gives the same bytes, whenever its files were last touched; --seed
// chooses another scrambling of the same game. Success is one line, or none with -q.
TEST_F(Command, PackIsReproducibleAndQuiet)
{
    fs::copy(kExample, At("project"), fs::copy_options::recursive);
    const RRun first = Orvana("pack " + At("project") + " -o " + At("first"));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "pack: wrote " + At("first") + "\n");
    EXPECT_EQ(first.err, "");

    // Pushes game.toml's modification time back five hours; identical bytes afterwards show that
    // file times do not feed into the output.
    fs::last_write_time(At("project/game.toml"),
                        fs::last_write_time(At("project/game.toml")) - std::chrono::hours(5));
    const RRun second = Orvana("pack " + At("project") + " -o " + At("second") + " -q");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(Slurp(At("first")), Slurp(At("second")));

    ASSERT_EQ(Orvana("pack " + At("project") + " -o " + At("seeded") + " -q --seed 7").status, 0);
    ASSERT_EQ(Orvana("pack " + At("project") + " -o " + At("seeded_again") + " -q --seed=7").status, 0);
    EXPECT_EQ(Slurp(At("seeded")), Slurp(At("seeded_again")));
    // A seed gives different bytes from the default, yet the next check shows both load to the
    // same game.
    EXPECT_NE(Slurp(At("seeded")), Slurp(At("first")));
    ExpectSameGame(Load(At("first")), Load(At("seeded")));

    // A change of content changes the bytes (the seed follows the content).
    std::ofstream(At("project/scripts/scr_double.osc"), std::ios::app) << "\n// changed\n";
    ASSERT_EQ(Orvana("pack " + At("project") + " -o " + At("changed") + " -q").status, 0);
    EXPECT_NE(Slurp(At("changed")), Slurp(At("first")));

    // A negative seed fails argument checking: exit status 2 with the allowed range in the
    // message.
    const RRun bad = Orvana("pack " + At("project") + " -o " + At("x") + " --seed -1");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--seed needs a whole number from 0 to 4294967295, not '-1'"), std::string::npos)
        << bad.err;
}

TEST_F(Command, BadInputLeavesNoOutputBehind)
{
    fs::create_directories(At("bad/scripts"));
    std::ofstream(At("bad/game.toml")) << "[[script]]\nname = \"scr_gone\"\n[[room]]\nname = \"rm\"\n";
    const RRun fresh = Orvana("pack " + At("bad") + " -o " + At("out"));
    EXPECT_EQ(fresh.status, 2);
    EXPECT_EQ(fresh.err, "orvana: " + At("bad/scripts/scr_gone.osc") + ": missing (named at " +
                             At("bad/game.toml") + ":1:1)\n");
    EXPECT_FALSE(fs::exists(At("out")));

    // An earlier good build stays as it was.
    std::ofstream(At("out")) << "earlier";
    EXPECT_EQ(Orvana("pack " + At("bad") + " -o " + At("out")).status, 2);
    EXPECT_EQ(Slurp(At("out")), "earlier");
    // Beyond the inputs, the output and the captured streams, nothing may be left in the folder,
    // such as a half-written temporary file.
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_TRUE(entry.path().filename() == "bad" || entry.path().filename() == "out" ||
                    entry.path().filename().string().rfind("std", 0) == 0)
            << entry.path();
}

TEST_F(Command, UnpackIntoAFolderInUseNeedsForce)
{
    ASSERT_EQ(Orvana("pack " + kExample.string() + " -o " + At("game") + " -q").status, 0);
    fs::create_directories(At("project"));
    std::ofstream(At("project/notes.txt")) << "keep";
    // An existing file in the target folder makes unpack refuse with status 2 and write nothing.
    const RRun refused = Orvana("unpack " + At("game") + " -o " + At("project"));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "orvana: " + At("project") +
                               ": folder is not empty (use --force to replace the project in it)\n");
    EXPECT_FALSE(fs::exists(At("project/game.toml")));
    EXPECT_EQ(Orvana("unpack " + At("game") + " -o " + At("project") + " --force -q").status, 0);
    // --force replaces the project files but leaves files that are not part of it, such as
    // notes.txt, in place.
    EXPECT_EQ(Slurp(At("project/notes.txt")), "keep");
    EXPECT_EQ(Slurp(At("project/game.toml")), Slurp(kExample / "game.toml"));
}

TEST_F(Command, UsageAndMissingInputsGiveOneLine)
{
    std::ofstream(At("not_a_game")) << "just text";
    struct RCase {
        std::string args, err;
    } cases[] = {
        {"pack " + At("nowhere") + " -o " + At("x"),
         "orvana: " + At("nowhere") + ": no such project folder\n"},
        {"pack " + kExample.string(),
         "orvana: pack: missing -o OUTPUT (usage: orvana pack DIR -o OUT [-v] [--seed N] "
         "[--allow-errors])\n"},
        {"pack -o " + At("x"),
         "orvana: pack: missing input (usage: orvana pack DIR -o OUT [-v] [--seed N] [--allow-errors])\n"},
        {"pack " + kExample.string() + " -o " + At("x") + " --force",
         "orvana: pack: unknown option '--force' (usage: orvana pack DIR -o OUT [-v] [--seed N] "
         "[--allow-errors])\n"},
        {"unpack " + At("nothing") + " -o " + At("p"),
         "orvana: " + At("nothing") + ": Error: Cannot read the game file.\n"},
        {"unpack " + At("not_a_game") + " -o " + At("p"),
         "orvana: " + At("not_a_game") + ": Error: Not a valid game file.\n"},
        {"unpack a b -o " + At("p"),
         "orvana: unpack: unexpected argument 'b' (usage: orvana unpack GAME -o DIR [--force])\n"},
    };
    // Every case must exit with status 2 and print exactly its one line on stderr.
    for (const RCase& c : cases) {
        const RRun run = Orvana(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.err, c.err) << c.args;
    }
    // None of the failed commands may have created its output.
    EXPECT_FALSE(fs::exists(At("x")));
    EXPECT_FALSE(fs::exists(At("p")));
}

}  // namespace
