#pragma once

#include <cstdint>
#include <utility>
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
    static uint64_t Key(int64_t cx, int64_t cy) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy); }
    bool CellRange(const RGridBox& box, int64_t& cx0, int64_t& cy0, int64_t& cx1, int64_t& cy1) const;

    int m_shift = 5;
    std::vector<RGridBox> m_boxes;
    std::vector<std::pair<uint64_t, int32_t>> m_cells;  // (cell key, index), sorted
    std::vector<int32_t> m_large;                       // ascending
};
