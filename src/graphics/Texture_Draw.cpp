/*
 * Builds four-vertex quads for texture ids and hands them to DrawQuad. Each public function works
 * out a box of corner offsets relative to an anchor point, plus texture coordinates. EmitQuad
 * turns that box about the anchor and writes the vertices at the current drawing depth. Texture
 * coordinates end at the u and v scales, so only the picture's corner of the larger texture is
 * sampled. TextureDrawTiled lays repeated quads over a region, starting from a tile position
 * chosen by FirstTile.
 */
#include "graphics/Texture_Draw.h"

#include <cmath>

#include "graphics/Draw_Main.h"
#include "graphics/Texture_Main.h"

namespace {

struct RQuadBox {
    double left, top, right, bottom;  // relative to the anchor (x, y)
    float u0, v0, u1, v1;
};

// Angles closer to 0 than this draw unturned, which keeps axis-aligned
// pictures exactly on their pixels.
constexpr double kNoTurn = 0.001;

void EmitQuad(int32_t id, double x, double y, double angle, const RQuadBox& q, const uint32_t colours[4])
{
    // Corners go top-left, top-right, bottom-right, bottom-left, the same order as colours[].
    const double dx[4] = {q.left, q.right, q.right, q.left};
    const double dy[4] = {q.top, q.top, q.bottom, q.bottom};
    const float us[4] = {q.u0, q.u1, q.u1, q.u0};
    const float vs[4] = {q.v0, q.v0, q.v1, q.v1};
    const bool turned = std::fabs(angle) >= kNoTurn;
    // With y growing downward, px = x + dx·c + dy·s and py = y − dx·s + dy·c turn a positive angle
    // counter-clockwise: at π/2 the offset (10, 0) lands at (x, y − 10).
    const double c = turned ? std::cos(angle) : 1.0, s = turned ? std::sin(angle) : 0.0;
    RVertex v[4];
    for (int i = 0; i < 4; ++i) {
        // Unturned corners add the offsets directly, so no cosine or sine rounding moves them off
        // their pixels.
        const double px = turned ? x + dx[i] * c + dy[i] * s : x + dx[i];
        const double py = turned ? y - dx[i] * s + dy[i] * c : y + dy[i];
        v[i] = {float(px), float(py), g_DrawState.depth, colours[i], us[i], vs[i]};
    }
    DrawQuad(id, v);
}

void EmitQuad(int32_t id, double x, double y, double angle, const RQuadBox& q, uint32_t colour)
{
    const uint32_t colours[4] = {colour, colour, colour, colour};
    EmitQuad(id, x, y, angle, q, colours);
}

RQuadBox PartBox(int32_t id, double left, double top, double width, double height, double xscale,
                 double yscale)
{
    const double tw = TextureTexWidth(id), th = TextureTexHeight(id);
    // The box starts half a pixel up and left of the anchor. The coordinates are picture pixels
    // over texture size: left 32 and width 16 in a 64-wide texture give u0 0.5 and u1 0.75.
    return {-0.5,
            -0.5,
            xscale * width - 0.5,
            yscale * height - 0.5,
            float(left / tw),
            float(top / th),
            float((left + width) / tw),
            float((top + height) / th)};
}

// The first tile position along one axis and whether the next ones follow.
double FirstTile(double position, int32_t size, bool repeat, double region_start)
{
    // The position is rounded to a whole pixel first.
    double first = std::nearbyint(position);
    if (!repeat) return first;
    // fmod keeps the sign, and the next step pulls the result below 1. For size 32 and position
    // 70, fmod gives 6, which becomes −26. For region_start 100, −26 + floor(125 / 32)·32 gives
    // 70, whose tile spans 70..102 and covers 100.
    first = std::fmod(first, double(size));
    if (first >= 1) first -= size;
    if (region_start > first + size) first += std::floor((region_start - first - 1) / size) * size;
    while (region_start > first + size) first += size;
    return first;
}

}  // namespace

void TextureDraw(int32_t id, double x, double y)
{
    if (!TextureExists(id)) return;
    const RQuadBox q{-0.5, -0.5, TextureWidth(id) - 0.5,   TextureHeight(id) - 0.5,
                     0,    0,    float(TextureUScale(id)), float(TextureVScale(id))};
    EmitQuad(id, x, y, 0, q, 0xFFFFFFFFu);
}

void TextureDrawExt(int32_t id, int32_t colour, double alpha, double angle, double x, double y, double xscale,
                    double yscale, double xorigin, double yorigin)
{
    if (!TextureExists(id)) return;
    const double left = -xscale * xorigin - 0.5, top = -yscale * yorigin - 0.5;
    const RQuadBox q{left, top, left + xscale * TextureWidth(id), top + yscale * TextureHeight(id),
                     0,    0,   float(TextureUScale(id)),         float(TextureVScale(id))};
    EmitQuad(id, x, y, angle, q, DeviceColour(colour, alpha));
}

void TextureDrawPartExt(int32_t id, int32_t colour, double alpha, double angle, double left, double top,
                        double width, double height, double x, double y, double xscale, double yscale)
{
    if (!TextureExists(id)) return;
    EmitQuad(id, x, y, angle, PartBox(id, left, top, width, height, xscale, yscale),
             DeviceColour(colour, alpha));
}

void TextureDrawGeneral(int32_t id, int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha,
                        double angle, double left, double top, double width, double height, double x,
                        double y, double xscale, double yscale)
{
    if (!TextureExists(id)) return;
    const uint32_t colours[4] = {DeviceColour(c1, alpha), DeviceColour(c2, alpha), DeviceColour(c3, alpha),
                                 DeviceColour(c4, alpha)};
    EmitQuad(id, x, y, angle, PartBox(id, left, top, width, height, xscale, yscale), colours);
}

void TextureDrawTiled(int32_t id, bool repeat_x, bool repeat_y, double alpha, int32_t colour,
                      double region_left, double region_top, double region_width, double region_height,
                      double x, double y, double xscale, double yscale, double xorigin, double yorigin)
{
    if (!TextureExists(id)) return;
    // Tile sizes are rounded to whole pixels. A NaN fails the >= 1 test, and sizes past 1e9 are
    // refused before the int conversion.
    const double tw_real = std::nearbyint(TextureWidth(id) * xscale);
    const double th_real = std::nearbyint(TextureHeight(id) * yscale);
    if (!(tw_real >= 1) || !(th_real >= 1) || tw_real > 1e9 || th_real > 1e9) return;
    const int32_t tw = int32_t(tw_real), th = int32_t(th_real);
    const uint32_t c = DeviceColour(colour, alpha);
    const float us = float(TextureUScale(id)), vs = float(TextureVScale(id));
    // The origin offset and the half-pixel shift are added to every tile's box.
    const double ox = -xscale * xorigin - 0.5, oy = -yscale * yorigin - 0.5;
    const double first_x = FirstTile(x, tw, repeat_x, region_left);
    const double first_y = FirstTile(y, th, repeat_y, region_top);
    const double end_x = region_left + region_width, end_y = region_top + region_height;
    // Without repeating, the one tile at the position is drawn wherever it is.
    for (double row = first_y; repeat_y ? row < end_y : row == first_y; row += th) {
        for (double col = first_x; repeat_x ? col < end_x : col == first_x; col += tw) {
            const RQuadBox q{col + ox, row + oy, col + ox + tw, row + oy + th, 0, 0, us, vs};
            // The box is already in absolute coordinates, so the anchor is (0, 0) with no turn.
            EmitQuad(id, 0, 0, 0, q, c);
        }
    }
}
