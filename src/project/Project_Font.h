#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Font_Class.h"

// A font as a text project shows it: the typeface settings as fields, the glyph table
// as a list, and the coverage sheet as a grey picture (white where a glyph covers).

// The record of a font slot; false when it would not come back byte for byte, or has
// no sheet to show or coverage beyond its sheet (those stay bytes).
bool DecodeFontRecord(const std::vector<uint8_t>& bytes, CFont& font);
std::vector<uint8_t> EncodeFontRecord(const CFont& font);

// The sheet as an opaque grey PNG, coverage in every channel.
std::vector<uint8_t> SheetAsPng(const CFont& font);
// The sheet's size and coverage from a PNG (the mean of the three colours of each
// pixel, which for a grey picture is its grey); false when it is not a readable PNG.
bool PngAsSheet(const std::string& png, CFont& font);
