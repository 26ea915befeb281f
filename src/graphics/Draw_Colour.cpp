#include "graphics/Draw_Colour.h"

#include <algorithm>
#include <cmath>

namespace {

// The three channels of a colour as 0..1 fractions, for the HSV inverse.
void Fractions(int32_t colour, double& r, double& g, double& b)
{
    r = (colour & 0xFF) / 255.0;
    g = (colour >> 8 & 0xFF) / 255.0;
    b = (colour >> 16 & 0xFF) / 255.0;
}

// Truncation of a product that should be whole, safe from a last-bit shortfall.
int32_t Trunc(double v)
{
    return int32_t(std::trunc(v + 1e-9));
}

}  // namespace

int32_t MergeColour(int32_t a, int32_t b, double t)
{
    int32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        // nearbyint rounds halves to even in the default rounding mode.
        const int32_t c = int32_t(std::nearbyint((1 - t) * ca + t * cb));
        result |= std::clamp(c, 0, 255) << shift;
    }
    return result;
}

double MakeColourHsv(double hue, double saturation, double value)
{
    double h = hue * 360.0 / 255.0;
    if (h == 360.0) h = 0;
    const double s = saturation / 255.0, v = value / 255.0;
    double r = v, g = v, b = v;
    if (s != 0) {
        const double i = std::trunc(h / 60.0), f = h / 60.0 - i;
        const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        // Sectors beyond 0..4 (hues outside 0..255 included) take the last one.
        switch (i >= 0 && i <= 4 ? int32_t(i) : 5) {
            case 0:
                r = v, g = t, b = p;
                break;
            case 1:
                r = q, g = v, b = p;
                break;
            case 2:
                r = p, g = v, b = t;
                break;
            case 3:
                r = p, g = q, b = v;
                break;
            case 4:
                r = t, g = p, b = v;
                break;
            default:
                r = v, g = p, b = q;
                break;
        }
    }
    // Arguments beyond 0..255 give channels beyond a byte; they add up as they are.
    return std::trunc(255 * r) + std::trunc(255 * g) * 256 + std::trunc(255 * b) * 65536;
}

int32_t ColourHue(int32_t colour)
{
    double r, g, b;
    Fractions(colour, r, g, b);
    const double max = std::max({r, g, b}), delta = max - std::min({r, g, b});
    if (max == 0 || delta == 0) return 0;
    double h = r == max   ? (g - b) * 60 / delta
               : g == max ? 120 + (b - r) * 60 / delta
                          : 240 + (r - g) * 60 / delta;
    if (h < 0) h += 360;
    return Trunc(h * 255 / 360);
}

int32_t ColourSaturation(int32_t colour)
{
    double r, g, b;
    Fractions(colour, r, g, b);
    const double max = std::max({r, g, b}), delta = max - std::min({r, g, b});
    return max == 0 ? 0 : Trunc(delta / max * 255);
}

int32_t ColourValue(int32_t colour)
{
    double r, g, b;
    Fractions(colour, r, g, b);
    return Trunc(std::max({r, g, b}) * 255);
}
