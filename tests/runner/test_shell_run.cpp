// `orvana run` and the game face, end to end through the orvana program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/Support_Stream.h"
#include "runner/Game_Data.h"
#include "runner/Game_File.h"
#include "runner/shell_support.h"

namespace fs = std::filesystem;

namespace {

// Exit code of the shell command, or -1 when it did not exit normally, plus what it wrote to
// standard output and standard error.
struct RRunResult {
    int status = -1;
    std::string out, err;
};

// Each test gets its own folder under the system temporary folder: work is the current folder of
// every run, games holds the written game files, and tmpbase receives the games' temporary
// folders, so anything left there shows that a run did not clean up.
class ShellRunTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The folder is named after the test, and anything left by an earlier run of the same test
        // is removed first.
        root = fs::temp_directory_path() / (std::string("orvana_shellrun_") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "work");
        fs::create_directories(root / "tmpbase");
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(root, ec);
    }

    // Runs a program in root/work without a display, so messages go to standard error;
    // `environment` holds more NAME=VALUE settings for it.
    RRunResult Run(const std::vector<std::string>& words, const std::vector<std::string>& environment = {})
    {
        // env -u drops display and option variables inherited from the test's own environment, so
        // only the settings passed in `environment` reach the program.
        std::string cmd = "cd " + Quote((root / "work").string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u ORVANA_OPTIONS";
        for (const std::string& e : environment) cmd += " " + Quote(e);
        for (const std::string& w : words) cmd += " " + Quote(w);
        // Standard input is /dev/null so nothing waits for input; the output files sit in root
        // rather than work, away from the files the game writes.
        cmd += " >" + Quote((root / "out.txt").string()) + " 2>" + Quote((root / "err.txt").string()) +
               " </dev/null";
        int raw = std::system(cmd.c_str());
        RRunResult r;
        // A run ended by a signal counts as -1, a status that no test expects.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadText(root / "out.txt");
        r.err = ReadText(root / "err.txt");
        return r;
    }
    RRunResult RunTool(std::vector<std::string> args, const std::vector<std::string>& environment = {})
    {
        // Puts the orvana program in front, so `args` begin with its command, such as run.
        args.insert(args.begin(), ORVANA_BINARY);
        return Run(args, environment);
    }

    // A default room record (eight layers, eight views, no instances or tiles)
    // whose creation code is `code`.
    static std::vector<uint8_t> RoomRecord(const std::string& code)
    {
        // Only the creation code varies; every other field is written with the same values for
        // every room.
        CStream s;
        s.WriteInteger(541);
        s.WriteString("");
        for (int32_t v : {640, 480, 30}) s.WriteInteger(v);
        s.WriteBoolean(false);
        s.WriteInteger(0xC0C0C0);
        s.WriteBoolean(true);
        s.WriteString(code);
        // Eight entries follow, all written alike, so the count written before them must match the
        // loop's 8.
        s.WriteInteger(8);
        for (int i = 0; i < 8; ++i) {
            s.WriteBoolean(false);
            s.WriteBoolean(false);
            for (int32_t v : {-1, 0, 0}) s.WriteInteger(v);
            s.WriteBoolean(true);
            s.WriteBoolean(true);
            for (int32_t v : {0, 0}) s.WriteInteger(v);
            s.WriteBoolean(false);
        }
        s.WriteBoolean(false);
        // The same rule holds for these eight entries, each a flag and thirteen integers.
        s.WriteInteger(8);
        for (int i = 0; i < 8; ++i) {
            s.WriteBoolean(false);
            for (int32_t v : {0, 0, 640, 480, 0, 0, 640, 480, 32, 32, -1, -1, -1}) s.WriteInteger(v);
        }
        s.WriteInteger(0);
        s.WriteInteger(0);
        return s.Bytes();
    }

    // A game with two included files for the working folder and one for the
    // temporary folder, its temporary folder made under root/tmpbase. Its one
    // room says that the game ran and ends the game.
    static CGameData SmallGame()
    {
        CGameData data;
        data.game_id = 4242;
        // The slot is marked present and named rm, and room_order makes slot 0 the one room the
        // game plays.
        data.rooms.slots.push_back(
            {true, "rm", RoomRecord("show_debug_message('the game ran'); game_end();")});
        data.room_order = {0};
        // Every included file holds the two bytes "hi" and is stored in the game, so extraction
        // writes it; export_mode and remove_at_end decide where it goes and whether it is removed
        // when the game ends.
        auto add = [&](const std::string& name, int mode, bool removeAtEnd) {
            RIncludedFile f;
            f.file_name = name;
            f.has_data = f.stored = true;
            f.contents = {'h', 'i'};
            f.export_mode = mode;
            f.remove_at_end = removeAtEnd;
            data.included_files.push_back(f);
        };
        // gone.txt and kept.txt go to the working folder, one removed at the end and one kept;
        // intemp.txt goes to the temporary folder, which must be gone after every run.
        add("gone.txt", 2, true);
        add("kept.txt", 2, false);
        add("intemp.txt", 1, true);
        return data;
    }
    fs::path WriteGame(const CGameData& data, const std::string& name = "game.exe")
    {
        fs::path out = root / "games" / name;
        fs::create_directories(out.parent_path());
        std::string error;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; a failure is recorded and the path is returned anyway.
        EXPECT_TRUE(WriteGameFile(data, ORVANA_BINARY, out.string(), error)) << error;
        // The tempdir.txt beside the game sends its temporary folder into root/tmpbase, where
        // TempFoldersLeft looks.
        std::ofstream(out.parent_path() / "tempdir.txt") << (root / "tmpbase").string() << "\n";
        return out;
    }
    bool TempFoldersLeft() const { return !fs::is_empty(root / "tmpbase"); }

    fs::path root;
};

