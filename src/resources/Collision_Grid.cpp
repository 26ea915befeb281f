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
    m_cells.clear();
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

    for (int32_t i = 0; i < int32_t(boxes.size()); ++i) {
        int64_t cx0, cy0, cx1, cy1;
        // An inverted box can still pass the overlap test with a wide one: keep it apart too.
        if (!CellRange(boxes[size_t(i)], cx0, cy0, cx1, cy1) ||
            (cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCellsPerBox) {
            m_large.push_back(i);
            continue;
        }
        for (int64_t cx = cx0; cx <= cx1; ++cx)
            for (int64_t cy = cy0; cy <= cy1; ++cy) m_cells.emplace_back(Key(cx, cy), i);
    }
    std::sort(m_cells.begin(), m_cells.end());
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
    for (int64_t cx = cx0; cx <= cx1; ++cx)
        for (int64_t cy = cy0; cy <= cy1; ++cy) {
            const uint64_t key = Key(cx, cy);
            auto it = std::lower_bound(m_cells.begin(), m_cells.end(), std::make_pair(key, from));
            for (; it != m_cells.end() && it->first == key; ++it) take(it->second);
        }
    for (int32_t i : m_large) take(i);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
