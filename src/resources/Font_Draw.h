#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/Font_Layout.h"

class CFont;

// Text drawing: the layout of graphics/Font_Layout.h with each glyph drawn as
// a part of the font's sheet texture, or as a subimage of a sprite font's
// sprite. A sheet font without a texture, or a sprite font whose sprite is
// gone, draws nothing.

// Every glyph tinted with one colour (0x00BBGGRR) and alpha.
void DrawText(CFont& font, std::string_view text, const RTextPlacement& placement, int32_t colour,
              double alpha);
// Each line carries a gradient across its own width: c1 to c2 along the top,
// c4 to c3 along the bottom.
void DrawTextGradient(CFont& font, std::string_view text, const RTextPlacement& placement, int32_t c1,
                      int32_t c2, int32_t c3, int32_t c4, double alpha);
