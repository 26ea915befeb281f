#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "resources/Path_Follow.h"
#include "resources/Resource_Main.h"
#include "script/Code_Instance.h"

namespace {

// g_Paths holds the paths made by each test, from index 0.
class PathFollow : public ::testing::Test {
  protected:
    void SetUp() override { g_Paths.Clear(); }
    void TearDown() override { g_Paths.Clear(); }

    static int32_t AddPath(std::vector<RPathPoint> points, bool closed = false)
    {
        auto p = std::make_unique<CPath>();
        p->SetClosed(closed);
        for (const RPathPoint& q : points) p->AddPoint(q.x, q.y, q.speed);
        return g_Paths.Add(std::move(p));
    }
    static CInstance At(double x, double y)
    {
        CInstance i;
        i.x = x;
        i.y = y;
        return i;
    }
};

}  // namespace

TEST_F(PathFollow, StartRefusesPathsWithoutLength)
{
    const int32_t still = AddPath({{5, 5, 100}, {5, 5, 100}});
    const int32_t gone = AddPath({{0, 0, 100}, {10, 0, 100}});
    g_Paths.Delete(gone);
    for (int32_t p : {still, gone, -1, 99}) {
        CInstance i = At(1, 2);
        i.path_speed = 7;
        PathStart(i, p, 3, 1, true);
        EXPECT_EQ(i.path_index, -1) << p;
        EXPECT_EQ(i.path_speed, 7) << p;  // nothing else changes
        EXPECT_EQ(i.x, 1) << p;
    }
}

TEST_F(PathFollow, StartSetsTheFollowingState)
{
    const int32_t p = AddPath({{100, 50, 100}, {200, 50, 100}});
    CInstance i = At(10, 20);
    i.path_scale = 3;
    i.path_orientation = 45;
    PathStart(i, p, -4, 3, false);
    EXPECT_EQ(i.path_index, p);
    EXPECT_EQ(i.path_position, 1);  // backwards from the end
    EXPECT_EQ(i.path_positionprevious, 1);
    EXPECT_EQ(i.path_scale, 1);
    EXPECT_EQ(i.path_orientation, 0);
    EXPECT_EQ(i.path_endaction, 3);
    EXPECT_EQ(i.path_xstart, 10);
    EXPECT_EQ(i.path_ystart, 20);

    CInstance a = At(10, 20);
    PathStart(a, p, -4, 0, true);  // absolute: placed on the path first
    EXPECT_EQ(a.x, 200);
    EXPECT_EQ(a.y, 50);
    // Absolute following keeps the path where it lies, also run backwards.
    EXPECT_EQ(a.path_xstart, 100);
    EXPECT_EQ(a.path_ystart, 50);
}

TEST_F(PathFollow, EachEndAction)
{
    // 100 pixels to the right, 30 pixels a step: the end comes in the fourth step.
    const int32_t p = AddPath({{0, 0, 100}, {100, 0, 100}});
    struct Case {
        int32_t action;
        double x, position, speed;
        int32_t index;
        double xstart;
    };
    const Case cases[] = {
        {PATH_END_STOP, 110, 1, 30, -1, 10},
        {PATH_END_RESTART, 30, 0.2, 30, 0, 10},
        {PATH_END_CONTINUE, 130, 0.2, 30, 0, 110},
        {PATH_END_REVERSE, 90, 0.8, -30, 0, 10},
        {17, 110, 1, 30, -1, 10},  // unknown actions stop
    };
    for (const Case& c : cases) {
        CInstance i = At(10, 10);
        PathStart(i, p, 30, c.action, false);
        for (int step = 1; step <= 3; ++step) EXPECT_FALSE(PathStep(i)) << c.action;
        EXPECT_NEAR(i.x, 100, 1e-9) << c.action;
        EXPECT_TRUE(PathStep(i)) << c.action;
        EXPECT_NEAR(i.x, c.x, 1e-9) << c.action;
        EXPECT_EQ(i.y, 10) << c.action;
        EXPECT_NEAR(i.path_position, c.position, 1e-9) << c.action;
        EXPECT_EQ(i.path_speed, c.speed) << c.action;
        EXPECT_EQ(i.path_index, c.index) << c.action;
        EXPECT_EQ(i.path_xstart, c.xstart) << c.action;
        // Stopped: further steps do nothing and report nothing.
        if (c.index < 0) {
            EXPECT_FALSE(PathStep(i)) << c.action;
        }
    }
}

