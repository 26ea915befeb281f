#include "resources/Collision_Grid.h"

#include <algorithm>

namespace {

// A box filling more cells than this is kept in the list looked at every time.
constexpr int64_t kMaxCellsPerBox = 16;
// A query covering more cells than this scans every box instead.
constexpr int64_t kMaxCellsPerQuery = 64;

bool Overlap(const RGridBox& p, const RGridBox& q)
{
    return q.left < int64_t(p.right) + 1 && p.left < int64_t(q.right) + 1 && q.top < int64_t(p.bottom) + 1 &&
           p.top < int64_t(q.bottom) + 1;
}

}  // namespace

bool CCollisionGrid::CellRange(const RGridBox& box, int64_t& cx0, int64_t& cy0, int64_t& cx1,
                               int64_t& cy1) const
{
    if (box.right < box.left || box.bottom < box.top) return false;
    // Arithmetic shifts floor negative coordinates into the cell below.
    cx0 = int64_t(box.left) >> m_shift;
    cy0 = int64_t(box.top) >> m_shift;
    cx1 = int64_t(box.right) >> m_shift;
    cy1 = int64_t(box.bottom) >> m_shift;
    return true;
}

void CCollisionGrid::Build(const std::vector<RGridBox>& boxes)
{
    m_boxes = boxes;
    m_large.clear();
    // Cells about twice the usual box: most boxes then touch one to four cells.
    int64_t total = 0, counted = 0;
    for (const RGridBox& b : boxes) {
        const int64_t w = int64_t(b.right) - b.left + 1, h = int64_t(b.bottom) - b.top + 1;
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096) continue;
        total += std::max(w, h);
        ++counted;
    }
    const int64_t typical = counted ? total / counted : 16;
    m_shift = 4;
    while (m_shift < 20 && (int64_t(1) << m_shift) < 2 * typical) ++m_shift;

    // Cells cover the boxes that go into cells; a few far-away boxes make the
    // cells larger (coarser) rather than the grid huge.
    const int64_t max_cells = std::max<int64_t>(4096, 4 * int64_t(boxes.size()));
    std::vector<uint8_t> in_cells(boxes.size());
    for (;;) {
        int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        for (size_t i = 0; i < boxes.size(); ++i) {
            int64_t cx0, cy0, cx1, cy1;
            // An inverted box can still pass the overlap test with a wide one: keep it apart too.
            in_cells[i] = CellRange(boxes[i], cx0, cy0, cx1, cy1) &&
                          (cx1 - cx0 + 1) * (cy1 - cy0 + 1) <= kMaxCellsPerBox;
            if (!in_cells[i]) continue;
            x0 = std::min(x0, cx0), y0 = std::min(y0, cy0), x1 = std::max(x1, cx1), y1 = std::max(y1, cy1);
        }
        if (x0 > x1) x0 = y0 = x1 = y1 = 0;
        m_x0 = x0, m_y0 = y0, m_columns = x1 - x0 + 1, m_rows = y1 - y0 + 1;
        if (m_columns * m_rows <= max_cells || m_shift >= 30) break;
        ++m_shift;
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        if (!in_cells[i]) m_large.push_back(int32_t(i));

    // Counting sort of the indices by cell, each cell keeping them ascending.
    m_start.assign(size_t(m_columns * m_rows + 1), 0);
    auto each_cell = [&](size_t i, auto&& visit) {
        int64_t cx0 = 0, cy0 = 0, cx1 = -1, cy1 = -1;
        CellRange(boxes[i], cx0, cy0, cx1, cy1);
        for (int64_t cy = cy0; cy <= cy1; ++cy)
            for (int64_t cx = cx0; cx <= cx1; ++cx) visit(size_t((cy - m_y0) * m_columns + (cx - m_x0)));
    };
    for (size_t i = 0; i < boxes.size(); ++i)
        if (in_cells[i]) each_cell(i, [&](size_t cell) { ++m_start[cell + 1]; });
    for (size_t c = 1; c < m_start.size(); ++c) m_start[c] += m_start[c - 1];
    m_entries.assign(size_t(m_start.back()), REntry{});
    std::vector<int32_t> fill(m_start.begin(), m_start.end() - 1);
    for (size_t i = 0; i < boxes.size(); ++i)
        if (in_cells[i])
            each_cell(i, [&](size_t cell) { m_entries[size_t(fill[cell]++)] = {int32_t(i), boxes[i]}; });
}

void CCollisionGrid::Query(const RGridBox& box, int32_t from, std::vector<int32_t>& out) const
{
    out.clear();
    int64_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    const bool cells = CellRange(box, cx0, cy0, cx1, cy1);
    auto take = [&](int32_t i) {
        if (i >= from && Overlap(box, m_boxes[size_t(i)])) out.push_back(i);
    };
    if (!cells || (cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCellsPerQuery) {
        for (int32_t i = from; i < int32_t(m_boxes.size()); ++i) take(i);
        return;
    }
    cx0 = std::max(cx0, m_x0), cy0 = std::max(cy0, m_y0);
    cx1 = std::min(cx1, m_x0 + m_columns - 1), cy1 = std::min(cy1, m_y0 + m_rows - 1);
    for (int64_t cy = cy0; cy <= cy1; ++cy)
        for (int64_t cx = cx0; cx <= cx1; ++cx) {
            const size_t cell = size_t((cy - m_y0) * m_columns + (cx - m_x0));
            const REntry* e = m_entries.data() + m_start[cell];
            const REntry* end = m_entries.data() + m_start[cell + 1];
            for (; e != end; ++e)
                if (e->index >= from && Overlap(box, e->box)) out.push_back(e->index);
        }
    for (int32_t i : m_large) take(i);
    if (cx0 != cx1 || cy0 != cy1 || !m_large.empty()) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}
