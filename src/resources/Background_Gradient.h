#pragma once

#include <cstdint>

#include "graphics/BM32_Bitmap.h"
#include "graphics/Draw_Colour.h"

// A w × h picture (at least 1 × 1) of colour c1 with a gradient towards c2
// drawn over it by kind (0 to 11; any other kind leaves it plain c1). Opaque.
TBitmap32 MakeGradient(int32_t width, int32_t height, int32_t c1, int32_t c2, int32_t kind);