TEST_F(PathFollow, BackwardsWithReverseTurnsAtTheStart)
{
    const int32_t p = AddPath({{0, 0, 100}, {100, 0, 100}});
    CInstance i = At(0, 0);
    PathStart(i, p, -40, PATH_END_REVERSE, true);
    EXPECT_EQ(i.x, 100);
    EXPECT_FALSE(PathStep(i));
    EXPECT_FALSE(PathStep(i));
    EXPECT_TRUE(PathStep(i));  // 1 - 1.2 = -0.2
    EXPECT_NEAR(i.path_position, 0.2, 1e-9);
    EXPECT_EQ(i.path_speed, 40);
    EXPECT_NEAR(i.x, 20, 1e-9);
}

TEST_F(PathFollow, ContinueCarriesTheInstanceOnwardsBackwardsToo)
{
    // Ends 100 right and 50 down of where it begins.
    const int32_t p = AddPath({{0, 0, 100}, {100, 50, 100}});
    CInstance i = At(0, 0);
    PathStart(i, p, -50, PATH_END_CONTINUE, false);
    while (!PathStep(i)) {
    }
    EXPECT_EQ(i.path_xstart, -100);
    EXPECT_EQ(i.path_ystart, -50);
    EXPECT_GT(i.path_position, 0.5);
    EXPECT_NEAR(i.x, -100 + 100 * i.path_position, 1e-9);
}

TEST_F(PathFollow, SpeedFactorsScaleAndOrientation)
{
    // Speed factor 50 everywhere: half the pixels per step.
    const int32_t slow = AddPath({{0, 0, 50}, {100, 0, 50}});
    CInstance a = At(0, 0);
    PathStart(a, slow, 10, 0, false);
    PathStep(a);
    EXPECT_NEAR(a.x, 5, 1e-9);

    // Between factors 100 and 0 the factor where the instance stands is used.
    const int32_t fading = AddPath({{0, 0, 100}, {100, 0, 0}});
    CInstance f = At(0, 0);
    PathStart(f, fading, 50, 0, false);
    PathStep(f);
    EXPECT_NEAR(f.x, 50, 1e-9);
    PathStep(f);
    EXPECT_NEAR(f.x, 75, 1e-9);

    // Turned 90 degrees and doubled: the same pixels per step, now upwards.
    const int32_t p = AddPath({{0, 0, 100}, {100, 0, 100}});
    CInstance b = At(50, 50);
    PathStart(b, p, 30, 0, false);
    b.path_orientation = 90;
    b.path_scale = 2;
    PathStep(b);
    EXPECT_NEAR(b.x, 50, 1e-9);
    EXPECT_NEAR(b.y, 20, 1e-9);
    EXPECT_NEAR(b.path_position, 0.15, 1e-12);
    // The motion it made is its direction; it keeps no speed of its own.
    EXPECT_NEAR(b.direction, 90, 1e-9);
    EXPECT_EQ(b.speed, 0);
    EXPECT_EQ(b.hspeed, 0);
    EXPECT_EQ(b.vspeed, 0);
}

TEST_F(PathFollow, NothingHappensWithoutAPathOrSpeed)
{
    const int32_t p = AddPath({{0, 0, 100}, {100, 0, 100}});
    CInstance i = At(3, 4);
    PathStart(i, p, 0, 0, false);
    EXPECT_FALSE(PathStep(i));
    EXPECT_EQ(i.path_position, 0);

    CInstance j = At(3, 4);
    PathStart(j, p, 10, 0, false);
    g_Paths.Delete(p);  // deleted while followed
    EXPECT_FALSE(PathStep(j));
    EXPECT_EQ(j.x, 3);
    EXPECT_EQ(j.path_index, p);

    // A scale of 0 gives no number to move by; nothing may crash or run away.
    const int32_t q = AddPath({{0, 0, 100}, {100, 0, 100}});
    CInstance k = At(0, 0);
    PathStart(k, q, 10, PATH_END_RESTART, false);
    k.path_scale = 0;
    PathStep(k);
    EXPECT_TRUE(std::isfinite(k.x));
}
