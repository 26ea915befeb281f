/*
 * Checks CCollisionGrid against Overlap, a test of every box. Boxes include both edges, which is
 * why each comparison adds 1. Query is expected to fill `found` with the indices from `from`
 * upward that overlap, in ascending order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "resources/Collision_Grid.h"

namespace {

bool Overlap(const RGridBox& p, const RGridBox& q)
{
    // With inclusive edges, q.left < p.right + 1 means q.left <= p.right, so boxes that only touch
    // at an edge do not overlap.
    return q.left < p.right + 1 && p.left < q.right + 1 && q.top < p.bottom + 1 && p.top < q.bottom + 1;
}

std::vector<int32_t> EveryOverlap(const std::vector<RGridBox>& boxes, const RGridBox& box, int32_t from)
{
    std::vector<int32_t> out;
    for (int32_t i = from; i < int32_t(boxes.size()); ++i)
        if (Overlap(box, boxes[size_t(i)])) out.push_back(i);
    return out;
}

// The grid finds exactly the boxes that a test of every box finds, in
// ascending order, for small, large, negative, inverted and far-away boxes.
TEST(CollisionGrid, FindsWhatTestingEveryBoxFinds)
{
    // A fixed seed makes the same boxes on every run.
    std::mt19937 random(7);
    auto coord = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    std::vector<RGridBox> boxes;
    for (int i = 0; i < 600; ++i) {
        const int32_t x = coord(-300, 1500), y = coord(-300, 1500);
        // Every 50th box is 200 to 900 wide, so some boxes cover many cells of the grid.
        const int32_t w = i % 50 == 0 ? coord(200, 900) : coord(1, 40), h = coord(1, 40);
        boxes.push_back({x, y, x + w - 1, y + h - 1});
    }
    boxes.push_back({-100000, -100000, -100000, -100000});  // an instance without a sprite
    boxes.push_back({5, 5, 4, 4});                          // inverted: meets only wide boxes
    boxes.push_back({-2000000000, 0, 2000000000, 10});      // wider than the room
    CCollisionGrid grid;
    grid.Build(boxes);
    std::vector<int32_t> found;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Every third query starts at its own index, to check that boxes below `from` are left
        // out.
        const int32_t from = int32_t(i % 3 == 0 ? i : 0);
        grid.Query(boxes[i], from, found);
        EXPECT_EQ(found, EveryOverlap(boxes, boxes[i], from)) << "box " << i;
    }
    const RGridBox huge{-5000, -5000, 5000, 5000};
    grid.Query(huge, 0, found);
    EXPECT_EQ(found, EveryOverlap(boxes, huge, 0));
}

TEST(CollisionGrid, TouchingEdgesDoNotOverlap)
{
    CCollisionGrid grid;
    grid.Build({{0, 0, 9, 9}, {10, 0, 19, 9}, {0, 10, 9, 19}, {9, 9, 9, 9}});
    std::vector<int32_t> found;
    grid.Query({0, 0, 9, 9}, 0, found);
    EXPECT_EQ(found, (std::vector<int32_t>{0, 3}));
    // The inverted box meets box 0 only: the comparisons with box 3 at (9, 9) fail.
    grid.Query({5, 5, 4, 4}, 0, found);
    EXPECT_EQ(found, (std::vector<int32_t>{0}));
}

}  // namespace
