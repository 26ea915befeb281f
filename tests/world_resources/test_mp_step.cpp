/*
 * Tests the motion-planning builtins and helpers: single linear and potential steps of a 10 × 10
 * walker, the paths built from such steps, and the grid functions as scripts call them. The
 * MotionPlan fixture builds on CollisionTest and registers the path and motion-planning builtins
 * once per suite. Paths, grids and g_PotentialSettings are global, so they are reset both before
 * and after each test. What blocks the walker is given as an RPlanBlockers pair of a selector and
 * a check-all flag. ExpectClearWay checks a finished path's two ends and every point in it against
 * those blockers.
 */
#include <cmath>
#include <string>
#include <vector>

#include "resources/Function_MP.h"
#include "resources/Function_Path.h"
#include "resources/Motion_Plan_Grid.h"
#include "resources/Motion_Plan_Step.h"
#include "world_collision/collision_fixture.h"

namespace {

// A 10 × 10 walker among walls; every instance collides precisely.
class MotionPlan : public CollisionTest {
  protected:
    // The collision fixture's own suite setup runs first; the registrations after it happen once
    // for the whole suite.
    static void SetUpTestSuite()
    {
        CollisionTest::SetUpTestSuite();
        RegisterPathFunctions();
        RegisterMotionPlanningFunctions();
    }
    void SetUp() override
    {
        CollisionTest::SetUp();
        g_Paths.Clear();
        GridsClear();
        g_PotentialSettings = RPotentialSettings{};
        // The walker keeps NewObjectWith's default for solidity. The 10 × 60 wall is made solid
        // (true) and the 10 × 10 post not solid (false), so the tests can tell apart blocker
        // choices that count only solid instances from those that count every instance.
        walker_object = NewObjectWith(AddBlock(10, 10));
        wall_object = NewObjectWith(AddBlock(10, 60), true);
        post_object = NewObjectWith(AddBlock(10, 10), false);
    }
    void TearDown() override
    {
        g_Paths.Clear();
        GridsClear();
        g_PotentialSettings = RPotentialSettings{};
        CollisionTest::TearDown();
    }

    int32_t walker_object = -1, wall_object = -1, post_object = -1;
};

// With selector -3, kSolid lets only solid instances block and kAny lets every instance block.
// LinearStepBlockedStaysButReportsTheLastStep shows both: the non-solid post stops the walker only
// under kAny.
const RPlanBlockers kSolid{-3, false};
const RPlanBlockers kAny{-3, true};

// No point of the way puts `inst` on a blocker, and the way ends at the goal.
void ExpectClearWay(CInstance& inst, const CPath& path, double gx, double gy, const RPlanBlockers& blockers)
{
    // A path needs at least two points: the walker's start and the goal.
    ASSERT_GE(path.PointCount(), 2);
    // The first point must equal the instance's current position, so the planner has to have put
    // the instance back where it started.
    EXPECT_EQ(path.Points().front().x, inst.x);
    EXPECT_EQ(path.Points().front().y, inst.y);
    EXPECT_EQ(path.Points().back().x, gx);
    EXPECT_EQ(path.Points().back().y, gy);
    for (const RPathPoint& p : path.Points())
        EXPECT_TRUE(PlaceIsFreeFor(inst, p.x, p.y, blockers)) << p.x << "," << p.y;
    // Kind 0 and an open path are what the planners are expected to produce.
    EXPECT_EQ(path.Kind(), 0);
    EXPECT_FALSE(path.Closed());
}

}  // namespace

TEST_F(MotionPlan, LinearStepMovesTowardsTheGoal)
{
    CInstance* w = Add(walker_object, 0, 0);
    // The goal (30, 40) is 50 away, so a step of 10 moves along the unit vector (0.6, 0.8) to (6,
    // 8) and returns false. y grows downward, which makes the direction 360 − atan2(8, 6) in
    // degrees, about 306.87.
    EXPECT_FALSE(LinearStep(*w, 30, 40, 10, kSolid));
    EXPECT_DOUBLE_EQ(w->x, 6);
    EXPECT_DOUBLE_EQ(w->y, 8);
    EXPECT_NEAR(w->direction, 360 - std::atan2(8, 6) * 180 / M_PI, 1e-9);
    // From (6, 8) the goal (10, 10) is √20 ≈ 4.47 away, which is less than the step of 10, so the
    // walker lands exactly on it.
    EXPECT_TRUE(LinearStep(*w, 10, 10, 10, kSolid));  // within one step: on the goal
    EXPECT_EQ(w->x, 10);
    EXPECT_EQ(w->y, 10);
    EXPECT_TRUE(LinearStep(*w, 10, 10, 10, kSolid));  // already there
}

