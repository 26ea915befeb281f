#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CFont;

// Text layout: where each character of a text goes. Pure functions of the
// font's metrics, so that measuring and drawing always agree.

enum : int32_t { FA_LEFT = 0, FA_CENTER = 1, FA_RIGHT = 2 };
enum : int32_t { FA_TOP = 0, FA_MIDDLE = 1, FA_BOTTOM = 2 };

// The sum of the advances of the line's characters.
int32_t TextWidth(const CFont& font, std::string_view line);

// "#" breaks the line ("\#" keeps a "#" and loses the backslash), as do
// carriage returns and line feeds. With a wrap width of 0 or more, non-empty
// lines are cut after spaces and hyphens so that each fits the width where it
// can; a word wider than the width stands alone. An empty text has no lines.
std::vector<std::string> SplitLines(const CFont& font, std::string_view text, double wrap_width);

// The widest line, at least 1; no wrapping for a negative wrap width.
int32_t StringWidth(const CFont& font, std::string_view text, double wrap_width = -1);
// Font height × lines, or 1 for an empty text.
int32_t StringHeight(const CFont& font, std::string_view text);
// Font height + sep × (lines − 1) after wrapping, sep below 0 being the font
// height; 1 for an empty text.
double StringHeightExt(const CFont& font, std::string_view text, double sep, double wrap_width);

// How a block of text is placed: its anchor, line distance (below 0: the
// font height), wrap width (below 0: none), alignment, and the scale and turn
// (degrees, counter-clockwise) of transformed text.
struct RTextPlacement {
    double x = 0, y = 0;
    double sep = -1;
    double wrap = -1;
    int32_t halign = FA_LEFT;
    int32_t valign = FA_TOP;
    double xscale = 1, yscale = 1;
    double angle = 0;
};

// One character to draw: its code, where the top-left of its glyph goes (the
// pen plus the glyph offset, turned and scaled with the block), the pen's
// distance from the line start and the line's width (for colour gradients).
struct RPlacedGlyph {
    uint8_t code = 0;
    double x = 0, y = 0;
    int32_t pen = 0;
    int32_t advance = 0;
    int32_t line_width = 0;
};

// Calls `draw` for every character of the text that has a glyph in the font,
// in order; characters outside the font's range only move the pen.
void LayoutText(const CFont& font, std::string_view text, const RTextPlacement& placement,
                const std::function<void(const RPlacedGlyph&)>& draw);
