#include <gtest/gtest.h>

#include <string>

#include "world/Room_Class.h"
#include "world/Room_Draw.h"
#include "world/Variable_Instance.h"
#include "world_fixture.h"

// Room drawing without a device: nothing reaches the screen, but the order in
// which draw events, particle systems and tiles come, the view being drawn and
// the caption are all decided the same way.
namespace {

class RoomDrawTest : public WorldTest {
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RoomsClear();
        RoomAdd();
        SetRoomOrder({0});
        StartRooms();
        CurrentRoom().caption = "Room";
        g_Score = RScoreState();
    }
    void TearDown() override
    {
        SetParticleDrawHooks({});
        EndRooms();
        RoomsClear();
        WorldTest::TearDown();
    }
    // An instance whose draw event records `name` and the view being drawn.
    CInstance* Drawn(const std::string& name, double depth)
    {
        const int32_t object = NewObject();
        On(object, EV_DRAW, 0, "global.out += \"" + name + "\" + string(view_current) + \" \"");
        CInstance* inst = CurrentRoom().instances.Add(object, 0, 0);
        inst->depth = depth;
        return inst;
    }
};

TEST_F(RoomDrawTest, ParticlesComeBeforeInstancesOfTheirDepthAndHiddenOnesAreSkipped)
{
    Drawn("b", 0);
    Drawn("a", 10);
    Drawn("hidden", 5)->visible = false;
    Drawn("destroyed", 5)->deleted = true;
    SetParticleDrawHooks({[] { return 10.0; }, [](double depth) { return depth > 0 ? -5.0 : -1000000000.0; },
                          [](double depth) { Run(Say("p" + std::to_string(int(depth)) + " ")); }});
    DrawFrame(false);
    EXPECT_EQ(Out(), "p10 a0 b0 p-5 ");
    // The list is in depth order after the frame.
    EXPECT_EQ(CurrentRoom().instances.At(0)->depth, 10);
}

TEST_F(RoomDrawTest, EachVisibleViewDrawsTheRoomWithItsIndex)
{
    Drawn("x", 0);
    CRoom& room = CurrentRoom();
    room.views_enabled = true;
    room.views[0].visible = true;
    room.views[2].visible = true;
    room.views[2].xport = 640;
    DrawFrame(false);
    EXPECT_EQ(Out(), "x0 x2 ");
    EXPECT_EQ(g_WorldVariables.view_current, 0);
}

TEST_F(RoomDrawTest, TheCaptionShowsScoreLivesAndHealth)
{
    struct Case {
        bool score_set;
        int32_t score;
        bool lives, health;
        double health_value;
        const char* caption;
    } cases[] = {
        {false, 0, false, false, 100, "Room"},  // the score only from 1 on while never set
        {false, 3, false, false, 100, "Room Score: 3"},
        {true, 0, false, false, 100, "Room Score: 0"},
        {true, 0, true, true, 50.5, "Room Score: 0 Lives: 2 Health: 50"},
        {false, 0, false, true, 51.5, "Room Health: 52"},
    };
    for (const Case& c : cases) {
        g_Score = RScoreState();
        g_Score.show_score_set = c.score_set;
        g_Score.score = c.score;
        g_Score.lives = 2;
        g_Score.show_lives = c.lives;
        g_Score.show_health = c.health;
        g_Score.health = c.health_value;
        EXPECT_EQ(FrameCaption(), c.caption);
    }
}

TEST_F(RoomDrawTest, TilesAreSortedStablyHighestDepthFirst)
{
    std::vector<RTile>& tiles = CurrentRoom().tiles;
    for (double depth : {5.0, 10.0, 5.0, 10.0}) {
        RTile t;
        t.depth = depth;
        t.id = int32_t(tiles.size()) + 1;
        tiles.push_back(t);
    }
    SortTiles();
    std::string order;
    for (const RTile& t : tiles) order += std::to_string(t.id);
    EXPECT_EQ(order, "2413");
}

}  // namespace
