/*
 * Preparation steps that rewrite a bitmap's pixels in place. Each step reads a pixel's bytes
 * through Channel (0 blue, 1 green, 2 red, 3 alpha) and Alpha. MakeTransparent is ReplaceColour
 * keyed on one corner pixel; the other steps stand alone.
 */
#include "graphics/BM32_Prepare.h"

#include <algorithm>
#include <cstdlib>

namespace {

int32_t Channel(uint32_t pixel, int index)
{
    return int32_t(pixel >> (8 * index) & 0xFF);
}
uint32_t Alpha(uint32_t pixel)
{
    return pixel >> 24;
}

}  // namespace

void ReplaceColour(TBitmap32& image, uint32_t match, uint32_t replacement, bool set_alpha, bool compare_alpha,
                   int32_t tolerance)
{
    const int channels = compare_alpha ? 4 : 3;
    // Bits of the old pixel that survive. With set_alpha off, the old alpha stays and only red,
    // green and blue come from `replacement`: 0x80112233 with replacement 0xFF445566 becomes
    // 0x80445566.
    const uint32_t keep = set_alpha ? 0 : 0xFF000000u;
    uint32_t* p = image.Pixels();
    for (size_t i = 0, n = size_t(image.Width()) * size_t(image.Height()); i < n; ++i) {
        bool close = true;
        // The loop stops at the first channel out of range, so a negative tolerance never matches.
        for (int c = 0; c < channels && close; ++c)
            close = std::abs(Channel(p[i], c) - Channel(match, c)) <= tolerance;
        if (close) p[i] = (p[i] & keep) | (replacement & ~keep);
    }
}

void MakeTransparent(TBitmap32& image, int32_t tolerance)
{
    if (image.Empty()) return;
    uint32_t corner = image.GetPixel(0, image.Height() - 1);
    // Matching pixels take the corner's exact colour with alpha 0; alpha is left out of the
    // comparison.
    ReplaceColour(image, corner, corner & 0x00FFFFFFu, true, false, tolerance);
}

void SmoothEdges(TBitmap32& image)
{
    const int32_t w = image.Width(), h = image.Height();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (Alpha(image.GetPixel(x, y)) != 0) continue;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny) {
                uint32_t* row = image.Row(ny);
                // Alpha is at least 32 here, so the subtraction never borrows out of the top byte:
                // an alpha of 40 becomes 8.
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx)
                    if (Alpha(row[nx]) >= 32) row[nx] -= 32u << 24;
            }
        }
    }
}

void BleedIntoTransparent(TBitmap32& image)
{
    const int32_t w = image.Width(), h = image.Height();
    auto opaque = [&](int32_t x, int32_t y, uint32_t& out) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        out = image.Row(y)[x];
        return Alpha(out) != 0;
    };
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = image.Row(y);
        for (int32_t x = 0; x < w; ++x) {
            if (Alpha(row[x]) != 0) continue;
            uint32_t from = 0;
            // Short-circuiting leaves `from` holding the first neighbour found. A pixel filled
            // earlier keeps alpha 0, so colour spreads one pixel only.
            if (opaque(x - 1, y, from) || opaque(x + 1, y, from) || opaque(x, y - 1, from) ||
                opaque(x, y + 1, from))
                row[x] = from & 0x00FFFFFFu;
        }
    }
}

void AlphaFromBrightness(TBitmap32& image, const TBitmap32& source)
{
    const int32_t w = std::min(image.Width(), source.Width()), h = std::min(image.Height(), source.Height());
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = image.Row(y);
        const uint32_t* src = source.Row(y);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t brightness = uint32_t(Channel(src[x], 0) + Channel(src[x], 1) + Channel(src[x], 2));
            // The product is at most 255 × 765, and the result never exceeds the old alpha. Alpha
            // 200 over a source of red 255, green 255, blue 0 gives 200 × 510 / 765 = 133.
            row[x] = (row[x] & 0x00FFFFFFu) | (Alpha(row[x]) * brightness / 765) << 24;
        }
    }
}
