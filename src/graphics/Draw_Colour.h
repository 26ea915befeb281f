#pragma once

#include <cstdint>

// Arithmetic on script colours 0x00BBGGRR.

// Each of blue, green and red is round((1 − t) × a + t × b), halves to even,
// limited to 0..255.
int32_t MergeColour(int32_t a, int32_t b, double t);

// A colour of hue, saturation and value (each 0..255, not limited; the
// result is a real since such arguments can leave the integer range) and back.
double MakeColourHsv(double hue, double saturation, double value);
int32_t ColourHue(int32_t colour);
int32_t ColourSaturation(int32_t colour);
int32_t ColourValue(int32_t colour);
