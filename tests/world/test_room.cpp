/*
 * Checks rooms and their parts: views following an instance, the previous and next rooms in the
 * room order, searching and editing time line moments, the main loop run on a virtual clock, and
 * loading one room record with a stretched background. RoomTest clears the objects and rooms, adds
 * a single room, sets it as the whole room order and then enters it with StartRooms. LoopTest does
 * the same reset but turns on the virtual clock instead of starting the rooms, so RunGame moves
 * time on by exactly one period per step until max_steps. RoomRecord writes a room's fields in the
 * order CRoom::Load reads them.
 */
#include <gtest/gtest.h>

#include "common/Support_Stream.h"
#include "platform/Platform_Clock.h"
#include "resources/Background_Class.h"
#include "resources/Resource_Main.h"
#include "script/Run_State.h"
#include "world/Instance_List.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"
#include "world/TimeLine_Class.h"

namespace {

// One empty 640 x 480 room, entered as the first room of the game.
class RoomTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ObjectsClear();
        RoomsClear();
        RoomAdd();
        SetRoomOrder({0});
        SetInstanceWorld(WorldInstances());
        g_RunState = RRunState();
        StartRooms();
    }
    void TearDown() override
    {
        EndRooms();
        RoomsClear();
        g_RunState = RRunState();
    }
};

// One view set-up and the followed instance's position; an hspeed of -1 leaves the view's movement
// unlimited. In the first row, x 300 lies past the right border at 200 - 32 = 168, so xview
// becomes 300 - 168 = 132. With a border of half the view or more, the view is centred: 300 - 100
// = 200 across and 250 - 50 = 200 down.
struct RViewCase {
    const char* what;
    double x, y;
    int32_t wview, hview, hborder, vborder, hspeed;
    int32_t xview, yview;  // expected after one follow
};

TEST_F(RoomTest, ViewsFollowTheirInstance)
{
    const RViewCase cases[] = {
        {"pushed by the right border", 300, 50, 200, 100, 32, 32, -1, 132, 0},
        {"centred when the border is half the view", 300, 250, 200, 100, 100, 60, -1, 200, 200},
        {"clamped to the room's right edge", 630, 50, 200, 100, 32, 32, -1, 440, 0},
        {"halves round to even before following", 300.5, 50, 200, 100, 32, 32, -1, 132, 0},
        {"a view wider than the room ends left of it", 10, 50, 800, 100, 32, 32, -1, -160, 0},
        {"speed limit", 300, 50, 200, 100, 32, 32, 5, 5, 0},
    };
    // Each case clears the instances and resets view 0 to a fresh CView, so no case sees a view or
    // an instance left by the one before.
    for (const RViewCase& c : cases) {
        CRoom& room = CurrentRoom();
        room.instances.Clear();
        CInstance* inst = room.instances.Add(-1, c.x, c.y);
        room.views_enabled = true;
        CView& v = room.views[0];
        v = CView();
        v.visible = true;
        v.wview = c.wview;
        v.hview = c.hview;
        v.hborder = c.hborder;
        v.vborder = c.vborder;
        v.hspeed = c.hspeed;
        v.object = inst->id;
        // In the clamped row, 630 - 168 = 462 exceeds 640 - 200, so xview stops at 440. A view 800
        // wide gives 640 - 800 = -160. With speed 5, the view moves only 5 of the 132.
        FollowViews();
        EXPECT_EQ(v.xview, c.xview) << c.what;
        EXPECT_EQ(v.yview, c.yview) << c.what;
    }
}

TEST_F(RoomTest, ViewsLeftAloneWithoutAFollowedInstance)
{
    CRoom& room = CurrentRoom();
    room.views_enabled = true;
    room.views[0].visible = true;
    room.views[0].xview = 17;
    room.views[0].object = 123456;  // no such instance
    CInstance* gone = room.instances.Add(-1, 300, 300);
    // View 1 is a copy of view 0, so it starts at xview 17 too and differs only in following a
    // deleted instance.
    room.views[1] = room.views[0];
    room.views[1].object = gone->id;
    gone->deleted = true;  // a destroyed instance is not followed either
    FollowViews();
    EXPECT_EQ(room.views[0].xview, 17);
    EXPECT_EQ(room.views[1].xview, 17);
}

// Room 1 appears twice, so its previous comes from its first place (3) and its next from its last
// place (5). The empty order at the end keeps this global order out of other tests.
TEST(RoomOrder, PreviousAndNextFollowTheOrder)
{
    SetRoomOrder({3, 1, 4, 1, 5});
    struct {
        int32_t room, previous, next;
    } cases[] = {
        {3, -1, 1},               // the first entry has no previous
        {1, 3, 5},                // previous of the first occurrence, next of the last one
        {4, 1, 1},   {5, 1, -1},  // the last entry has no next
        {9, -1, -1},              // not in the order
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoomOrderPrevious(c.room), c.previous) << c.room;
        EXPECT_EQ(RoomOrderNext(c.room), c.next) << c.room;
    }
    SetRoomOrder({});
}

