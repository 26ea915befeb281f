/*
 * Tests the debug window's state: how values are turned into text, watches that are evaluated as
 * expressions, single-stepping a paused game through queued requests, the global, local and
 * instance listings, messages, speed and run control, and the parser for debug command scripts.
 * DebugTest turns debug mode on and hooks DebugUpdate into the loop, so watches refresh after
 * every step. It also gives each test a ball object whose step event adds 2 to x and counts steps
 * in global.steps. TearDown turns debug mode off and resets the run and loop state, so no pause or
 * request carries into the next test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "debug/Debug_Main.h"
#include "debug/Debug_Script.h"
#include "debug/Debug_Text.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"
#include "world/world_fixture.h"

namespace {

// The world's test room with debug mode on: objects whose step event moves
// their instances, and the debug window updated after every step.
class DebugTest : public WorldTest {
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        DebugActivate(true);
        g_LoopHooks.update_debug = DebugUpdate;
        // The loop state is reset so that steps_taken counts from zero in each test.
        g_LoopState = RLoopState();
        ball = NewObject();
        On(ball, EV_STEP, EV_STEP_NORMAL, "x += 2; global.steps += 1");
        // global.steps must exist before any step runs, because the step event adds to it.
        Run("global.steps = 0");
    }
    void TearDown() override
    {
        DebugActivate(false);
        g_LoopHooks.update_debug = nullptr;
        g_RunState = RRunState();
        g_LoopState = RLoopState();
        WorldTest::TearDown();
    }
    // The game as the loop leaves it when the debug window paused it.
    static void PauseRunningGame()
    {
        // Step requests act only while the game is both running and paused, as
        // RunControlActsOnlyWhenItsConditionHolds checks.
        g_RunState.running = true;
        g_RunState.paused = true;
    }
    static std::vector<std::string> WatchValues()
    {
        std::vector<std::string> values;
        // Collects each watch's stored value text in list order, which is the text the window
        // shows.
        for (const RWatch& w : DebugState().watches) values.push_back(w.value);
        return values;
    }

    int32_t ball = -1;
};

TEST(DebugValueText, NumbersAndStrings)
{
    // Whole numbers show no decimals. Other reals take the fewest of 2, 4, 6, 8 or 10 decimals
    // that hold the value, so 0.125 needs 4 and shows as 0.1250. Values as small as ±1e-13 show as
    // 0, large values use exponent form, and strings appear unchanged.
    const struct {
        RValue value;
        const char* text;
    } cases[] = {
        {RValue(1.0 / 3.0), "0.3333333333"},
        {RValue(0.25), "0.25"},
        {RValue(0.5), "0.50"},  // the fewest decimals of 2, 4, 6, 8 that hold it
        {RValue(0.125), "0.1250"},
        {RValue(2.0), "2"},
        {RValue(1e-13), "0"},
        {RValue(-1e-13), "0"},
        {RValue(-7.0), "-7"},
        {RValue(2.0 / 3.0 * 1000), "666.6666667000"},  // ten decimals, ten significant digits
        {RValue(123456789012.5), "1.234567890E+11"},
        {RValue("text \"as is\""), "text \"as is\""},
        {RValue(""), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DebugValueText(c.value), c.text) << c.text;
}

TEST(DebugValueText, InfoLinesPadTheNameAndDropNuls)
{
    // The name and its colon are padded to 20 characters, and a longer name is neither cut nor
    // padded. Each line ends in CRLF, and NUL bytes in a string value are dropped.
    EXPECT_EQ(InfoLine("x", RValue(3.0)), "x:                  3\r\n");
    EXPECT_EQ(InfoLine("a_name_of_twenty_chars", RValue(1.0)), "a_name_of_twenty_chars:1\r\n");
    EXPECT_EQ(InfoLine("s", RValue(std::string("a\0b", 3))), "s:                  ab\r\n");
    EXPECT_EQ(InfoSeparator(), std::string(32, '_') + "\r\n");
}

TEST_F(DebugTest, ThreeSingleStepsAdvanceThreeStepsAndUpdateTheWatches)
{
    // x starts at 10, so three steps of +2 end at 16.
    CInstance* inst = CreateInstance(ball, 10, 0);
    BuildEventLists(0);
    DebugAddWatch("(" + std::to_string(inst->id) + ").x");
    DebugAddWatch("global.steps");
    EXPECT_EQ(WatchValues(), (std::vector<std::string>{"10", "0"}));
    PauseRunningGame();
    // DebugStep only queues the steps. Each DebugCarryOutRequests call runs one step and refreshes
    // the watches, which is why the loop records 12, 14 and then 16.
    DebugStep(3);
    std::vector<std::string> seen;
    while (DebugRequestPending()) {
        ASSERT_TRUE(DebugCarryOutRequests());
        seen.push_back(DebugState().watches[0].value);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"12", "14", "16"}));
    EXPECT_EQ(g_LoopState.steps_taken, 3);
    EXPECT_EQ(WatchValues(), (std::vector<std::string>{"16", "3"}));
    // The game is paused again once the queued steps are done.
    EXPECT_TRUE(g_RunState.paused);
    EXPECT_EQ(DebugState().status_instances, "1 inst");
}

TEST_F(DebugTest, WatchesThatFailShowTheirTextsAndTheOthersStillWork)
{
    // A parse failure shows COMPILE ERROR and a run-time failure shows ERROR, while the valid
    // watch added after them is still evaluated.
    DebugAddWatch("1 +* 2");
    DebugAddWatch("undefined_name + 1");
    DebugAddWatch("\"plain\" + \"text\"");
    DebugAddWatch("");  // an empty expression adds nothing
    EXPECT_EQ(WatchValues(), (std::vector<std::string>{"COMPILE ERROR", "ERROR", "plaintext"}));
    // Errors of watches are theirs: nothing goes to the error window.
    EXPECT_TRUE(s_errors.empty());
}

TEST_F(DebugTest, ChangeOnTheEmptyRowAddsAndDeleteThereDoesNothing)
{
    // Changing row 0 of an empty list adds a watch, while deleting row 1, past the last watch,
    // leaves the list as it is.
    DebugChangeWatch(0, "1 + 1");
    ASSERT_EQ(DebugState().watches.size(), 1u);
    EXPECT_EQ(DebugState().watches[0].value, "2");
    DebugDeleteWatch(1);
    EXPECT_EQ(DebugState().watches.size(), 1u);
    DebugChangeWatch(0, "1 +");
    EXPECT_EQ(DebugState().watches[0].value, "COMPILE ERROR");
    DebugChangeWatch(0, "");  // unlike adding, a change may empty an expression
    ASSERT_EQ(DebugState().watches.size(), 1u);
    EXPECT_EQ(DebugState().watches[0].expression, "");
    DebugAddWatch("3");
    // Deleting row 0 shifts the later watch up, so the one added last becomes row 0.
    DebugDeleteWatch(0);
    ASSERT_EQ(DebugState().watches.size(), 1u);
    EXPECT_EQ(DebugState().watches[0].expression, "3");
    DebugClearWatches();
    EXPECT_TRUE(DebugState().watches.empty());
}

TEST_F(DebugTest, WatchListsGoToAFileAndComeBack)
{
    const std::string path = (std::filesystem::temp_directory_path() / "orvana_debug_watches.txt").string();
    // Loading appends to the current watches instead of replacing them, so 7 stays first, and the
    // loaded watches are evaluated at once (1/4 shows as 0.25).
    DebugAddWatch("1/4");
    DebugAddWatch("global.steps");
    ASSERT_TRUE(DebugSaveWatches(path));
    DebugClearWatches();
    DebugAddWatch("7");
    ASSERT_TRUE(DebugLoadWatches(path));
    std::remove(path.c_str());
    EXPECT_EQ(WatchValues(), (std::vector<std::string>{"7", "0.25", "0"}));
    // With the file removed, loading returns false.
    EXPECT_FALSE(DebugLoadWatches(path));
}

TEST_F(DebugTest, ExecuteCodeRunsWithAScratchInstanceAndIgnoresRunFailures)
{
    // The code runs in a scratch instance, so the global assignment persists but x = 99 lands on
    // no room instance.
    EXPECT_TRUE(DebugExecuteCode("global.poked = 5; x = 99"));
    EXPECT_EQ(Eval("global.poked").real, 5);
    // A compile failure returns false and keeps the text as last_code. A run-time failure still
    // returns true, leaves the global at 5 and sends nothing to the error window.
    EXPECT_FALSE(DebugExecuteCode("if ("));
    EXPECT_EQ(DebugState().last_code, "if (");
    EXPECT_TRUE(DebugExecuteCode("global.poked = undefined_name"));
    EXPECT_EQ(Eval("global.poked").real, 5);
    EXPECT_TRUE(s_errors.empty());
    // No instance of the room was touched by the scratch instance's x.
    CInstance* inst = CreateInstance(ball, 1, 1);
    // Even with a room instance present, x belongs to the scratch instance, and the room instance
    // keeps x = 1.
    EXPECT_TRUE(DebugExecuteCode("x = 50"));
    EXPECT_EQ(inst->x, 1);
}

TEST_F(DebugTest, GlobalWindowListsTheGameGlobalsAfterTheBuiltIns)
{
    // Game globals follow the built-ins in the order they were assigned, not sorted: steps from
    // SetUp, then zeta, then alpha. The value 1.5 shows as 1.50.
    Run("global.zeta = 1.5; global.alpha = \"a\"");
    DebugShowGlobals();
    const std::string& text = DebugState().globals.text;
    EXPECT_EQ(DebugState().globals.caption, "Global Variables");
    // An unregistered built-in (the input family is not in this test) reads 0.
    EXPECT_EQ(text.rfind("mouse_x:            0\r\n", 0), 0u) << text;
    const std::string tail = "steps:              0\r\nzeta:               1.50\r\nalpha:              a\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("room_speed:"), std::string::npos);
}

TEST_F(DebugTest, LocalWindowsFollowTheFirstLiveInstance)
{
    // Both instances belong to ball. The window opened by object name shows the first live
    // instance, and the window opened by id shows that instance.
    CInstance* first = CreateInstance(ball, 1, 2);
    CInstance* second = CreateInstance(ball, 3, 4);
    Run("hp = 10", second);
    const std::string name = ObjectName(ball);
    const int32_t byName = DebugShowLocal(name);
    // A number is taken as an instance id, and such a window has the row of hashes in place of an
    // object name.
    const int32_t byId = DebugShowLocal(std::to_string(second->id));
    ASSERT_EQ(byName, 0);
    ASSERT_EQ(byId, 1);
    const RLocalWindow& named = DebugState().locals[0];
    EXPECT_EQ(named.window.caption, "Local Variables for " + name);
    EXPECT_EQ(named.object_name, name);
    EXPECT_EQ(DebugState().locals[1].object_name, "##########");
    EXPECT_EQ(named.window.text.rfind("x:                  1\r\ny:                  2\r\n", 0), 0u);
    const std::string& byIdText = DebugState().locals[1].window.text;
    EXPECT_NE(byIdText.find("hp:                 10\r\n"), std::string::npos) << byIdText;
    // The first instance destroyed: the name window follows the next one.
    DestroyInstance(first);
    DebugUpdate();
    EXPECT_EQ(named.window.text.rfind("x:                  3\r\n", 0), 0u);
    DestroyInstance(second);
    DebugUpdate();
    // With no instance of the object left, the window's text becomes the no-such-instance message.
    EXPECT_EQ(named.window.text, "NO SUCH INSTANCE EXISTS");
}

TEST_F(DebugTest, AtMostAHundredLocalWindowsAndHiddenOnesAreReused)
{
    // The slots fill in order up to DEBUG_LOCAL_WINDOW_LIMIT, and each call returns its index.
    for (int i = 0; i < DEBUG_LOCAL_WINDOW_LIMIT; ++i) ASSERT_EQ(DebugShowLocal("obj"), i);
    // When every slot holds a visible window, another request is refused with -1.
    EXPECT_EQ(DebugShowLocal("one more"), -1);
    // The slot of a hidden window is reused, so the list never grows past the limit.
    DebugState().locals[42].window.visible = false;
    EXPECT_EQ(DebugShowLocal("again"), 42);
    EXPECT_EQ(DebugState().locals[42].window.caption, "Local Variables for again");
    EXPECT_EQ(DebugState().locals.size(), size_t(DEBUG_LOCAL_WINDOW_LIMIT));
}

TEST_F(DebugTest, InstancesWindowListsIdObjectAndSprite)
{
    // Instance a is destroyed before the listing, so only b's row appears. The id is right-aligned
    // in 6 columns and the names in 14, and an object without a sprite shows <undefined>.
    CInstance* a = CreateInstance(ball, 0, 0);
    CInstance* b = CreateInstance(ball, 0, 0);
    DestroyInstance(a);
    DebugShowInstances();
    char line[128];
    std::snprintf(line, sizeof line, "%6d %14s %14s\r\n", b->id, ObjectName(ball).c_str(), "<undefined>");
    EXPECT_EQ(DebugState().instances.text,
              "   Id     Object Name    Sprite Name\r\n____________________________________\r\n" +
                  std::string(line));
}

TEST_F(DebugTest, MessagesArriveBeforeTheWindowIsShownAndOnlyInDebugMode)
{
    // Messages collect while the window is hidden, and each one is followed by a blank line.
    DebugAddMessage("first");
    DebugAddMessage("second");
    EXPECT_FALSE(DebugState().messages.visible);
    EXPECT_EQ(DebugState().messages.text, "first\r\n\r\nsecond\r\n\r\n");
    // Turning debug mode off clears the messages already held, and messages and watches added
    // afterwards are not kept.
    DebugActivate(false);
    DebugAddMessage("lost");
    DebugAddWatch("1");
    EXPECT_TRUE(DebugState().messages.text.empty());
    EXPECT_TRUE(DebugState().watches.empty());
}

TEST_F(DebugTest, SpeedTakesOnlyWholeNumbers)
{
    // A refused text leaves the room speed at 30.
    CurrentRoom().speed = 30;
    for (const char* bad : {"2.5", "", "fast", "12x"}) EXPECT_FALSE(DebugSetSpeed(bad)) << bad;
    EXPECT_EQ(CurrentRoom().speed, 30);
    EXPECT_TRUE(DebugSetSpeed("-4"));  // no range check: the loop treats it as 1
    EXPECT_EQ(CurrentRoom().speed, -4);
}

TEST_F(DebugTest, RunControlActsOnlyWhenItsConditionHolds)
{
    // Pause acts only while the game is running, and Step and Run only while it is paused, so none
    // of the calls before the real pause queues a request.
    DebugPause();  // not running
    EXPECT_FALSE(g_RunState.paused);
    g_RunState.running = true;
    DebugStep();  // not paused
    DebugRun();
    EXPECT_FALSE(DebugRequestPending());
    DebugPause();
    EXPECT_TRUE(g_RunState.paused);
    // Restart asks the loop for a room restart and sets resume_requested. Both are cleared by hand
    // so that the stop check starts from a clean state.
    DebugRestart();
    EXPECT_EQ(g_RunState.room_change, ROOM_CHANGE_RESTART);
    EXPECT_TRUE(DebugState().resume_requested);
    DebugState().resume_requested = false;
    g_RunState.room_change = ROOM_CHANGE_NONE;
    // Stop while running lets the loop end after its step.
    g_RunState.paused = false;
    DebugStop();
    EXPECT_FALSE(g_RunState.running);
    EXPECT_FALSE(DebugRequestPending());
}

TEST(DebugScript, BadLinesAreRefusedWithTheirLineNumber)
{
    // Parse stops at the first bad line and reports its 1-based number, counting comment and blank
    // lines.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"pause\nfly\n", "line 2: unknown command 'fly'"},
        {"step 0", "line 1: step needs a whole number of 1 or more, not '0'"},
        {"# note\n\nwait x", "line 3: wait needs a whole number of 1 or more, not 'x'"},
        {"watch", "line 1: watch needs a text after it"},
        {"pause now", "line 1: pause takes nothing after it"},
        {"change two 1+1", "line 1: change needs a whole number of 1 or more, not 'two'"},
    };
    for (const auto& c : cases) {
        CDebugScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    CDebugScript script;
    std::string error;
    // Leading spaces, CRLF line ends and trailing spaces are accepted and comments are skipped,
    // leaving the watch, speed and change commands; speed with nothing after it passes.
    EXPECT_TRUE(script.Parse("  # comment\r\nwatch a b c\r\nspeed\r\nchange 1 \r\n", error)) << error;
    EXPECT_EQ(script.Remaining(), 3u);
}

}  // namespace
