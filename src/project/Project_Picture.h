#pragma once

#include <cstdint>
#include <vector>

// The game data stores pictures as Windows bitmap files; a text project shows them as
// PNG where that loses nothing. A PNG whose every pixel is opaque becomes a 24-bit
// bitmap, any other a 32-bit one, so a bitmap that this rule gives back byte for byte
// travels as PNG and every other bitmap stays a .bmp file as it is.

// The bitmap as PNG; false when it must stay a bitmap.
bool BitmapAsPng(const std::vector<uint8_t>& bmp, std::vector<uint8_t>& png);
// The PNG as the bitmap the game data holds; false when it is not a readable PNG.
bool PngAsBitmap(const std::vector<uint8_t>& png, std::vector<uint8_t>& bmp);
