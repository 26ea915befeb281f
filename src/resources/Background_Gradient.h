#pragma once

#include <cstdint>

#include "graphics/BM32_Bitmap.h"

// Each of blue, green and red is round((1 − t) × a + t × b), halves to even.
int32_t MergeColour(int32_t a, int32_t b, double t);

// A w × h picture (at least 1 × 1) of colour c1 with a gradient towards c2
// drawn over it by kind (0 to 11; any other kind leaves it plain c1). Opaque.
TBitmap32 MakeGradient(int32_t width, int32_t height, int32_t c1, int32_t c2, int32_t kind);
