#pragma once

#include <cstdint>
#include <vector>

// An inclusive box in room pixels.
struct RGridBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Finds, among many boxes, the few that may overlap a given one, so that a
// room of thousands of instances is not tested pair by pair. Boxes are put
// into square cells of a power-of-two size fitted to the typical box; boxes
// that would fill many cells are kept apart and always looked at.
class CCollisionGrid {
  public:
    // Replaces the contents; box i is found as index i.
    void Build(const std::vector<RGridBox>& boxes);
    // The indices from `from` upwards whose boxes overlap `box` (touching edges
    // do not), ascending and each once, into `out` (emptied first).
    void Query(const RGridBox& box, int32_t from, std::vector<int32_t>& out) const;

  private:
    bool CellRange(const RGridBox& box, int64_t& cx0, int64_t& cy0, int64_t& cx1, int64_t& cy1) const;

    int m_shift = 5;
    int64_t m_x0 = 0, m_y0 = 0;  // the first cell of the grid
    int64_t m_columns = 0, m_rows = 0;
    std::vector<RGridBox> m_boxes;
    std::vector<int32_t> m_start;  // per cell, row by row: where its indices begin in m_entries
    struct REntry {
        int32_t index;
        RGridBox box;  // kept beside the index: a query then reads one place
    };
    std::vector<REntry> m_entries;  // the boxes of each cell, by ascending index
    std::vector<int32_t> m_large;   // ascending
};
