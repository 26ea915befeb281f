/*
 * Checks the bitmap preparation steps: transparency keyed on the bottom-left colour with a
 * tolerance, colour replacement with alpha options, edge smoothing done in place, bleeding colour
 * into transparent pixels, and alpha taken from the brightness of a second bitmap over the area
 * the two share.
 */
#include <gtest/gtest.h>

#include "graphics/BM32_Bitmap.h"
#include "graphics/BM32_Prepare.h"

namespace {

// Pixels are copied in order, the top row first, so in a 3 × 2 bitmap index 3 is the bottom-left
// pixel.
TBitmap32 Make(int32_t w, int32_t h, std::vector<uint32_t> pixels)
{
    TBitmap32 b(w, h);
    std::copy(pixels.begin(), pixels.end(), b.Pixels());
    return b;
}

std::vector<uint32_t> PixelsOf(const TBitmap32& b)
{
    return std::vector<uint32_t>(b.Pixels(), b.Pixels() + size_t(b.Width()) * size_t(b.Height()));
}

// The near-magenta value differs from magenta by one step of red.
constexpr uint32_t kMagenta = 0xFFFF00FF, kNearMagenta = 0xFFFE00FF, kWhite = 0xFFFFFFFF;

}  // namespace

TEST(Prepare, MakeTransparentUsesTheBottomLeftColour)
{
    // The bottom-left pixel is magenta. With tolerance 0, only the two magenta pixels lose their
    // alpha. With tolerance 1, the near-magenta pixel matches too and becomes the key colour with
    // alpha 0.
    const struct {
        int32_t tolerance;
        std::vector<uint32_t> want;
    } cases[] = {
        {0, {kWhite, kNearMagenta, 0x00FF00FF, 0x00FF00FF, kWhite, kWhite}},
        {1, {kWhite, 0x00FF00FF, 0x00FF00FF, 0x00FF00FF, kWhite, kWhite}},
    };
    for (auto& c : cases) {
        TBitmap32 b = Make(3, 2, {kWhite, kNearMagenta, kMagenta, kMagenta, kWhite, kWhite});
        MakeTransparent(b, c.tolerance);
        EXPECT_EQ(PixelsOf(b), c.want) << c.tolerance;
    }
    // An empty bitmap is left as it is.
    TBitmap32 empty;
    MakeTransparent(empty, 0);
    EXPECT_TRUE(empty.Empty());
}

TEST(Prepare, ReplaceColourAlphaOptions)
{
    const struct {
        const char* name;
        bool set_alpha, compare_alpha;
        std::vector<uint32_t> want;
    } cases[] = {
        {"colour only", false, false, {0xFF0000FF, 0x800000FF}},
        {"and alpha", true, false, {0x400000FF, 0x400000FF}},
        {"alpha must match", false, true, {0xFF0000FF, 0x80102030}},
    };
    for (auto& c : cases) {
        TBitmap32 b = Make(2, 1, {0xFF102030, 0x80102030});
        ReplaceColour(b, 0xFF102030, 0x400000FF, c.set_alpha, c.compare_alpha, 0);
        EXPECT_EQ(PixelsOf(b), c.want) << c.name;
    }
}

TEST(Prepare, SmoothEdgesWorksInPlace)
{
    const struct {
        const char* name;
        int32_t w, h;
        std::vector<uint32_t> in, want;
    } cases[] = {
        {"low alphas stay", 3, 1, {0x00000000, 0xFF000000, 0x1F000000}, {0x00000000, 0xDF000000, 0x1F000000}},
        // The middle pixel drops to 0 first and then softens its right neighbour.
        {"a pixel made transparent counts",
         3,
         1,
         {0x00000000, 0x20000000, 0xFF000000},
         {0x00000000, 0x00000000, 0xDF000000}},
        {"all around a hole",
         3,
         3,
         {kWhite, kWhite, kWhite, kWhite, 0x00FFFFFF, kWhite, kWhite, kWhite, kWhite},
         {0xDFFFFFFF, 0xDFFFFFFF, 0xDFFFFFFF, 0xDFFFFFFF, 0x00FFFFFF, 0xDFFFFFFF, 0xDFFFFFFF, 0xDFFFFFFF,
          0xDFFFFFFF}},
        {"once per transparent neighbour",
         3,
         1,
         {0x00000000, 0xFF000000, 0x00000000},
         {0x00000000, 0xBF000000, 0x00000000}},
    };
    for (auto& c : cases) {
        TBitmap32 b = Make(c.w, c.h, c.in);
        SmoothEdges(b);
        EXPECT_EQ(PixelsOf(b), c.want) << c.name;
    }
}

TEST(Prepare, BleedTakesTheFirstOpaqueNeighbour)
{
    const struct {
        const char* name;
        int32_t w, h;
        std::vector<uint32_t> in, want;
    } cases[] = {
        {"right, then left; none beyond",
         4,
         1,
         {0, 0xFF112233, 0, 0},
         {0x00112233, 0xFF112233, 0x00112233, 0}},
        {"left before right", 3, 1, {0xFFAAAAAA, 0, 0xFFBBBBBB}, {0xFFAAAAAA, 0x00AAAAAA, 0xFFBBBBBB}},
        {"below", 1, 3, {0, 0, 0x80445566}, {0, 0x00445566, 0x80445566}},
        {"above before below", 1, 3, {0xFF010101, 0, 0xFF020202}, {0xFF010101, 0x00010101, 0xFF020202}},
    };
    for (auto& c : cases) {
        TBitmap32 b = Make(c.w, c.h, c.in);
        BleedIntoTransparent(b);
        EXPECT_EQ(PixelsOf(b), c.want) << c.name;
    }
}

TEST(Prepare, AlphaFromBrightnessOverTheOverlap)
{
    TBitmap32 b = Make(2, 2, {0xFF102030, 0x80102030, 0xFF000000, 0xFF000000});
    TBitmap32 source = Make(1, 2, {0x00FF0000, 0xFFFFFFFF});
    AlphaFromBrightness(b, source);
    // 255 × 255 div 765 = 85; a white source keeps the alpha; outside the overlap nothing changes.
    EXPECT_EQ(PixelsOf(b), (std::vector<uint32_t>{0x55102030, 0x80102030, 0xFF000000, 0xFF000000}));
}