// AddMoment keeps steps sorted and adds step 5 only once. FirstAtOrAfter returns the index of the
// first step not below the position, or steps.size() (3 for 10.5) past the end. LastAtOrBefore
// returns -1 before the first step. At 2.5 they give index 1 (step 5) and index 0 (step 0).
TEST(TimeLineMoments, SearchesAndEditsKeepStepOrder)
{
    CTimeLine line;
    EXPECT_EQ(line.FirstAtOrAfter(0), -1);
    EXPECT_EQ(line.LastAtOrBefore(0), -1);
    for (int32_t step : {10, 0, 5, 5}) line.AddMoment(step);
    EXPECT_EQ(line.steps, (std::vector<int32_t>{0, 5, 10}));
    EXPECT_EQ(line.actions.size(), 3u);
    struct {
        double position;
        int32_t first_at_or_after, last_at_or_before;
    } cases[] = {{-1, 0, -1}, {0, 0, 0}, {2.5, 1, 0}, {5, 1, 1}, {10, 2, 2}, {10.5, 3, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(line.FirstAtOrAfter(c.position), c.first_at_or_after) << c.position;
        EXPECT_EQ(line.LastAtOrBefore(c.position), c.last_at_or_before) << c.position;
    }
    EXPECT_EQ(line.FindMoment(5), 1);
    line.ClearMoment(5);
    line.ClearMoment(7);  // no moment there: nothing happens
    EXPECT_EQ(line.steps, (std::vector<int32_t>{0, 10}));
    EXPECT_EQ(line.FindMoment(5), -1);
}

// The loop with the virtual clock: every step waits exactly one period.
class LoopTest : public RoomTest {
  protected:
    void SetUp() override
    {
        ObjectsClear();
        RoomsClear();
        RoomAdd();
        SetRoomOrder({0});
        SetInstanceWorld(WorldInstances());
        g_RunState = RRunState();
        SetVirtualClock(true);
    }
    // Resetting g_LoopState keeps the max_steps and counts of one test from carrying into the
    // next.
    void TearDown() override
    {
        SetVirtualClock(false);
        g_LoopState = RLoopState();
        RoomsClear();
        g_RunState = RRunState();
    }
};

// At speed 30, each step waits 1000000 / 30 = 33333 µs. The 65 steps run past one second, and the
// last second holds 30 of them.
TEST_F(LoopTest, FpsCountsTheStepsOfTheLastSecond)
{
    RoomGet(0)->speed = 30;
    g_LoopState.max_steps = 65;
    RunGame();
    EXPECT_FALSE(g_RunState.running);
    EXPECT_EQ(g_LoopState.steps_taken, 65);
    EXPECT_EQ(g_LoopState.fps, 30);
    // 65 periods of 1/30 s, truncated to whole microseconds.
    EXPECT_EQ(ClockMicros(), 65 * (1000000 / 30));
}

// A speed of 0 is run as 1, so each step waits 1000000 µs and two steps take 2000000.
TEST_F(LoopTest, ARoomSpeedBelowOneIsStoredAsOne)
{
    RoomGet(0)->speed = 0;
    g_LoopState.max_steps = 2;
    RunGame();
    EXPECT_EQ(ClockMicros(), 2 * 1000000);
}

}  // namespace

namespace {

// A room record of w × h whose first background layer shows `background`,
// stretched or not; no views, instances or tiles.
std::vector<uint8_t> RoomRecord(int32_t w, int32_t h, int32_t background, bool stretch)
{
    CStream s;
    s.WriteInteger(ROOM_VERSION);
    s.WriteString("");
    s.WriteInteger(w);
    s.WriteInteger(h);
    s.WriteInteger(30);
    s.WriteBoolean(false);
    s.WriteInteger(0);
    s.WriteBoolean(true);
    s.WriteString("");
    s.WriteInteger(1);
    s.WriteBoolean(true);   // visible
    s.WriteBoolean(false);  // foreground
    s.WriteInteger(background);
    for (int32_t v : {0, 0}) s.WriteInteger(v);
    s.WriteBoolean(false);
    s.WriteBoolean(false);
    for (int32_t v : {0, 0}) s.WriteInteger(v);
    s.WriteBoolean(stretch);
    s.WriteBoolean(false);
    for (int32_t count = 0; count < 3; ++count) s.WriteInteger(0);  // views, instances, tiles
    return s.Bytes();
}

// A stretched layer takes the scales that make its background cover the
// room, from the background table loaded before the rooms.
TEST(RoomRecord, StretchedBackgroundCoversTheRoom)
{
    // The table is cleared before and after, so these two entries stay within this test.
    // Background 0 is 40 by 30, so stretching over 640 by 480 gives scales of 16 and 16.
    g_Backgrounds.Clear();
    auto wide = std::make_unique<CBackground>();
    wide->SetPlainColour(40, 30, 0);
    g_Backgrounds.Set(0, std::move(wide), "back_wide");
    g_Backgrounds.Set(1, std::make_unique<CBackground>(), "back_empty");
    struct RCase {
        const char* what;
        int32_t background;
        bool stretch;
        double xscale, yscale;
    } const cases[] = {
        {"stretched", 0, true, 640.0 / 40, 480.0 / 30},
        {"not stretched", 0, false, 1, 1},
        {"no such background", 7, true, 1, 1},
        {"background without a size", 1, true, 1, 1},
    };
    for (const RCase& c : cases) {
        // A fresh CRoom for each case, so every Load starts from default layers. A background
        // index missing from the table and one without a size both leave the scales at 1.
        CRoom room;
        CStream s(RoomRecord(640, 480, c.background, c.stretch));
        ASSERT_TRUE(room.Load(s)) << c.what;
        EXPECT_EQ(room.backgrounds[0].xscale, c.xscale) << c.what;
        EXPECT_EQ(room.backgrounds[0].yscale, c.yscale) << c.what;
    }
    g_Backgrounds.Clear();
}

}  // namespace