TEST_F(MotionPlan, LinearStepBlockedStaysButReportsTheLastStep)
{
    CInstance* w = Add(walker_object, 0, 0);
    // The wall spans x 15..24 and y -20..39. A step of 10 would put the walker's 10-wide box at x
    // 10..19, overlapping the wall, so it stays at x 0 and the call returns false.
    Add(wall_object, 15, -20);  // solid, x 15..24
    EXPECT_FALSE(LinearStep(*w, 40, 0, 10, kSolid));
    EXPECT_EQ(w->x, 0);
    w->SetPosition(12, 0);
    // A true result therefore does not prove that the instance stands on the goal; the caller must
    // check the position.
    EXPECT_TRUE(LinearStep(*w, 18, 0, 10, kSolid));  // the goal is blocked: true, not moved
    EXPECT_EQ(w->x, 12);

    // What blocks: solid only, anything, or one object's instances.
    CInstance* v = Add(walker_object, 100, 100);
    Add(post_object, 112, 100);  // not solid
    struct Case {
        RPlanBlockers blockers;
        double x;
    };
    // The walker at x 100..109 would occupy 105..114 after a step of 5, overlapping the post at
    // 112..121. kSolid ignores the non-solid post, and so does the wall's selector, so both move
    // to 105. kAny and the post's own selector stay at 100.
    const Case cases[] = {
        {kSolid, 105}, {kAny, 100}, {{post_object, false}, 100}, {{wall_object, false}, 105}};
    for (const Case& c : cases) {
        v->SetPosition(100, 100);
        LinearStep(*v, 200, 100, 5, c.blockers);
        EXPECT_EQ(v->x, c.x) << c.blockers.selector << " " << c.blockers.checkall;
    }
}

TEST_F(MotionPlan, PotentialPathGoesAroundAWall)
{
    // The walker's rows 45..54 fall inside the wall's rows 20..79, so a straight line to x 200
    // runs into it.
    CInstance* w = Add(walker_object, 0, 45);
    w->SetDirection(0);
    Add(wall_object, 100, 20);  // x 100..109, y 20..79
    CPath path;
    // The arguments are goal (200, 45), step 4, then the factor 4; the script form refuses a
    // factor below 1.
    ASSERT_TRUE(PotentialPath(*w, path, 200, 45, 4, 4, kSolid));
    ExpectClearWay(*w, path, 200, 45, kSolid);
    // 200 is the straight distance, so anything longer means the path detours around the wall.
    EXPECT_GT(path.Length(), 200);  // not straight through
    // Planning moves the instance through trial steps; afterwards both its position and its
    // direction are restored.
    EXPECT_EQ(w->x, 0);             // put back
    EXPECT_EQ(w->direction, 0);

    // The straight way stops at the wall.
    CPath straight;
    // Blocked, so false is returned, yet the path still holds the points reached, ending short of
    // the wall's left edge.
    EXPECT_FALSE(LinearPath(*w, straight, 200, 45, 4, kSolid));
    EXPECT_LT(straight.Points().back().x, 100);
    EXPECT_EQ(w->x, 0);
    // Through the wall when only other walkers count.
    EXPECT_TRUE(LinearPath(*w, straight, 200, 45, 4, {walker_object, false}));
    EXPECT_EQ(straight.Points().back().x, 200);
}

TEST_F(MotionPlan, PotentialStepTurnsAtMostMaxrot)
{
    CInstance* w = Add(walker_object, 0, 0);
    w->SetDirection(90);  // facing up; the goal is to the right
    // With the default settings a step turns at most 30 degrees toward the goal, so the walker
    // facing 90 and aiming at 0 ends at 60.
    EXPECT_FALSE(PotentialStep(*w, 200, 0, 5, kSolid));
    EXPECT_DOUBLE_EQ(w->direction, 60);
    // All-zero settings are raised to 1 for maxrot, rotstep and ahead, while onspot keeps the
    // false that was passed.
    SetPotentialSettings(0, 0, 0, false);
    EXPECT_EQ(g_PotentialSettings.maxrot, 1);
    EXPECT_EQ(g_PotentialSettings.rotstep, 1);
    EXPECT_EQ(g_PotentialSettings.ahead, 1);
    EXPECT_FALSE(g_PotentialSettings.onspot);
}

TEST_F(MotionPlan, AShutInWalkerGivesUp)
{
    // Walls on every side: no step is free, turning on the spot cannot help.
    CInstance* w = Add(walker_object, 50, 50);  // 50..59
    // The walker covers 50..59 on both axes. The two walls fill x 40..49 and 60..69 over y 30..89,
    // and the two beams fill y 40..49 and 60..69 over x 40..79. Every neighbouring position
    // overlaps one of them.
    Add(wall_object, 40, 30);                   // x 40..49
    Add(wall_object, 60, 30);                   // x 60..69
    const int32_t beam = NewObjectWith(AddBlock(40, 10), true);
    Add(beam, 40, 40);  // y 40..49
    Add(beam, 40, 60);  // y 60..69
    CPath path;
    for (bool onspot : {true, false}) {
        // Planning fails whether or not turning on the spot is allowed, and the instance is always
        // put back at x 50.
        SetPotentialSettings(30, 10, 3, onspot);
        EXPECT_FALSE(PotentialPath(*w, path, 200, 50, 4, 1000, kSolid)) << onspot;
        EXPECT_EQ(w->x, 50);
    }
}

