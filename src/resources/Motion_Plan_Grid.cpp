/*
 * Lays grids of cells over the room, stores them column by column, and finds ways across them by
 * breadth-first search; a module-level list hands grids out by integer id. Cells are set free or
 * forbidden first. FindPath then numbers free cells by distance from the start, walks those
 * numbers back from the goal into cell-centre waypoints for a CPath, and resets every positive
 * mark to free. A destroyed id leaves an empty slot that a later GridCreate can reuse.
 */
#include "resources/Motion_Plan_Grid.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "resources/Path_Class.h"

bool CGrid::Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth,
                   int32_t cellheight)
{
    // Negative counts count as 0 and the product is taken in 64 bits, so large counts cannot
    // overflow; 5000 × 5000 exceeds kMaxCells and leaves the grid unchanged.
    const int64_t cells = int64_t(std::max(hcells, 0)) * int64_t(std::max(vcells, 0));
    if (cells > kMaxCells) return false;
    m_left = left;
    m_top = top;
    m_hcells = std::max(hcells, 0);
    m_vcells = std::max(vcells, 0);
    m_cellwidth = cellwidth;
    m_cellheight = cellheight;
    m_cells.assign(size_t(cells), GRID_CELL_FREE);
    return true;
}

int32_t CGrid::Cell(int64_t h, int64_t v) const
{
    return InCells(h, v) ? m_cells[size_t(Index(h, v))] : GRID_CELL_FORBIDDEN;
}

void CGrid::SetCell(int64_t h, int64_t v, int32_t value)
{
    if (InCells(h, v)) m_cells[size_t(Index(h, v))] = value;
}

void CGrid::SetAll(int32_t value)
{
    std::fill(m_cells.begin(), m_cells.end(), value);
}

bool CGrid::CellRange(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t& h0, int64_t& v0, int64_t& h1,
                      int64_t& v1) const
{
    // A cell size of 0 covers no room area; nothing is touched.
    if (m_cellwidth == 0 || m_cellheight == 0) return false;
    // Integer division turns room coordinates into columns and rows, then the ranges are cut to
    // the grid; e.g. left 0, width 32 and x from 10 to 70 give columns 0 to 2.
    h0 = std::max<int64_t>(0, (std::min(x1, x2) - m_left) / m_cellwidth);
    h1 = std::min<int64_t>(m_hcells - 1, (std::max(x1, x2) - m_left) / m_cellwidth);
    v0 = std::max<int64_t>(0, (std::min(y1, y2) - m_top) / m_cellheight);
    v1 = std::min<int64_t>(m_vcells - 1, (std::max(y1, y2) - m_top) / m_cellheight);
    return h0 <= h1 && v0 <= v1;
}

void CGrid::SetRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t value)
{
    int64_t h0, v0, h1, v1;
    if (!CellRange(x1, y1, x2, y2, h0, v0, h1, v1)) return;
    for (int64_t h = h0; h <= h1; ++h)
        for (int64_t v = v0; v <= v1; ++v) m_cells[size_t(Index(h, v))] = value;
}

bool CGrid::Inside(double x, double y) const
{
    return x >= m_left && x < double(m_left) + double(m_hcells) * m_cellwidth && y >= m_top &&
           y < double(m_top) + double(m_vcells) * m_cellheight;
}

bool CGrid::DiagonalClear(int64_t h, int64_t v, int dh, int dv) const
{
    return Cell(h + dh, v) >= 0 && Cell(h, v + dv) >= 0;
}

