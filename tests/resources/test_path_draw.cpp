#include <memory>

#include "graphics/test_draw_fixture.h"
#include "resources/Function_MP.h"
#include "resources/Function_Path.h"
#include "resources/Motion_Plan_Grid.h"
#include "resources/Resource_Main.h"

using namespace draw_test;

namespace {

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

class PathDraw : public DrawTest {
  protected:
    static void SetUpTestSuite()
    {
        DrawTest::SetUpTestSuite();
        if (FindBuiltin("draw_path") < 0) RegisterPathFunctions();
        if (FindBuiltin("mp_grid_draw") < 0) RegisterMotionPlanningFunctions();
    }
    void SetUp() override
    {
        DrawTest::SetUp();
        g_Paths.Clear();
        GridsClear();
    }
    void TearDown() override
    {
        DrawTest::TearDown();
        g_Paths.Clear();
        GridsClear();
    }

    static int32_t AddLine(double x1, double y1, double x2, double y2)
    {
        auto p = std::make_unique<CPath>();
        p->SetClosed(false);
        p->AddPoint(x1, y1, 100);
        p->AddPoint(x2, y2, 100);
        return g_Paths.Add(std::move(p));
    }
    // Whether row y or the row above it is white at x: a line on a whole
    // number may light either.
    static bool LitNear(int32_t x, int32_t y) { return Pixel(x, y) == kWhite || Pixel(x, y - 1) == kWhite; }
};

}  // namespace

TEST_F(PathDraw, RelativeOrAbsolute)
{
    const int32_t p = AddLine(0, 10, 40, 10);
    Call("draw_set_color", {0xFFFFFF});
    Call("draw_path", {double(p), 10, 30, 0});  // first point moved to (10, 30)
    EXPECT_TRUE(LitNear(12, 30));
    EXPECT_TRUE(LitNear(48, 30));
    EXPECT_FALSE(LitNear(55, 30));
    EXPECT_FALSE(LitNear(30, 10));
    DrawClear(kBlack);
    Call("draw_path", {double(p), 10, 30, 1});  // where the path lies
    EXPECT_TRUE(LitNear(30, 10));
    EXPECT_FALSE(LitNear(30, 30));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PathDraw, LongPathsAreDrawnWithoutGaps)
{
    // Length 4000: positions every 4 pixels, drawn in strips of 500. Moved so that
    // positions 499 and 500, where one strip ends and the next begins, land at x 30 and 34.
    const int32_t p = AddLine(0, 0, 4000, 0);
    Call("draw_set_color", {0xFFFFFF});
    Call("draw_path", {double(p), 30 - 499 * 4, 20, 0});
    for (int32_t x = 26; x <= 38; ++x) EXPECT_TRUE(LitNear(x, 20)) << x;
}

TEST_F(PathDraw, NothingForMissingOrShortPaths)
{
    const int32_t tiny = AddLine(20, 20, 21, 20);  // round(1 / 4) = 0 positions
    Call("draw_set_color", {0xFFFFFF});
    Call("draw_path", {double(tiny), 20, 20, 1});
    EXPECT_FALSE(LitNear(20, 20));
    Call("draw_path", {99, 0, 0, 1});
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Trying to drawn non-existing path."), std::string::npos) << Errors()[0];
}

TEST_F(PathDraw, GridCellsInGreenAndRed)
{
    const int32_t g = GridCreate(4, 4, 3, 2, 10, 10);
    GridGet(g)->SetCell(1, 0, GRID_CELL_FORBIDDEN);
    Call("mp_grid_draw", {double(g)});
    EXPECT_EQ(Pixel(8, 8), 0xFF008000u);
    EXPECT_EQ(Pixel(18, 8), 0xFFFF0000u);
    EXPECT_EQ(Pixel(28, 18), 0xFF008000u);
    EXPECT_EQ(Pixel(40, 8), kBlack);  // beyond the grid
    DrawClear(kBlack);
    Call("draw_set_alpha", {0.5});
    Call("mp_grid_draw", {double(g)});
    ExpectNear(Pixel(18, 8), 0xFF800000u, 2, "half red over black");
    Call("mp_grid_draw", {99});  // not a grid: nothing
}
