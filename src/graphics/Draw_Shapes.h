#pragma once

#include <cstdint>

// Untextured shapes in room coordinates. Colours are device colours
// (DeviceColour of graphics/Draw_Main.h: the script colour with its alpha);
// every vertex lies at the current drawing depth.

void DrawPoint(double x, double y, uint32_t colour);
void DrawLine(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2);
// A quad of width w along the line; nothing for a line of length 0.
void DrawLineWidth(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2);
// Corners sorted; right and bottom edges on whole numbers move 0.01 outwards
// so that they land on their pixels. Colours: top-left, top-right,
// bottom-right, bottom-left.
void DrawRectangle(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2, uint32_t c3,
                   uint32_t c4, bool outline);
void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t c1, uint32_t c2,
                  uint32_t c3, bool outline);
// `centre` at the middle, `rim` around; as many sides as the circle precision.
void DrawEllipse(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline);
void DrawCircle(double x, double y, double r, uint32_t centre, uint32_t rim, bool outline);
void DrawRoundRect(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline);
// A line with a filled head of `size` (at most the length) at (x2, y2).
void DrawArrow(double x1, double y1, double x2, double y2, double size, uint32_t colour);
// Raised (up) or pressed bevel, its face in the current colour.
void DrawButton(double x1, double y1, double x2, double y2, bool up);
// Script colours; amount 0..100; direction 0 grows right, 1 left, 2 down, 3 up.
void DrawHealthbar(double x1, double y1, double x2, double y2, double amount, int32_t back_colour,
                   int32_t min_colour, int32_t max_colour, int32_t direction, bool show_back,
                   bool show_border);

// The primitive builder: a kind (pr_* 1..6), an optional texture and at most
// 1001 vertices; later vertices are dropped. End draws what was built.
enum : int32_t { PRIMITIVE_MAX_VERTICES = 1001 };
void PrimitiveBegin(int32_t kind, int32_t texture);
void PrimitiveVertex(double x, double y, double u, double v, uint32_t colour);
void PrimitiveEnd();
