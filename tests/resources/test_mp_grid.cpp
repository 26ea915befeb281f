/*
 * Tests CGrid, the cell grid used for motion planning. MakeGrid lays out 10 × 10 pixel cells from
 * rows of '.' and '#'. FindPath searches from a start to a goal given in pixels and writes the way
 * into a CPath. Cells reads every cell back, so a test can check that a search leaves no marks
 * behind. The cases cover the order neighbours are tried in, failures that leave the path
 * untouched, diagonals that may not cut a forbidden corner, SetRectangle's pixel-to-cell mapping,
 * sizes Create must refuse or survive, and the numbered grid list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/Motion_Plan_Grid.h"
#include "resources/Path_Class.h"

namespace {

using Pts = std::vector<std::pair<double, double>>;

Pts Points(const CPath& p)
{
    Pts out;
    for (const RPathPoint& q : p.Points()) out.push_back({q.x, q.y});
    return out;
}

// A grid of 10 × 10 pixel cells at (100, 50), '#' forbidden, given row by row.
CGrid MakeGrid(const std::vector<std::string>& rows)
{
    CGrid g;
    // Create takes the origin, the cell counts across and down, then the cell size. Cell (h, v)
    // therefore spans x from 100 + 10h and y from 50 + 10v.
    g.Create(100, 50, int32_t(rows[0].size()), int32_t(rows.size()), 10, 10);
    for (size_t v = 0; v < rows.size(); ++v)
        for (size_t h = 0; h < rows[v].size(); ++h)
            if (rows[v][h] == '#') g.SetCell(int64_t(h), int64_t(v), GRID_CELL_FORBIDDEN);
    return g;
}

// 0 and -1 appear as '.' and '#', the values free and forbidden cells hold in these tests. Any
// other value appears as '?', which would be a search mark left behind.
std::vector<std::string> Cells(const CGrid& g)
{
    std::vector<std::string> rows(size_t(g.VCells()), std::string(size_t(g.HCells()), '?'));
    for (int32_t v = 0; v < g.VCells(); ++v)
        for (int32_t h = 0; h < g.HCells(); ++h) {
            const int32_t c = g.Cell(h, v);
            rows[size_t(v)][size_t(h)] = c == 0 ? '.' : c == -1 ? '#' : '?';
        }
    return rows;
}

}  // namespace

TEST(MotionGrid, FindsTheShortestWayThroughCellCentres)
{
    CGrid g = MakeGrid({"....", ".##.", "...."});
    CPath path;
    path.SetKind(1);
    // Start (101, 52) is in cell (0, 0) and goal (137, 53) in cell (3, 0). The way passes the
    // centres of cells (1, 0) and (2, 0), while the exact start and goal stay as the ends.
    ASSERT_TRUE(g.FindPath(path, 101, 52, 137, 53, false));
    // Left first, then right, up, down: the way goes along the top row.
    EXPECT_EQ(Points(path), (Pts{{101, 52}, {115, 55}, {125, 55}, {137, 53}}));
    // FindPath sets the path's own settings too: the kind set to 1 beforehand comes back 0, the
    // path is open and each point has speed 100.
    EXPECT_EQ(path.Kind(), 0);
    EXPECT_FALSE(path.Closed());
    for (const RPathPoint& p : path.Points()) EXPECT_EQ(p.speed, 100);
    EXPECT_EQ(Cells(g), (std::vector<std::string>{"....", ".##.", "...."}));  // marks cleared

    // Around the wall from below.
    ASSERT_TRUE(g.FindPath(path, 105, 75, 135, 75, false));
    EXPECT_EQ(Points(path), (Pts{{105, 75}, {115, 75}, {125, 75}, {135, 75}}));
}

TEST(MotionGrid, SameCellGivesStartAndGoal)
{
    CGrid g = MakeGrid({"..", ".."});
    CPath path;
    // Start and goal in the same cell give just the two given points, with no cell centre between
    // them.
    ASSERT_TRUE(g.FindPath(path, 111, 52, 118, 59, true));
    EXPECT_EQ(Points(path), (Pts{{111, 52}, {118, 59}}));
}

TEST(MotionGrid, FailuresLeaveThePathAlone)
{
    CGrid g = MakeGrid({"..#..", "..#..", "..#.#"});
    struct Case {
        const char* name;
        double xs, ys, xg, yg;
    };
    // With the origin at 100 and five 10-pixel columns the grid covers x from 100 to 149, so 150
    // is outside. Column 2 is forbidden in every row, which walls the left part off from the
    // right. Each failing call must keep the path's single point and leave the cells as they were.
    const Case cases[] = {
        {"start left of the grid", 99, 55, 105, 55},
        {"goal past the right edge", 105, 55, 150, 55},  // the right edge itself is outside
        {"goal below", 105, 55, 105, 80},
        {"start forbidden", 125, 55, 105, 55},
        {"goal forbidden", 105, 55, 145, 75},
        {"walled off", 105, 55, 135, 55},
    };
    for (const Case& c : cases) {
        CPath path;
        path.AddPoint(1, 2, 3);
        EXPECT_FALSE(g.FindPath(path, c.xs, c.ys, c.xg, c.yg, true)) << c.name;
        EXPECT_EQ(Points(path), (Pts{{1, 2}}));
        EXPECT_EQ(Cells(g), (std::vector<std::string>{"..#..", "..#..", "..#.#"})) << c.name;
    }
}

namespace {

// Every diagonal step of the way must have both cells beside it free, and
// every step must join neighbouring free cells.
void ExpectLegalWay(const CGrid& g, const CPath& path, const std::string& what)
{
    const auto& pts = path.Points();
    // floor rather than truncation, so a point just left of or above the origin maps to cell -1,
    // not 0.
    auto cell = [](const RPathPoint& p) {
        return std::pair<int64_t, int64_t>{int64_t(std::floor((p.x - 100) / 10)),
                                           int64_t(std::floor((p.y - 50) / 10))};
    };
    for (size_t i = 1; i < pts.size(); ++i) {
        const auto [h0, v0] = cell(pts[i - 1]);
        const auto [h1, v1] = cell(pts[i]);
        ASSERT_LE(std::abs(h1 - h0), 1) << what;
        ASSERT_LE(std::abs(v1 - v0), 1) << what;
        ASSERT_EQ(g.Cell(h1, v1), 0) << what;
        // A diagonal from (h0, v0) to (h1, v1) passes the two corner cells (h1, v0) and (h0, v1).
        if (h0 != h1 && v0 != v1) {
            EXPECT_EQ(g.Cell(h1, v0), 0) << what << " step " << i;
            EXPECT_EQ(g.Cell(h0, v1), 0) << what << " step " << i;
        }
    }
    // Every mark set during the search must be cleared again.
    for (const std::string& r : Cells(g)) EXPECT_EQ(r.find('?'), std::string::npos) << what;
}

}  // namespace

TEST(MotionGrid, DiagonalsNeverCutAForbiddenCorner)
{
    // Going back from the goal, the first cell one step nearer the start can
    // lie across a forbidden corner although the search never went that way.
    const CGrid g = MakeGrid({"..##.", ".....", "...#.", ".#...", "....."});
    // FindPath is not const, so the search runs on a copy of the fixed layout.
    CGrid copy = g;
    CPath path;
    // From cell (4, 2) to cell (0, 3).
    ASSERT_TRUE(copy.FindPath(path, 145, 75, 105, 85, true));
    ExpectLegalWay(copy, path, "fixed grid");

    // The same for random walls and ends.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 134775813u + 1;
        return seed >> 16;
    };
    int found = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> rows(6, std::string(6, '.'));
        for (std::string& r : rows)
            for (char& c : r)
                if (next() % 100 < 30) c = '#';
        CGrid r = MakeGrid(rows);
        // Each end is a cell centre, 105 + 10 × column across and 55 + 10 × row down.
        const double xs = 105 + 10 * (next() % 6), ys = 55 + 10 * (next() % 6);
        const double xg = 105 + 10 * (next() % 6), yg = 55 + 10 * (next() % 6);
        // Rounds with no way are skipped; found counts the others.
        if (!r.FindPath(path, xs, ys, xg, yg, true)) continue;
        ++found;
        ExpectLegalWay(r, path, "round " + std::to_string(round));
    }
    EXPECT_GT(found, 300);  // the walls leave enough ways to look at
}

TEST(MotionGrid, DiagonalsShortenTheWay)
{
    CGrid g = MakeGrid({"...", "...", "..."});
    CPath path;
    // From cell (0, 0) to (2, 2) the way takes two diagonal steps through the centre of (1, 1).
    ASSERT_TRUE(g.FindPath(path, 105, 55, 125, 75, true));
    EXPECT_EQ(Points(path), (Pts{{105, 55}, {115, 65}, {125, 75}}));
    // One forbidden cell beside the diagonal: the way goes round it.
    CGrid h = MakeGrid({".#.", "...", "..."});
    // Cell (1, 0) is forbidden, so the step to (1, 1) goes down through (0, 1) first.
    ASSERT_TRUE(h.FindPath(path, 105, 55, 115, 65, true));
    EXPECT_EQ(Points(path), (Pts{{105, 55}, {105, 65}, {115, 65}}));
    // Both: no way at all.
    CGrid k = MakeGrid({".#.", "#..", "..."});
    // With (1, 0) and (0, 1) forbidden and the diagonal barred by them, cell (0, 0) has no way
    // out.
    EXPECT_FALSE(k.FindPath(path, 105, 55, 115, 65, true));
}

TEST(MotionGrid, RectanglesTouchCellsInTheGrid)
{
    struct Case {
        const char* name;
        int64_t x1, y1, x2, y2;
        std::vector<std::string> expected;
    };
    // Corners may come in either order. Pixels map to cells by subtracting the origin and dividing
    // by the cell size, and cells outside the grid are dropped. (129, 69) to (110, 60) covers
    // columns 10 / 10 = 1 to 29 / 10 = 2 and only row 1.
    const Case cases[] = {
        {"inside one cell", 101, 51, 108, 58, {"#...", "....", "...."}},
        {"corners swapped, edges on cell borders", 129, 69, 110, 60, {"....", ".##.", "...."}},
        {"reaching past every edge", -500, -500, 900, 900, {"####", "####", "####"}},
        // Division truncates towards zero: up to 9 pixels left of the grid still land in column 0.
        {"just left of the grid", 0, 0, 99, 200, {"#...", "#...", "#..."}},
        {"further left", 0, 0, 90, 200, {"....", "....", "...."}},
    };
    for (const Case& c : cases) {
        CGrid g = MakeGrid({"....", "....", "...."});
        g.SetRectangle(c.x1, c.y1, c.x2, c.y2, GRID_CELL_FORBIDDEN);
        EXPECT_EQ(Cells(g), c.expected) << c.name;
    }
    CGrid g = MakeGrid({"####", "####", "####"});
    // The same mapping frees cells: x from 110 to 119 is column 1, y from 50 to 79 rows 0 to 2.
    g.SetRectangle(110, 50, 119, 79, GRID_CELL_FREE);
    EXPECT_EQ(Cells(g), (std::vector<std::string>{"#.##", "#.##", "#.##"}));
}

TEST(MotionGrid, OddSizesDoNoHarm)
{
    CGrid big;
    // Create returns false for grids of 100000 × 100000 and INT32_MAX × INT32_MAX cells.
    EXPECT_FALSE(big.Create(0, 0, 100000, 100000, 1, 1));
    EXPECT_FALSE(big.Create(0, 0, INT32_MAX, INT32_MAX, 1, 1));

    struct Case {
        int32_t hcells, vcells, cellwidth, cellheight;
    };
    // Zero or negative counts and sizes are accepted. Afterwards SetRectangle, SetCell and SetAll
    // must do no harm, and FindPath must still fail.
    const Case cases[] = {{0, 5, 10, 10}, {-3, -3, 10, 10}, {4, 4, 0, 0}, {4, 4, -10, 10}};
    for (const Case& c : cases) {
        CGrid g;
        ASSERT_TRUE(g.Create(0, 0, c.hcells, c.vcells, c.cellwidth, c.cellheight));
        g.SetRectangle(-100, -100, 100, 100, GRID_CELL_FORBIDDEN);
        g.SetCell(0, 0, GRID_CELL_FORBIDDEN);
        g.SetAll(GRID_CELL_FREE);
        CPath path;
        EXPECT_FALSE(g.FindPath(path, 1, 1, 2, 2, true)) << c.hcells << " " << c.cellwidth;
    }
}

// GridCreate hands out numbers from a list, and the number freed by GridDestroy goes to the next
// grid. GridsClear at both ends keeps grids from other tests out of the count.
TEST(MotionGrid, ListReusesTheFirstEmptySlot)
{
    GridsClear();
    const int32_t a = GridCreate(0, 0, 2, 2, 8, 8);
    const int32_t b = GridCreate(0, 0, 2, 2, 8, 8);
    // An 8192 × 8192 grid of 1-pixel cells is refused with -1.
    EXPECT_EQ(GridCreate(0, 0, 1 << 13, 1 << 13, 1, 1), -1);
    GridDestroy(a);
    EXPECT_EQ(GridGet(a), nullptr);
    EXPECT_NE(GridGet(b), nullptr);
    EXPECT_EQ(GridCreate(0, 0, 1, 1, 8, 8), a);
    // Destroying -1 or a number never handed out must do no harm.
    GridDestroy(-1);
    GridDestroy(99);
    GridsClear();
}