bool CGrid::FindPath(CPath& path, double xs, double ys, double xg, double yg, bool allowdiag)
{
    // Inside is false everywhere when a cell size or count is 0 or less, so the divisions below
    // never divide by 0.
    if (!Inside(xs, ys) || !Inside(xg, yg)) return false;
    const int64_t hs = int64_t(std::floor((xs - m_left) / m_cellwidth));
    const int64_t vs = int64_t(std::floor((ys - m_top) / m_cellheight));
    const int64_t hg = int64_t(std::floor((xg - m_left) / m_cellwidth));
    const int64_t vg = int64_t(std::floor((yg - m_top) / m_cellheight));
    if (Cell(hs, vs) < 0 || Cell(hg, vg) < 0) return false;

    std::vector<int64_t> queue;  // cell indices, first in first out
    size_t head = 0;
    // The start is marked 1 and each cell reached from one marked n is marked n + 1. Only cells
    // still exactly 0 are entered, so no cell is queued twice.
    m_cells[size_t(Index(hs, vs))] = 1;
    queue.push_back(Index(hs, vs));
    bool found = false;
    while (head < queue.size()) {
        const int64_t at = queue[head++];
        // Index is h * m_vcells + v, so division and remainder give the column and row back.
        const int64_t h = at / m_vcells, v = at % m_vcells;
        if (h == hg && v == vg) {
            found = true;
            break;
        }
        const int32_t n = m_cells[size_t(at)] + 1;
        // Whether each side is open is decided before any neighbour is marked.
        const bool left = Cell(h - 1, v) == 0, right = Cell(h + 1, v) == 0;
        const bool up = Cell(h, v - 1) == 0, down = Cell(h, v + 1) == 0;
        auto visit = [&](int64_t ch, int64_t cv) {
            m_cells[size_t(Index(ch, cv))] = n;
            queue.push_back(Index(ch, cv));
        };
        if (left) visit(h - 1, v);
        if (right) visit(h + 1, v);
        if (up) visit(h, v - 1);
        if (down) visit(h, v + 1);
        if (allowdiag) {
            // A diagonal needs both cells beside it free and unmarked when this cell was dequeued,
            // so the way never cuts a forbidden corner.
            if (Cell(h - 1, v + 1) == 0 && down && left) visit(h - 1, v + 1);
            if (Cell(h - 1, v - 1) == 0 && up && left) visit(h - 1, v - 1);
            if (Cell(h + 1, v + 1) == 0 && down && right) visit(h + 1, v + 1);
            if (Cell(h + 1, v - 1) == 0 && up && right) visit(h + 1, v - 1);
        }
    }

    if (found) {
        std::vector<RPathPoint> way{{xg, yg, 100}};
        int64_t h = hg, v = vg;
        static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1},  {0, 1},
                                         {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        // Each move goes to a neighbour marked one less, with straight steps tried before
        // diagonals, until mark 1 at the start; a goal marked 4 takes 3 moves. Only cells between
        // goal and start add centres, while the exact goal and start coordinates form the ends.
        while (m_cells[size_t(Index(h, v))] > 1) {
            const int32_t want = m_cells[size_t(Index(h, v))] - 1;
            bool moved = false;
            for (int k = 0; k < (allowdiag ? 8 : 4) && !moved; ++k) {
                const int dh = kSteps[k][0], dv = kSteps[k][1];
                if (Cell(h + dh, v + dv) != want) continue;
                if (k >= 4 && !DiagonalClear(h, v, dh, dv)) continue;
                h += dh;
                v += dv;
                moved = true;
            }
            // Every marked cell was reached from one marked one less; this
            // cannot fail, but a way that breaks off must not loop forever.
            if (!moved) break;
            if (h == hs && v == vs) break;
            way.push_back({double(m_left + h * m_cellwidth + m_cellwidth / 2),
                           double(m_top + v * m_cellheight + m_cellheight / 2), 100});
        }
        way.push_back({xs, ys, 100});
        std::reverse(way.begin(), way.end());
        path.SetStraightOpen(std::move(way));
    }
    // Every positive value becomes free, including any set through SetCell, so the next search
    // begins with only 0 and negative cells.
    for (int32_t& c : m_cells)
        if (c > 0) c = GRID_CELL_FREE;
    return found;
}

// ---- The grid list ------------------------------------------------------------------------

namespace {

std::vector<std::unique_ptr<CGrid>> g_grids;

}  // namespace

int32_t GridCreate(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth,
                   int32_t cellheight)
{
    auto grid = std::make_unique<CGrid>();
    if (!grid->Create(left, top, hcells, vcells, cellwidth, cellheight)) return -1;
    for (size_t i = 0; i < g_grids.size(); ++i)
        if (!g_grids[i]) {
            g_grids[i] = std::move(grid);
            return int32_t(i);
        }
    g_grids.push_back(std::move(grid));
    return int32_t(g_grids.size() - 1);
}

void GridDestroy(int32_t id)
{
    // Emptied rather than erased, so the ids of other grids still point at the same grids.
    if (GridGet(id)) g_grids[size_t(id)].reset();
}

CGrid* GridGet(int32_t id)
{
    return id >= 0 && size_t(id) < g_grids.size() ? g_grids[size_t(id)].get() : nullptr;
}

void GridsClear()
{
    g_grids.clear();
}
