/*
 * Builds shapes into one fixed static vertex array and sends each through DrawShapeVertices, so
 * each shape is a single submission and nothing is allocated. Colours arrive as device colours,
 * and every vertex takes the current drawing depth when it is built. Outlines reuse the fill
 * vertices as a closed line strip, and circles and rounded rectangles read the precomputed circle
 * tables. A separate builder collects vertices between PrimitiveBegin and PrimitiveEnd and submits
 * them textured, with the primitive count derived from the kind.
 */
#include "graphics/Draw_Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/Draw_Colour.h"
#include "graphics/Draw_Main.h"

namespace {

// The fixed vertex area of the shapes: the rounded rectangle needs the most,
// N + 6 for the largest circle precision. Nothing is allocated while drawing.
RVertex s_shape[CIRCLE_PRECISION_MAX + 6];

// The script's primitive under construction: its kind, its texture id, and the vertices added so
// far.
struct RBuilder {
    int32_t kind = 0;
    int32_t texture = -1;
    int32_t count = 0;
    RVertex vertices[PRIMITIVE_MAX_VERTICES];
};
RBuilder s_builder;

RVertex Vertex(double x, double y, uint32_t colour)
{
    // Texture coordinates are 0, since shapes are drawn untextured.
    return {float(x), float(y), g_DrawState.depth, colour, 0, 0};
}

void Draw(EPrimitive kind, int32_t primitives)
{
    DrawShapeVertices(kind, primitives, s_shape);
}

bool Whole(double v)
{
    return std::floor(v) == v;
}

// Sorted, with the right and bottom edges moved onto their pixels.
void SortBox(double& x1, double& y1, double& x2, double& y2)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Example: x2 = 10 becomes 10.01, so the edge pixel at 10 is covered.
    if (Whole(x2)) x2 += 0.01;
    if (Whole(y2)) y2 += 0.01;
}

// A fan from vertex 0 over `ring` further vertices, or the ring alone as a
// closed line strip whose first vertex is the last ring vertex.
void DrawRing(int32_t ring, bool outline)
{
    if (outline) {
        // Vertex 0 becomes the last ring vertex, so the strip closes on itself without needing an
        // extra slot.
        s_shape[0] = s_shape[ring];
        Draw(EPrimitive::LineStrip, ring);
    } else {
        Draw(EPrimitive::TriangleFan, ring - 1);
    }
}

}  // namespace

void DrawPoint(double x, double y, uint32_t colour)
{
    s_shape[0] = Vertex(x, y, colour);
    Draw(EPrimitive::PointList, 1);
}

void DrawLine(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2)
{
    s_shape[0] = Vertex(x1, y1, c1);
    s_shape[1] = Vertex(x2, y2, c2);
    Draw(EPrimitive::LineList, 1);
}

void DrawLineWidth(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (length == 0) return;
    // (a, c) is the half-width offset perpendicular to the line. Example: (0, 0) to (10, 0) with w
    // 4 gives a = 0, c = 2 and the corners (0, 2), (10, 2), (10, -2), (0, -2).
    const double a = (y2 - y1) * w / (2 * length), c = (x2 - x1) * w / (2 * length);
    s_shape[0] = Vertex(x1 - a, y1 + c, c1);
    s_shape[1] = Vertex(x2 - a, y2 + c, c2);
    s_shape[2] = Vertex(x2 + a, y2 - c, c2);
    s_shape[3] = Vertex(x1 + a, y1 - c, c1);
    Draw(EPrimitive::TriangleFan, 2);
}

void DrawRectangle(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2, uint32_t c3,
                   uint32_t c4, bool outline)
{
    SortBox(x1, y1, x2, y2);
    s_shape[0] = Vertex(x1, y1, c1);
    s_shape[1] = Vertex(x2, y1, c2);
    s_shape[2] = Vertex(x2, y2, c3);
    s_shape[3] = Vertex(x1, y2, c4);
    if (outline) {
        // The fifth vertex repeats the first to close the outline.
        s_shape[4] = s_shape[0];
        Draw(EPrimitive::LineStrip, 4);
    } else {
        Draw(EPrimitive::TriangleFan, 2);
    }
}

