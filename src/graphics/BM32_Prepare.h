#pragma once

#include <cstdint>

#include "graphics/BM32_Bitmap.h"

// Preparation steps applied to sprite frames and backgrounds, in place, before
// they become textures.

// Every pixel whose red, green and blue each lie within `tolerance` of those of
// `match` (and, with compare_alpha, whose alpha does too) takes the red, green
// and blue of `replacement`, and its alpha as well when set_alpha is on.
void ReplaceColour(TBitmap32& image, uint32_t match, uint32_t replacement, bool set_alpha, bool compare_alpha,
                   int32_t tolerance);
// The colour of the bottom-left pixel, within `tolerance`, becomes transparent.
void MakeTransparent(TBitmap32& image, int32_t tolerance);
// Visiting the pixels row by row, each fully transparent pixel takes 32 off the
// alpha of every pixel around it (itself included) whose alpha is at least 32.
// The work is in place, so a pixel made transparent here softens the pixels
// visited after it.
void SmoothEdges(TBitmap32& image);
// Each transparent pixel takes the colour of its first opaque neighbour (left,
// right, above, below) and stays transparent, so that filtering at the edges
// blends towards the picture's own colours instead of black.
void BleedIntoTransparent(TBitmap32& image);
// Over the overlap of the two sizes: alpha = alpha × (red + green + blue of the
// source pixel) div 765.
void AlphaFromBrightness(TBitmap32& image, const TBitmap32& source);