TEST_F(ShellRunTest, AGoodGameLoadsPreparesAndCleansUp)
{
    fs::path game = WriteGame(SmallGame());
    // Everything after the game file goes to the game, so the second --steps and the word after it
    // are not read as orvana options, and the run still exits 0.
    RRunResult r = RunTool({"run", "--headless", "--fast", "--steps", "10", "--seed=3", "--log",
                            game.string(), "--steps", "not-an-option-of-ours"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "the game ran\n");
    // Both files were extracted into work; only the one not marked for removal at the end remains.
    EXPECT_FALSE(fs::exists(root / "work" / "gone.txt"));
    EXPECT_EQ(ReadText(root / "work" / "kept.txt"), "hi");
    EXPECT_FALSE(TempFoldersLeft());
}

TEST_F(ShellRunTest, TimedFramesAreReportedOnStandardError)
{
    CGameData data;
    data.rooms.slots.push_back({true, "rm", RoomRecord("")});  // a room that goes on until --steps
    data.room_order = {0};
    fs::path game = WriteGame(data);
    // With --time-frames 2 the first two frames are left out, so frames 3 to 6 are timed and
    // reported as one line on standard error.
    RRunResult r =
        RunTool({"run", "--headless", "--fast", "--steps", "5", "--time-frames", "2", game.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Six frames: the room's first, shown as it is entered, and one a step.
    EXPECT_TRUE(std::regex_search(r.err, std::regex("^orvana: frames 3-6: [0-9.]+ ms a frame, [0-9.]+ ms of "
                                                    "processor time\n$")))
        << r.err;
    // Asking for more frames than the game shows says so instead of a number.
    r = RunTool({"run", "--headless", "--fast", "--steps", "5", "--time-frames", "6", game.string()});
    // Leaving out six of the six frames leaves none to time.
    EXPECT_NE(r.err.find("no timing: the game showed"), std::string::npos) << r.err;
}

TEST_F(ShellRunTest, AGameFileRunsByItselfWithEveryArgumentForTheGame)
{
    fs::path game = WriteGame(SmallGame());
    // The game file is started as a program: every word after it, run and --help too, goes to the
    // game, and --headless comes only from ORVANA_OPTIONS.
    RRunResult r = Run({game.string(), "--bogus", "run", "--help"}, {"ORVANA_OPTIONS=--headless"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The game face prints nothing of its own (no --log): the game ran and ended by itself.
    EXPECT_EQ(r.out, "") << r.out;
    EXPECT_EQ(ReadText(root / "work" / "kept.txt"), "hi");
    EXPECT_FALSE(TempFoldersLeft());
}

TEST_F(ShellRunTest, BadGameFilesShowTheirMessageAndExitNonZero)
{
    CStream good;
    ASSERT_TRUE(good.LoadFromFile(WriteGame(SmallGame()).string()));
    // The marker of the game data is searched for from the first probe position; the damaged
    // copies below are built from its offset.
    int64_t marker = FindGameData(good, FirstProbe(good, EGameImage::Own));
    ASSERT_GT(marker, 0);

    CStream wrongVersion(good.Bytes());
    // The integer four bytes past the marker becomes 799, which must give the wrong-version
    // message.
    wrongVersion.Seek(static_cast<size_t>(marker) + 4);
    wrongVersion.WriteInteger(799);
    ASSERT_TRUE(wrongVersion.SaveToFile((root / "games" / "wrong.exe").string()));

    // Keeps the bytes only up to twelve past the marker, so the game data begins but stops early.
    CStream cut(std::vector<uint8_t>(good.Bytes().begin(), good.Bytes().begin() + marker + 12));
    ASSERT_TRUE(cut.SaveToFile((root / "games" / "cut.exe").string()));

    // 5000 bytes with no marker at all.
    std::ofstream(root / "games" / "junk.exe") << std::string(5000, 'j');

    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"wrong.exe", "Error: Wrong version number.\n"},
        {"cut.exe", "Failed to load the game data. File seems corrupted.\n"},
        {"junk.exe", "Error: Not a valid game file.\n"},
    };
    for (const Case& c : cases) {
        RRunResult r = RunTool({"run", "--headless", (root / "games" / c.file).string()});
        // Load failures exit 1, unlike option problems, which exit 2.
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.err, c.message) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_FALSE(TempFoldersLeft()) << c.file;
    }

    // The same through the game face: the data is in the program's own image.
    fs::permissions(root / "games" / "wrong.exe", fs::perms::owner_all);
    // The owner is given execute rights first, so the damaged file can be started directly through
    // the game face.
    RRunResult r = Run({(root / "games" / "wrong.exe").string(), "arg"}, {"ORVANA_OPTIONS=--headless"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: Wrong version number.\n");
    EXPECT_FALSE(TempFoldersLeft());
}

// A script record is the integer 800 followed by the code text, wrapped in a slot marked present
// under the given name.
RResourceSlot ScriptSlot(const std::string& name, const std::string& code)
{
    CStream record;
    record.WriteInteger(800);
    record.WriteString(code);
    return RResourceSlot{true, name, record.Bytes()};
}

TEST_F(ShellRunTest, APrepareStageThatFailsShowsItsMessagesAndStopsThere)
{
    // Each case swaps the constants or scripts of SmallGame and lists the messages that must
    // appear on standard error, in that order.
    struct Case {
        const char* what;
        std::vector<RConstantText> constants;
        std::vector<RResourceSlot> scripts;
        std::vector<std::string> messages;  // in the order shown
    } cases[] = {
        {"bad constant name",
         {{"1abc", "2"}},
         {},
         {"Constant name 1abc  is not valid.", "Failed to define the constants."}},
        {"script that does not compile",
         {{"speed", "4"}},
         {ScriptSlot("fine", "return speed * 2"), ScriptSlot("broken", "x = ;")},
         {"COMPILATION ERROR in Script: broken", "Failed to compile the scripts."}},
        {"script record of another version",
         {},
         {RResourceSlot{true, "odd", {0x1F, 0x03, 0, 0}}},
         {"Error: Error in resource data."}},
    };
    for (const Case& c : cases) {
        CGameData data = SmallGame();
        data.constants = c.constants;
        data.scripts.slots = c.scripts;
        fs::path game = WriteGame(data);
        RRunResult r = RunTool({"run", "--headless", game.string()});
        // A failed stage exits 1 before the room runs, so its message never prints and no
        // temporary folder is left.
        EXPECT_EQ(r.status, 1) << c.what;
        // Each message is searched for only after the end of the one before, so the order is
        // checked as well as the presence; a missing message leaves the position where it was.
        size_t at = 0;
        for (const std::string& m : c.messages) {
            size_t found = r.err.find(m, at);
            EXPECT_NE(found, std::string::npos) << c.what << ": " << m << " in\n" << r.err;
            if (found != std::string::npos) at = found + m.size();
        }
        EXPECT_EQ(r.out.find("the game ran"), std::string::npos) << c.what;
        EXPECT_FALSE(TempFoldersLeft()) << c.what;
        // Included files are extracted before constants and scripts are prepared, so kept.txt
        // exists after a failed run; removing it makes each case start alike.
        fs::remove(root / "work" / "kept.txt");
    }

    // Stages in order with good constants and scripts: the game gets prepared.
    CGameData data = SmallGame();
    // double_speed is defined through speed, which is listed first, and the run must still
    // succeed.
    data.constants = {{"speed", "4"}, {"double_speed", "speed * 2"}};
    // A default-built slot follows the script; the run must accept it and exit 0.
    data.scripts.slots = {ScriptSlot("fine", "return double_speed"), RResourceSlot{}};
    RRunResult r = RunTool({"run", "--headless", WriteGame(data).string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // On success no stage prints anything to standard error.
    EXPECT_EQ(r.err, "");
}

TEST_F(ShellRunTest, OptionProblemsGiveOneLineAndANonZeroExit)
{
    fs::path game = WriteGame(SmallGame());
    const std::string g = game.string();
    // --record followed by g takes g as its file name and leaves no game file; --replay g --record
    // g g names one file for both.
    struct Case {
        std::vector<std::string> args;
        const char* names;  // what the line must name
    } cases[] = {
        {{"run"}, "no game file given"},
        {{"run", "--headless"}, "no game file given"},
        {{"run", "--bogus", g}, "unknown option '--bogus'"},
        {{"run", "-x", g}, "unknown option '-x'"},
        {{"run", "--steps"}, "--steps needs a number of steps"},
        {{"run", "--steps", "ten", g}, "--steps needs a whole number of 0 or more, not 'ten'"},
        {{"run", "--steps", "-1", g}, "not '-1'"},
        {{"run", "--steps=", g}, "not ''"},
        {{"run", "--seed", "1.5", g}, "--seed needs a whole number"},
        {{"run", "--seed", "99999999999", g}, "not '99999999999'"},
        {{"run", "--headless=yes", g}, "--headless takes no value"},
        {{"run", "--record", g}, "no game file given"},
        {{"run", "--record=", g}, "option --record needs a file name"},
        {{"run", "--record", (root / "no" / "such" / "in.rec").string(), g}, "cannot write the recording to"},
        {{"run", "--replay", "in.rec", g}, "cannot read replay file 'in.rec'"},
        {{"run", "--replay", g, "--record", g, g}, "--record and --replay name the same file"},
        {{"run", "--screenshot", "five:shot.png", g}, "--screenshot needs STEP:FILE"},
        {{"run", "--screenshot", "0:shot.png", g}, "not '0:shot.png'"},
        {{"run", "--screenshot", "5:", g}, "not '5:'"},
        {{"run", "--time-frames", "some", g}, "--time-frames needs a whole number of 0 or more, not 'some'"},
        {{"run", (root / "nothing.exe").string()}, "does not exist"},
        {{"run", (root / "games").string()}, "is a folder, not a game file"},
    };
    // Every case must exit 2, print one line that starts with orvana: and holds the case's text,
    // and write nothing to standard output.
    for (const Case& c : cases) {
        RRunResult r = RunTool(c.args);
        std::string shown;
        // The arguments joined with blanks, used only in failure messages.
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << shown << "-> " << r.err;
        // rfind at position 0 checks that the text starts with the prefix.
        EXPECT_EQ(r.err.rfind("orvana: ", 0), 0u) << r.err;
        // The only newline must be the last character, so the message is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // exactly one line
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(TempFoldersLeft());
    EXPECT_FALSE(fs::exists(root / "work" / "kept.txt"));  // no game was started
}

TEST_F(ShellRunTest, HelpExplainsEveryOption)
{
    RRunResult r = RunTool({"run", "--help"});
    EXPECT_EQ(r.status, 0);
    // The help text must name each option and the environment variable.
    for (const char* option : {"--headless", "--steps N", "--fast", "--seed N", "--log", "--help", "--record",
                               "--replay", "--screenshot", "--time-frames", "--watch", "ORVANA_OPTIONS"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace

namespace {

// Reuses ShellRunTest's folders and helpers, adding a game that reports what it was given.
class ShellOptionsTest : public ShellRunTest {
  protected:
    // A game whose one room prints what the game was given and a random number, then ends.
    static CGameData TellingGame()
    {
        // The room prints the parameter count, the first parameter and irandom(1000000), so the
        // output shows both the words the game received and the effect of the seed.
        CGameData data = SmallGame();
        data.rooms.slots[0].record = RoomRecord(
            "show_debug_message(string(parameter_count()) + ' ' + parameter_string(1) + ' ' + "
            "string(irandom(1000000))); game_end();");
        return data;
    }
};

TEST_F(ShellOptionsTest, APackedGameTakesItsRunOptionsFromTheEnvironment)
{
    // The variable's value splits like a shell line, so 'the input.rec' stays one word; the --log
    // inside it is read by orvana, while the --log after the game file goes to the game.
    const fs::path game = WriteGame(TellingGame());
    // Quotes group as in a shell: the recording's name has a blank in it.
    RRunResult r = Run({game.string(), "first", "--log"},
                       {"ORVANA_OPTIONS=--headless --fast --seed 5 --log --record 'the input.rec'"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The game's own words still reach the game, an option-like one too.
    EXPECT_EQ(r.out.rfind("2 first ", 0), 0u) << r.out;
    // The recording lands in the current folder, work.
    EXPECT_TRUE(fs::exists(root / "work" / "the input.rec"));

    // The same seed through `orvana run` gives the same number; the command line
    // comes after the variable and wins.
    RRunResult same = RunTool({"run", "--seed", "5", game.string(), "first", "--log"},
                              {"ORVANA_OPTIONS=--headless --log --seed 9"});
    EXPECT_EQ(same.status, 0) << same.err;
    // --seed 5 on the command line replaces the variable's --seed 9, which gives the same number
    // as the first run.
    EXPECT_EQ(same.out, r.out);
    // With no seed on the command line, seed 9 from the variable applies and the number differs.
    RRunResult other =
        RunTool({"run", game.string(), "first", "--log"}, {"ORVANA_OPTIONS=--headless --log --seed 9"});
    EXPECT_NE(other.out, r.out);
}

TEST_F(ShellOptionsTest, BadEnvironmentOptionsGiveOneLine)
{
    const std::string game = WriteGame(TellingGame()).string();
    // Each case runs both through the game face and through orvana run; either way the problem
    // must exit 2 with one line starting orvana: ORVANA_OPTIONS:, since the variable holds only
    // run options and rejects bare words, unclosed quotes, a trailing backslash, --watch and
    // --help.
    struct Case {
        const char* options;
        const char* names;
    } cases[] = {
        {"--headless --bogus", "unknown option '--bogus'"},
        {"--headless game.exe", "'game.exe' is not an option"},
        {"--headless --steps", "--steps needs a number of steps"},
        {"--record 'open", "a ' is not closed"},
        {"--record \"open", "a \" is not closed"},
        {"--headless \\", "ends in a backslash"},
        {"--watch", "--watch goes on the command line"},
        {"--help", "--help is not a run option"},
    };
    for (const Case& c : cases)
        for (bool packed : {true, false}) {
            const std::string setting = std::string("ORVANA_OPTIONS=") + c.options;
            RRunResult r = packed ? Run({game}, {setting}) : RunTool({"run", "--headless", game}, {setting});
            EXPECT_EQ(r.status, 2) << c.options;
            EXPECT_EQ(r.err.rfind("orvana: ORVANA_OPTIONS: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.names), std::string::npos) << c.options << " -> " << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            EXPECT_EQ(r.out, "");
        }
    // No case got as far as extracting the included files.
    EXPECT_FALSE(fs::exists(root / "work" / "kept.txt"));
}

TEST_F(ShellRunTest, AWindowedRunWithoutADisplaySaysSoAndFails)
{
    const std::string game = WriteGame(SmallGame()).string();
    // No display at all; SDL's X11 driver forced with no server; a display that
    // does not answer, where SDL would fall back to drawing nowhere.
    const std::vector<std::vector<std::string>> settings = {
        {}, {"SDL_VIDEODRIVER=x11"}, {"DISPLAY=:97", "XDG_RUNTIME_DIR=" + root.string()}};
    // Each setting is tried through both faces; each must exit 1 with one line starting with the
    // no-display message, whose hint is the environment variable for a game started by itself and
    // the --headless option for orvana run.
    for (const std::vector<std::string>& env : settings)
        for (bool packed : {true, false}) {
            RRunResult r = packed ? Run({game}, env) : RunTool({"run", game}, env);
            EXPECT_EQ(r.status, 1) << (env.empty() ? "" : env[0]);
            EXPECT_EQ(r.err.rfind("orvana: no display to open the game window", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(packed ? "ORVANA_OPTIONS=--headless" : "use --headless"), std::string::npos)
                << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            EXPECT_EQ(r.out, "");
        }
    EXPECT_FALSE(fs::exists(root / "work" / "kept.txt"));  // no game was started
    EXPECT_FALSE(TempFoldersLeft());
}

}  // namespace