void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t c1, uint32_t c2,
                  uint32_t c3, bool outline)
{
    s_shape[0] = Vertex(x1, y1, c1);
    s_shape[1] = Vertex(x2, y2, c2);
    s_shape[2] = Vertex(x3, y3, c3);
    if (outline) {
        s_shape[3] = s_shape[0];
        Draw(EPrimitive::LineStrip, 3);
    } else {
        Draw(EPrimitive::TriangleList, 1);
    }
}

void DrawEllipse(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline)
{
    const int32_t n = g_DrawState.circle_precision;
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
    s_shape[0] = Vertex(cx, cy, centre);
    // N + 1 rim points are written at indices 1..N+1, the last repeating the first.
    for (int32_t i = 0; i <= n; ++i)
        s_shape[i + 1] =
            Vertex(cx + rx * g_DrawState.circle_cos[i], cy + ry * g_DrawState.circle_sin[i], rim);
    // The fan closes on the repeated first point; the outline needs only the N sides.
    if (outline) {
        // Vertex 0 becomes the rim point at angle 2πi/N for i = N − 1, so the strip runs through
        // all N sides.
        s_shape[0] = s_shape[n];
        Draw(EPrimitive::LineStrip, n);
    } else {
        Draw(EPrimitive::TriangleFan, n);
    }
}

void DrawCircle(double x, double y, double r, uint32_t centre, uint32_t rim, bool outline)
{
    DrawEllipse(x - r, y - r, x + r, y + r, centre, rim, outline);
}

void DrawRoundRect(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline)
{
    SortBox(x1, y1, x2, y2);
    const int32_t n = g_DrawState.circle_precision, quarter = n / 4;
    const double width = x2 - x1, height = y2 - y1;
    const double dx = std::min(10.0, width), dy = std::min(10.0, height);
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // Each corner arc has radius dx/2, at most 5. Example: width 40 gives dx 10 and gx 15, so the
    // right arcs are centred at cx + 15 and reach cx + 20, the right edge.
    const double gx = width / 2 - dx / 2, gy = height / 2 - dy / 2;
    const double corner_x[4] = {cx + gx, cx - gx, cx - gx, cx + gx};
    const double corner_y[4] = {cy + gy, cy + gy, cy - gy, cy - gy};
    s_shape[0] = Vertex(cx, cy, centre);
    int32_t k = 1;
    // Arc k covers table angles k·N/4 to (k + 1)·N/4, and each arc repeats its end point. With N =
    // 24 that is 4 × 7 = 28 points at indices 1..28, and k ends at N + 5.
    for (int32_t arc = 0; arc < 4; ++arc)
        for (int32_t i = arc * quarter; i <= (arc + 1) * quarter; ++i)
            s_shape[k++] = Vertex(corner_x[arc] + dx / 2 * g_DrawState.circle_cos[i],
                                  corner_y[arc] + dy / 2 * g_DrawState.circle_sin[i], rim);
    // Repeating the first rim point closes the fill; the fan then has k − 1 triangles.
    s_shape[k] = s_shape[1];
    DrawRing(k, outline);
}

void DrawArrow(double x1, double y1, double x2, double y2, double size, uint32_t colour)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (length == 0) return;
    // The head is never longer than the line itself.
    size = std::min(size, length);
    // The head is a triangle with its tip at (x2, y2), its base size back along the line, and a
    // half-width of size / 3. Example: (0, 0) to (30, 0) with size 9 gives (30, 0), (21, 3), (21,
    // -3).
    const double tx = (x2 - x1) * size / length, ty = (y2 - y1) * size / length;
    DrawLine(x1, y1, x2, y2, colour, colour);
    DrawTriangle(x2, y2, x2 - tx - ty / 3, y2 - ty + tx / 3, x2 - tx + ty / 3, y2 - ty - tx / 3, colour,
                 colour, colour, false);
}