TEST_F(MotionPlan, PathFunctionsCheckTheirArguments)
{
    CInstance* w = Add(walker_object, 0, 0);
    // The new path gets one point, so path_get_number later shows whether the refused calls
    // touched it.
    const int32_t p = int32_t(Eval("path_add()").real);
    Run("path_add_point(" + std::to_string(p) + ", 1, 2, 3)");
    const std::string P = std::to_string(p);
    // A factor below 1 and a step size of 0 both return 0 without raising any message, which the
    // empty s_errors confirms.
    EXPECT_EQ(Eval("mp_potential_path(" + P + ", 100, 0, 4, 0.5, 0)", w).real, 0);  // factor below 1
    EXPECT_EQ(Eval("mp_linear_path(" + P + ", 100, 0, 0, 0)", w).real, 0);          // no step size
    EXPECT_EQ(Eval("path_get_number(" + P + ")").real, 1);                          // untouched
    EXPECT_TRUE(s_errors.empty());
    // Path 99 does not exist, so 0 is returned and exactly one message is raised.
    EXPECT_EQ(Eval("mp_linear_path(99, 100, 0, 4, 0)", w).real, 0);
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_NE(s_errors[0].find("Trying to assign to a non-existing path."), std::string::npos);
    // The valid call returns 1, and the path's final point is the goal x 100.
    EXPECT_EQ(Eval("mp_linear_path(" + P + ", 100, 0, 4, 0)", w).real, 1);
    EXPECT_EQ(Eval("path_get_point_x(" + P + ", path_get_number(" + P + ") - 1)").real, 100);
}

TEST_F(MotionPlan, GridTakesTheCellsOfInstances)
{
    // A diagonal bar: its box covers 2 × 2 cells, its pixels only two of them.
    const int32_t bar = NewObjectWith(AddSprite(
        {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}));
    Add(bar, 4, 4);  // x and y 4..11 over cells of 8 pixels
    for (bool precise : {false, true}) {
        GridsClear();
        // The grid is 3 × 3 cells of 8 × 8 pixels at the origin. An occupied cell reads -1 and a
        // free one 0, and cell (2, 2) lies beyond the bar.
        const int32_t g = GridCreate(0, 0, 3, 3, 8, 8);
        Run("mp_grid_add_instances(" + std::to_string(g) + ", " + std::to_string(bar) + ", " +
            (precise ? "1" : "0") + ")");
        const CGrid& grid = *GridGet(g);
        EXPECT_EQ(grid.Cell(0, 0), -1) << precise;
        EXPECT_EQ(grid.Cell(1, 1), -1) << precise;
        EXPECT_EQ(grid.Cell(1, 0), precise ? 0 : -1) << precise;
        EXPECT_EQ(grid.Cell(0, 1), precise ? 0 : -1) << precise;
        EXPECT_EQ(grid.Cell(2, 2), 0) << precise;
    }
}

TEST_F(MotionPlan, GridFunctionsWithOddSizesAndIndexes)
{
    // 100000 × 100000 cells is refused with -1 and exactly one message.
    EXPECT_EQ(Eval("mp_grid_create(0, 0, 100000, 100000, 4, 4)").real, -1);
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_NE(s_errors[0].find("Motion planning grid is too large."), std::string::npos);
    // A grid with zero sizes is still created and takes index 0.
    const double g = Eval("mp_grid_create(0, 0, 0, 0, 0, 0)").real;
    EXPECT_EQ(g, 0);
    // These calls on a zero-size grid or on the invalid indexes 7 and -1 are only required to run;
    // their messages are not checked.
    Run("mp_grid_add_rectangle(0, -10, -10, 10, 10); mp_grid_add_cell(0, 0, 0); mp_grid_clear_all(0);"
        "mp_grid_add_instances(0, all, 1); mp_grid_draw(7); mp_grid_destroy(7); mp_grid_clear_cell(-1, 0, "
        "0)");
    const double p = Eval("path_add()").real;
    // A path asked of the zero-size grid fails with 0.
    EXPECT_EQ(Eval("mp_grid_path(0, " + std::to_string(p) + ", 0, 0, 1, 1, 1)").real, 0);
    Run("mp_grid_destroy(0)");
    // Destroying grid 0 frees its index, so the next create returns 0 again.
    EXPECT_EQ(Eval("mp_grid_create(0, 0, 2, 2, 8, 8)").real, 0);  // the slot is taken again
}
