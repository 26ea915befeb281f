#pragma once

#include <cstdint>

// Quad drawing of texture ids. Each does nothing when the texture does not
// exist. Colours are script colours 0x00BBGGRR, alpha 0..1, angles in radians
// (positive turns counter-clockwise on the screen about (x, y)). Every corner
// is shifted by half a pixel up and left so that texels land on pixel centres.

// The whole picture with its top-left at (x, y), white, alpha 1.
void TextureDraw(int32_t id, double x, double y);
// The whole picture scaled about its origin point, which lands on (x, y).
void TextureDrawExt(int32_t id, int32_t colour, double alpha, double angle, double x, double y, double xscale,
                    double yscale, double xorigin, double yorigin);
// The part (left, top, width, height) of the picture with its top-left corner
// at (x, y), scaled and turned about (x, y).
void TextureDrawPartExt(int32_t id, int32_t colour, double alpha, double angle, double left, double top,
                        double width, double height, double x, double y, double xscale, double yscale);
// As TextureDrawPartExt with one colour per corner: top-left, top-right,
// bottom-right, bottom-left.
void TextureDrawGeneral(int32_t id, int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha,
                        double angle, double left, double top, double width, double height, double x,
                        double y, double xscale, double yscale);
// Copies of the picture laid edge to edge from (x, y) over the region, in
// each direction only when that direction repeats.
void TextureDrawTiled(int32_t id, bool repeat_x, bool repeat_y, double alpha, int32_t colour,
                      double region_left, double region_top, double region_width, double region_height,
                      double x, double y, double xscale, double yscale, double xorigin, double yorigin);
