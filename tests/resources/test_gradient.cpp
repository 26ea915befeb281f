/*
 * Checks MakeGradient and MergeColour against colours worked out by hand. It covers MergeColour's
 * rounding and the plain first colour when a gradient has nothing to vary. It also covers the
 * per-kind formulas for lines, rectangles, ellipses and corners, and CBackground::SetGradient
 * producing an image the same way. ExpectEveryPixel compares each pixel of a bitmap with a rule
 * given as a lambda over (x, y), so a case states only the fraction from c1 to c2. Cases run in
 * loops under SCOPED_TRACE so that a failure names its kind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "resource_fixture.h"
#include "resources/Background_Class.h"
#include "resources/Background_Gradient.h"

using namespace resource_test;

namespace {

constexpr int32_t kFrom = 0x000000;
constexpr int32_t kTo = 0x0000FF;  // red

// Expected pixels are built with PixelFromColour at alpha 255, so a test compares whole pixels but
// names only the colour.
uint32_t Opaque(int32_t colour)
{
    return PixelFromColour(colour, 255);
}

// Every pixel of the gradient against the colour the rule gives it.
void ExpectEveryPixel(const TBitmap32& image, const std::function<int32_t(int32_t, int32_t)>& colour)
{
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            EXPECT_EQ(image.GetPixel(x, y), Opaque(colour(x, y))) << "at " << x << ", " << y;
}

}  // namespace

// MergeColour mixes each channel at fraction t from a to b. The cases pin the rounding of exact
// halves to the even neighbour, and show that t of 0 or 1 returns an end colour unchanged.
TEST(Gradient, MergeColourRoundsHalvesToEven)
{
    const struct {
        int32_t a, b;
        double t;
        int32_t expected;
    } cases[] = {
        {0x000000, 0xFFFFFF, 0.5, 0x808080},   // 127.5 -> 128
        {0x000000, 0x010101, 0.5, 0x000000},   // 0.5 -> 0
        {0x000000, 0x030303, 0.5, 0x020202},   // 1.5 -> 2
        {0x0000FF, 0xFF0000, 0.25, 0x4000BF},  // 191.25 and 63.75
        {0x123456, 0xABCDEF, 0.0, 0x123456},  {0x123456, 0xABCDEF, 1.0, 0xABCDEF},
    };
    for (const auto& c : cases) EXPECT_EQ(MergeColour(c.a, c.b, c.t), c.expected) << c.t;
}

// Each case leaves either the varying axis one pixel long or the kind unknown (12 and -1). The
// second colour is white, so any mixing at all would show in the pixels.
TEST(Gradient, PlainFirstColourWhenNothingVaries)
{
    const struct {
        const char* name;
        int32_t w, h, kind;
    } cases[] = {{"kind 0 one pixel wide", 1, 3, 0},
                 {"kind 1 one pixel high", 3, 1, 1},
                 {"kind 2 one pixel wide", 1, 4, 2},
                 {"kind 12", 3, 3, 12},
                 {"kind -1", 3, 3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TBitmap32 image = MakeGradient(c.w, c.h, 0x336699, 0xFFFFFF, c.kind);
        ASSERT_EQ(image.Width(), c.w);
        ExpectEveryPixel(image, [](int32_t, int32_t) { return 0x336699; });
    }
    // Only the width is checked for the zero-by-negative request.
    EXPECT_EQ(MakeGradient(0, -2, 0x336699, 0, 0).Width(), 1);  // at least 1 × 1
}

TEST(Gradient, LinesAndRectanglesByKind)
{
    // On a 4 × 4 image each rule yields the fraction from c1 to c2. Kind 0 at x = 2 is merge(2 /
    // 4.0), halfway. Kinds 4 and 5 peak in the middle column or row: x = 2 gives min(2, 2) / 2 =
    // 1, the full c2.
    const auto merge = [](double t) { return MergeColour(kFrom, kTo, t); };
    const struct {
        int32_t kind;
        std::function<int32_t(int32_t, int32_t)> colour;
    } cases[] = {
        {0, [&](int32_t x, int32_t) { return merge(x / 4.0); }},
        {1, [&](int32_t, int32_t y) { return merge(y / 4.0); }},
        // Nested rectangles, m = 2: the border c1, the centre halfway; the rectangle for c2 is empty.
        {2,
         [&](int32_t x, int32_t y) {
             // The distance to the nearest border decides the ring: at (1, 2) it is min(1, 2, 2,
             // 1) = 1, so the fraction is 1 / 2.
             return merge(std::min({x, y, 3 - x, 3 - y}) / 2.0);
         }},
        {4, [&](int32_t x, int32_t) { return merge(std::min(x, 4 - x) / 2.0); }},
        {5, [&](int32_t, int32_t y) { return merge(std::min(y, 4 - y) / 2.0); }},
        {6, [&](int32_t x, int32_t y) { return merge(std::abs(x - y) / 4.0); }},
        {7, [&](int32_t x, int32_t y) { return merge(std::abs(x + y - 4) / 4.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ExpectEveryPixel(MakeGradient(4, 4, kFrom, kTo, c.kind), c.colour);
    }
}

TEST(Gradient, EllipsesAndCorners)
{
    // Kind 3 on a 5 × 5 image has c2 at the centre (2, 2), c1 at corners and edge middles, and the
    // halfway colour one step in at (1, 2).
    const TBitmap32 rings = MakeGradient(5, 5, kFrom, kTo, 3);
    EXPECT_EQ(rings.GetPixel(2, 2), Opaque(kTo));
    EXPECT_EQ(rings.GetPixel(0, 0), Opaque(kFrom));
    EXPECT_EQ(rings.GetPixel(0, 2), Opaque(kFrom));  // the outer ellipse is c1 as well
    EXPECT_EQ(rings.GetPixel(1, 2), Opaque(MergeColour(kFrom, kTo, 0.5)));

    // Kinds 8 to 11: the colour nearest c2 sits in one corner, the far corner stays c1.
    const struct {
        int32_t kind;
        int32_t near_x, near_y, far_x, far_y;
    } corners[] = {{8, 0, 0, 3, 3}, {9, 0, 3, 3, 0}, {10, 3, 0, 0, 3}, {11, 3, 3, 0, 0}};
    for (const auto& c : corners) {
        SCOPED_TRACE(c.kind);
        const TBitmap32 image = MakeGradient(4, 4, kFrom, kTo, c.kind);
        // The near corner is a quarter of the way back from c2 towards c1, not c2 itself.
        EXPECT_EQ(image.GetPixel(c.near_x, c.near_y), Opaque(MergeColour(kTo, kFrom, 0.25)));
        EXPECT_EQ(image.GetPixel(c.far_x, c.far_y), Opaque(kFrom));
    }

    // SetGradient with kind 0 on a 3 × 2 image puts column x = 2 at 2 / 3, so the divisor is the
    // width, as in the 4-wide cases above.
    CBackground b;
    b.SetGradient(3, 2, kFrom, kTo, 0);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Image().GetPixel(2, 1), Opaque(MergeColour(kFrom, kTo, 2 / 3.0)));
}
