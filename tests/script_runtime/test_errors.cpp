/*
 * Checks how runtime errors are reported: a report records its text as the last error, may append
 * it to game_errors.log in the current folder, may show it through a replaceable window hook,
 * resets input, and can set the game aborting, which also asks for an abort room change. Once
 * aborting, later reports do nothing. The fixture puts fakes in place of the window, the input
 * reset and the name hooks, runs each test in a fresh temporary folder, and restores settings,
 * hooks, run state and folder afterwards. CompilationErrorText is checked on its own for the
 * wording of each place code can come from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Game_Settings.h"
#include "script/Code_Error.h"
#include "script/Run_State.h"

namespace fs = std::filesystem;

namespace {

// What the fake window was last given; answer_abort is what it answers, true standing for Abort.
struct RWindowLog {
    int shown = 0;
    bool allow_ignore = true;
    bool answer_abort = false;
    std::string text;
};
// File-level state, because the hooks set in SetUp are a free function and a captureless lambda
// with nowhere else to record their calls.
RWindowLog g_window;
int g_input_resets = 0;

// Counts the showing, keeps the text and whether Ignore was offered, and answers as configured.
bool FakeWindow(const std::string& text, bool allow_ignore)
{
    ++g_window.shown;
    g_window.allow_ignore = allow_ignore;
    g_window.text = text;
    return g_window.answer_abort;
}

// Only type 3 with number 0 gets a readable name, the step event wording that
// FramedTextNamesThePlaceOfTheError expects.
std::string EventName(int32_t type, int32_t number)
{
    return type == 3 && number == 0 ? "step event" : "event " + std::to_string(type);
}
std::string ObjectName(int32_t object)
{
    return "obj_" + std::to_string(object);
}
std::string TimeLineName(int32_t index)
{
    return "tl_" + std::to_string(index);
}

// Each case runs in a folder of its own (the log is written to the current
// folder) with the settings, hooks and run state put back afterwards.
class ErrorReporting : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_settings = g_Settings;
        m_old_dir = fs::current_path();
        // The random seed and the test name make the folder distinct per test; it is removed first
        // in case it already exists.
        m_dir = fs::temp_directory_path() /
                ("orvana_errors_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // From here on the log, and any directory put in its way, live only in this folder.
        fs::current_path(m_dir);
        g_window = RWindowLog{};
        g_input_resets = 0;
        g_Settings.display_errors = true;
        g_Settings.write_errors = false;
        g_Settings.abort_on_error = false;
        // A fresh run state starts room_change at ROOM_CHANGE_NONE, which the abort checks compare
        // against.
        g_RunState = RRunState{};
        g_ErrorContext = RErrorContext{};
        ResetErrorState();
        SetErrorWindow(FakeWindow);
        SetErrorInputReset([] { ++g_input_resets; });
        SetErrorNameHooks({EventName, ObjectName, TimeLineName});
    }
    void TearDown() override
    {
        // The hooks are cleared before the state is reset so nothing set by this test stays in
        // place for later ones.
        SetErrorWindow(nullptr);
        SetErrorInputReset(nullptr);
        SetErrorNameHooks({});
        SetErrorsToStandardOutput(false);
        g_ErrorContext = RErrorContext{};
        ResetErrorState();
        g_RunState = RRunState{};
        g_Settings = m_settings;
        fs::current_path(m_old_dir);
        fs::remove_all(m_dir);
    }

    static std::string Log()
    {
        // Binary mode keeps the \r\n pairs exactly as written.
        std::ifstream in("game_errors.log", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    RGameSettings m_settings;
    fs::path m_old_dir, m_dir;
};

TEST_F(ErrorReporting, LogHoldsEveryErrorOfARunAndANewRunTruncatesIt)
{
    g_Settings.write_errors = true;
    g_Settings.display_errors = false;
    ReportError("first\r\nline two", false);
    ReportError("second", false);
    // Each entry is the text followed by three \r\n pairs; a \r\n inside the text is kept as it
    // is.
    EXPECT_EQ("first\r\nline two\r\n\r\n\r\nsecond\r\n\r\n\r\n", Log());
    EXPECT_EQ(0, g_window.shown);

    ResetErrorState();  // the next run
    ReportError("third", false);
    // The new run's first written error truncates the file, so only third remains.
    EXPECT_EQ("third\r\n\r\n\r\n", Log());
    EXPECT_EQ("third", g_ErrorState.last);
    EXPECT_TRUE(g_ErrorState.occurred);
}

TEST_F(ErrorReporting, LogThatCannotBeWrittenIsIgnored)
{
    g_Settings.write_errors = true;
    // A directory with the log's name makes the write fail; the report still records the text and
    // does not abort.
    fs::create_directory("game_errors.log");  // in the way of the file
    ReportError("lost", false);
    EXPECT_EQ("lost", g_ErrorState.last);
    EXPECT_EQ(ROOM_CHANGE_NONE, g_RunState.room_change);
    // Once it can be written, the run's first written error still truncates.
    fs::remove("game_errors.log");
    std::ofstream("game_errors.log") << "from an earlier run";
    ReportError("kept", false);
    EXPECT_EQ("kept\r\n\r\n\r\n", Log());
}

TEST_F(ErrorReporting, FatalityFromTheCallTheSettingAndTheWindow)
{
    struct RCase {
        const char* name;
        bool fatal, abort_setting, display, answer_abort;
        bool want_ignore_offered, want_abort;
    };
    // Columns: fatal call, abort_on_error, display, window answer, then expected Ignore offered
    // and expected abort; a fatal call or abort_on_error aborts with or without the window,
    // otherwise only pressing Abort does.
    const RCase cases[] = {
        {"ignored", false, false, true, false, true, false},
        {"abort pressed", false, false, true, true, true, true},
        {"fatal call", true, false, true, false, false, true},
        {"abort on all errors", false, true, true, false, false, true},
        {"abort on all errors, no window", false, true, false, false, true, true},
        {"no window, not fatal", false, false, false, false, true, false},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetErrorState();
        g_RunState = RRunState{};
        g_window = RWindowLog{};
        g_window.answer_abort = c.answer_abort;
        g_Settings.abort_on_error = c.abort_setting;
        g_Settings.display_errors = c.display;

        ReportError("boom", c.fatal);
        EXPECT_EQ(c.display ? 1 : 0, g_window.shown);
        if (c.display) {
            EXPECT_EQ(c.want_ignore_offered, g_window.allow_ignore);
        }
        EXPECT_EQ(c.want_abort, g_ErrorState.aborting);
        // Aborting and the abort room change always come together.
        EXPECT_EQ(c.want_abort ? ROOM_CHANGE_ABORT : ROOM_CHANGE_NONE, g_RunState.room_change);
        EXPECT_EQ("boom", g_ErrorState.last);
    }
}

TEST_F(ErrorReporting, NothingMoreHappensWhileTheGameIsAborting)
{
    g_Settings.write_errors = true;
    // Fatal, so the game is aborting from here: the later report and ShowError open no window,
    // reset no input, write no log entry and leave the last error as it was.
    ReportError("the end", true);
    const int resets = g_input_resets;
    ReportError("after the end", false);
    ShowError("after the end", false);
    EXPECT_EQ(1, g_window.shown);
    EXPECT_EQ(resets, g_input_resets);
    EXPECT_EQ("the end", g_ErrorState.last);
    EXPECT_EQ("the end\r\n\r\n\r\n", Log());
}

TEST_F(ErrorReporting, ShownErrorsClearTheInputState)
{
    ReportError("a", false);
    g_Settings.display_errors = false;
    ReportError("b", false);
    // One input reset per report, whether the window was shown or not.
    EXPECT_EQ(2, g_input_resets);
}

TEST_F(ErrorReporting, FramedTextNamesThePlaceOfTheError)
{
    // Read against the expected text: 4 becomes obj_4, type 3 with number 0 becomes step event,
    // and 1 shows as action number 2, so actions are counted from zero.
    g_ErrorContext = {true, 4, 3, 0, 1};
    ShowError("Unknown variable foo", false);
    EXPECT_EQ("ERROR in\r\naction number 2\r\nof step event\r\nfor object obj_4:\r\n\r\nUnknown variable foo",
              g_window.text);

    ResetErrorState();
    // For a time line the second field is the time line's index, named through TimeLineName, and
    // the number is the time step.
    g_ErrorContext = {true, 7, EVENT_TYPE_TIME_LINE, 30, 0};
    ShowError("Cannot apply sqrt to negative number.", false);
    EXPECT_EQ(
        "ERROR in\r\naction number 1\r\nat time step 30\r\nof time line tl_7:\r\n\r\n"
        "Cannot apply sqrt to negative number.",
        g_window.text);

    ResetErrorState();
    // ResetErrorState leaves the time line context in place; a fatal error begins with FATAL and
    // offers no Ignore.
    ShowError("fatal one", true);
    EXPECT_EQ(0u, g_window.text.find("FATAL ERROR in\r\naction number 1\r\nat time step 30"));
    EXPECT_FALSE(g_window.allow_ignore);

    ResetErrorState();
    g_ErrorContext = RErrorContext{};
    // With the default context the text is shown without any frame.
    ShowError("outside any event", false);
    EXPECT_EQ("outside any event", g_window.text);
}

TEST_F(ErrorReporting, WithoutAWindowTheTextGoesToStandardErrorLineByLine)
{
    // Under --log the text goes to standard output instead, so it shows once.
    for (const bool log : {false, true}) {
        SetErrorWindow(nullptr);
        SetErrorsToStandardOutput(log);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // \r\n, \r and \n each become one \n, and the last line also ends with \n.
        ReportError("one\r\ntwo\rthree\nfour", false);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log ? "" : "one\ntwo\nthree\nfour\n", err) << log;
        EXPECT_EQ(log ? "one\ntwo\nthree\nfour\n" : "", out) << log;
        // Answered as Ignore: the game goes on.
        EXPECT_FALSE(g_ErrorState.aborting);
    }
    SetErrorsToStandardOutput(false);
}

TEST(CompilationErrors, TextsNameWhereTheCodeCameFrom)
{
    struct RCase {
        ECompileSite site;
        const char* detail;
        const char* want;
    };
    // The detail follows "Script: " or is put inside the argument and trigger wordings, sites
    // without one ignore it, and \r separates the heading from the message.
    const RCase cases[] = {
        {ECompileSite::Script, "scr_move", "COMPILATION ERROR in Script: scr_move\rmsg"},
        {ECompileSite::CodeAction, "", "COMPILATION ERROR in code action\rmsg"},
        {ECompileSite::ActionArgument, "2", "COMPILATION ERROR in argument 2\rmsg"},
        {ECompileSite::TriggerCondition, "trg", "COMPILATION ERROR in condition of trigger trg\rmsg"},
        {ECompileSite::LibraryInit, "", "COMPILATION ERROR in library initialization code\rmsg"},
        {ECompileSite::ExecutedString, "", "COMPILATION ERROR in string to be executed\rmsg"},
        {ECompileSite::ExecutedFile, "", "COMPILATION ERROR in file to be executed\rmsg"},
    };
    for (const RCase& c : cases) EXPECT_EQ(c.want, CompilationErrorText(c.site, c.detail, "msg"));
}

}  // namespace