void DrawButton(double x1, double y1, double x2, double y2, bool up)
{
    const uint32_t white = DeviceColour(16777215, g_DrawState.alpha);
    const uint32_t grey = DeviceColour(8421504, g_DrawState.alpha);
    const uint32_t top_left = up ? white : grey, bottom_right = up ? grey : white;
    // The two triangles split the box along the diagonal from (x2, y1) to (x1, y2); the face drawn
    // over them leaves a 2-pixel bevel.
    DrawTriangle(x1, y1, x2, y1, x1, y2, top_left, top_left, top_left, false);
    DrawTriangle(x2, y1, x2, y2, x1, y2, bottom_right, bottom_right, bottom_right, false);
    const uint32_t face = g_DrawState.device_colour;
    DrawRectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, face, face, face, face, false);
}

void DrawHealthbar(double x1, double y1, double x2, double y2, double amount, int32_t back_colour,
                   int32_t min_colour, int32_t max_colour, int32_t direction, bool show_back,
                   bool show_border)
{
    const double alpha = g_DrawState.alpha;
    const uint32_t black = DeviceColour(0, alpha);
    if (show_back) {
        const uint32_t back = DeviceColour(back_colour, alpha);
        DrawRectangle(x1, y1, x2, y2, back, back, back, back, false);
        if (show_border) DrawRectangle(x1, y1, x2, y2, black, black, black, black, true);
    }
    // The amount is limited to 0..100 before both the bar length and its colour are taken from it.
    amount = std::clamp(amount, 0.0, 100.0);
    const double f = amount / 100;
    double bx1 = x1, by1 = y1, bx2 = x2, by2 = y2;
    // Direction 1 fills from the right, 2 from the top, 3 from the bottom, and any other value
    // from the left.
    switch (direction) {
        case 1:
            bx1 = x2 - (x2 - x1) * f;
            break;
        case 2:
            by2 = y1 + (y2 - y1) * f;
            break;
        case 3:
            by1 = y2 - (y2 - y1) * f;
            break;
        default:
            bx2 = x1 + (x2 - x1) * f;
            break;
    }
    const int32_t mid = MergeColour(min_colour, max_colour, 0.5);
    // The colour runs through the midpoint of the two colours. Example: amount 75 gives a half mix
    // of mid and max_colour; 0 gives min_colour and 100 gives max_colour.
    const int32_t colour = amount > 50 ? MergeColour(mid, max_colour, (amount - 50) / 50)
                                       : MergeColour(min_colour, mid, amount / 50);
    const uint32_t bar = DeviceColour(colour, alpha);
    DrawRectangle(bx1, by1, bx2, by2, bar, bar, bar, bar, false);
    if (show_border) DrawRectangle(bx1, by1, bx2, by2, black, black, black, black, true);
}

void PrimitiveBegin(int32_t kind, int32_t texture)
{
    s_builder.kind = kind;
    s_builder.texture = texture;
    // Begin discards any vertices not yet ended; Begin, then Vertex calls, then End is the
    // required order.
    s_builder.count = 0;
}

void PrimitiveVertex(double x, double y, double u, double v, uint32_t colour)
{
    // Vertices past PRIMITIVE_MAX_VERTICES are dropped.
    if (s_builder.count >= PRIMITIVE_MAX_VERTICES) return;
    s_builder.vertices[s_builder.count++] = {float(x), float(y), g_DrawState.depth,
                                             colour,   float(u), float(v)};
}

void PrimitiveEnd()
{
    const int32_t n = s_builder.count;
    int32_t primitives = 0;
    // Each kind sets the primitive count. Example: kind 2 with 7 vertices gives 3 primitives and
    // drops the last vertex. Too few vertices give a count below 1, and the submission then draws
    // nothing.
    switch (s_builder.kind) {
        case 1:
            primitives = n;
            break;
        case 2:
            primitives = n / 2;
            break;
        case 3:
            primitives = n - 1;
            break;
        case 4:
            primitives = n / 3;
            break;
        case 5:
        case 6:
            primitives = n - 2;
            break;
        default:
            // A kind outside 1..6 draws nothing, and the vertices stay until the next Begin.
            return;
    }
    DrawTexturedVertices(s_builder.texture, EPrimitive(s_builder.kind), primitives, s_builder.vertices);
}
