/*
 * Draws a background gradient of one of twelve kinds (0 to 11) on a grid of colour integers and
 * turns it into an opaque bitmap. MakeGradient fills the canvas with c1, then paints lines, bands
 * or shapes in order, so later ones overwrite earlier ones. Each colour is blended from c1 toward
 * c2 by Fraction. Any other kind leaves a plain c1 picture, and sides below 1 are raised to 1.
 */
#include "resources/Background_Gradient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A canvas of colour integers drawn with the usual raster convention: the end
// point of a line and the right and bottom edges of a shape are left out.
class CCanvas {
  public:
    // The size_t product keeps w × h from overflowing int32_t.
    CCanvas(int32_t w, int32_t h, int32_t colour) : m_w(w), m_h(h), m_cells(size_t(w) * size_t(h), colour) {}

    void Plot(int32_t x, int32_t y, int32_t colour)
    {
        // Points off the canvas are dropped, so lines and shapes may start or run outside it.
        if (x >= 0 && y >= 0 && x < m_w && y < m_h) m_cells[size_t(y) * size_t(m_w) + size_t(x)] = colour;
    }

    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour)
    {
        // Bresenham's integer line, with dy negative so that err balances the two steps. The loop
        // stops on reaching (x1, y1) without plotting it, so Line(x, 0, x, h) covers rows 0 to
        // h-1.
        const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int32_t err = dx + dy;
        while (x0 != x1 || y0 != y1) {
            Plot(x0, y0, colour);
            const int32_t e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour)
    {
        for (int32_t y = std::max(top, 0); y < std::min(bottom, m_h); ++y)
            for (int32_t x = std::max(left, 0); x < std::min(right, m_w); ++x) Plot(x, y, colour);
    }

    // Pixels whose centres lie in the ellipse inscribed in the box.
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour)
    {
        // For box (0,0)-(4,2) the centre is (2,1) and the radii are 2 and 1. Pixel (0,0) has
        // offsets -0.75 and -0.5, which gives 0.5625 + 0.25 = 0.8125 ≤ 1, so it is drawn.
        const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
        const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
        // A box with no width or height draws nothing, which also avoids dividing by a zero
        // radius.
        if (rx <= 0 || ry <= 0) return;
        for (int32_t y = std::max(top, 0); y < std::min(bottom, m_h); ++y)
            for (int32_t x = std::max(left, 0); x < std::min(right, m_w); ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1) Plot(x, y, colour);
            }
    }

    TBitmap32 ToBitmap() const
    {
        TBitmap32 image(m_w, m_h);
        // Copies cell by cell in the same order, with every pixel fully opaque.
        for (size_t i = 0; i < m_cells.size(); ++i) image.Pixels()[i] = PixelFromColour(m_cells[i], 255);
        return image;
    }

  private:
    int32_t m_w, m_h;
    std::vector<int32_t> m_cells;
};

// i / m, with a gradient of no steps staying at its first colour.
double Fraction(int32_t i, int32_t m)
{
    // m is 0 in kinds 2 to 5 when half a side rounds down to 0, for example w = 1 in kind 4.
    return m == 0 ? 0.0 : double(i) / double(m);
}

}  // namespace

TBitmap32 MakeGradient(int32_t width, int32_t height, int32_t c1, int32_t c2, int32_t kind)
{
    const int32_t w = std::max(width, 1), h = std::max(height, 1);
    CCanvas canvas(w, h, c1);
    switch (kind) {
        case 0:
            // Kind 0 draws one vertical line per column. Column x gets x / w, so the last column
            // stops one step short of c2: with w = 4 the fractions are 0, 0.25, 0.5 and 0.75.
            for (int32_t x = 0; x < w; ++x) canvas.Line(x, 0, x, h, MergeColour(c1, c2, Fraction(x, w)));
            break;
        case 1:
            for (int32_t y = 0; y < h; ++y) canvas.Line(0, y, w, y, MergeColour(c1, c2, Fraction(y, h)));
            break;
        case 2:
        case 3: {
            // Kinds 2 and 3 nest shapes inset by i on every side, with m half the shorter side.
            // With w = 10 and h = 6, m = 3. The i = 3 rectangle (3,3)-(7,3) is empty, so the
            // centre keeps the i = 2 colour at 2/3.
            const int32_t m = std::min(w, h) / 2;
            for (int32_t i = 0; i <= m; ++i) {
                const int32_t colour = MergeColour(c1, c2, Fraction(i, m));
                if (kind == 2)
                    canvas.Rectangle(i, i, w - i, h - i, colour);
                else
                    canvas.Ellipse(i, i, w - i, h - i, colour);
            }
            break;
        }
        case 4: {
            // Kind 4 paints from both side edges toward the middle. At i = 0 the column w - i
            // equals w, which is off the canvas, so the right-hand column first gets colour at i =
            // 1.
            const int32_t m = w / 2;
            for (int32_t i = 0; i <= m; ++i) {
                const int32_t colour = MergeColour(c1, c2, Fraction(i, m));
                canvas.Line(i, 0, i, h, colour);
                canvas.Line(w - i, 0, w - i, h, colour);
            }
            break;
        }
        case 5: {
            const int32_t m = h / 2;
            for (int32_t i = 0; i <= m; ++i) {
                const int32_t colour = MergeColour(c1, c2, Fraction(i, m));
                canvas.Line(0, i, w, i, colour);
                canvas.Line(0, h - i, w, h - i, colour);
            }
            break;
        }
        case 6:
            // Kinds 6 and 7 draw lines that fall or rise by h across the width, one set shifted
            // down by i and one up by i, which paints diagonal bands. Here i runs to h, so the
            // last band reaches c2.
            for (int32_t i = 0; i <= h; ++i) {
                const int32_t colour = MergeColour(c1, c2, Fraction(i, h));
                canvas.Line(0, i, w, i + h, colour);
                canvas.Line(0, -i, w, h - i, colour);
            }
            break;
        case 7:
            for (int32_t i = 0; i <= h; ++i) {
                const int32_t colour = MergeColour(c1, c2, Fraction(i, h));
                canvas.Line(0, i + h, w, i, colour);
                canvas.Line(0, h - i, w, -i, colour);
            }
            break;
        case 8:
        case 9:
        case 10:
        case 11: {
            // Circles shrinking towards one corner: 8 top-left, 9 bottom-left, 10 top-right, 11 bottom-right.
            const int32_t cx = (kind == 10 || kind == 11) ? w : 0;
            const int32_t cy = (kind == 9 || kind == 11) ? h : 0;
            // Kinds 8 to 11 draw circles of radius m down to 1 about the corner, largest first so
            // smaller ones overwrite. The colour order is swapped, so n = m gets c1 and n = 1
            // (fraction 1/m), next to the corner, comes nearest c2. Pixels outside the largest
            // circle keep the c1 fill.
            const int32_t m = std::min(w, h);
            for (int32_t n = m; n >= 1; --n)
                canvas.Ellipse(cx - n, cy - n, cx + n, cy + n, MergeColour(c2, c1, Fraction(n, m)));
            break;
        }
        default:
            break;
    }
    return canvas.ToBitmap();
}
