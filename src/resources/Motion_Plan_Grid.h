#pragma once

#include <cstdint>
#include <vector>

class CPath;

enum : int32_t { GRID_CELL_FREE = 0, GRID_CELL_FORBIDDEN = -1 };

// A grid of cells over the room for breadth-first path searches. Cell values:
// 0 free, -1 forbidden; positive values exist only while a search runs.
class CGrid {
  public:
    // The most cells one grid may hold; bigger grids are refused when made.
    static constexpr int64_t kMaxCells = int64_t(1) << 24;

    // False when hcells × vcells exceeds kMaxCells. Counts of 0 or below make
    // a grid without cells.
    bool Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth,
                int32_t cellheight);

    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }
    int32_t CellWidth() const { return m_cellwidth; }
    int32_t CellHeight() const { return m_cellheight; }
    int32_t HCells() const { return m_hcells; }
    int32_t VCells() const { return m_vcells; }

    bool InCells(int64_t h, int64_t v) const { return h >= 0 && h < m_hcells && v >= 0 && v < m_vcells; }
    // The value of an existing cell; cells outside read as forbidden.
    int32_t Cell(int64_t h, int64_t v) const;
    void SetCell(int64_t h, int64_t v, int32_t value);  // nothing outside the grid
    void SetAll(int32_t value);

    // The cells touched by a room rectangle, as column and row ranges; false
    // when it touches none.
    bool CellRange(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t& h0, int64_t& v0, int64_t& h1,
                   int64_t& v1) const;
    void SetRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t value);

    // Breadth-first search from (xs, ys) to (xg, yg). On success the path is
    // replaced by the way found (straight, open, start to goal); on failure it
    // is left as it was. Search marks are cleared either way.
    bool FindPath(CPath& path, double xs, double ys, double xg, double yg, bool allowdiag);

  private:
    bool Inside(double x, double y) const;
    int64_t Index(int64_t h, int64_t v) const { return h * m_vcells + v; }
    // Diagonal (dh, dv) from cell (h, v) with both cells beside the way free
    // (forbidden cells never lie on a corner the way cuts).
    bool DiagonalClear(int64_t h, int64_t v, int dh, int dv) const;

    int32_t m_left = 0, m_top = 0;
    int32_t m_cellwidth = 1, m_cellheight = 1;
    int32_t m_hcells = 0, m_vcells = 0;
    std::vector<int32_t> m_cells;
};

// ---- The grid list ------------------------------------------------------------------------

// The first empty slot (or a new one); -1, with nothing made, when the grid is too large.
int32_t GridCreate(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth,
                   int32_t cellheight);
void GridDestroy(int32_t id);
CGrid* GridGet(int32_t id);  // nullptr for an index that is not in use
void GridsClear();
