#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform_Font.h"
#include "platform/Platform_Image.h"

// Drawing for the painted dialogs: pictures and text on a canvas of
// 0xAARRGGBB pixels, done by the processor so that a dialog can be painted
// (and its pixels tested) without a window.

struct RDialogFont;

struct RRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool Contains(int32_t px, int32_t py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

RRect Intersect(const RRect& a, const RRect& b);

// An opaque pixel of a colour given as 0x00BBGGRR.
uint32_t PixelOfColour(int32_t colour);

RPixelImage BlankCanvas(int32_t w, int32_t h, uint32_t pixel);
// Fills the rectangle, clipped to the canvas.
void FillRect(RPixelImage& canvas, const RRect& r, uint32_t pixel);
// Draws `picture` with its top-left corner at (x, y), clipped to `clip` and the
// canvas; with `keyed`, pixels of the picture's bottom-left colour are left out.
void DrawPicture(RPixelImage& canvas, const RPixelImage& picture, int32_t x, int32_t y, bool keyed,
                 const RRect& clip);
// The picture scaled to w × h (nearest pixel).
RPixelImage StretchPicture(const RPixelImage& picture, int32_t w, int32_t h);
// The colour of a picture's bottom-left pixel, with its alpha.
uint32_t BottomLeftPixel(const RPixelImage& picture);

// A font of a dialog, opened once per show. Texts are in the game's code
// page and may mark a character to underline with "&" ("&&" shows one "&",
// an "&" at the very end shows nothing).
class TDialogText {
  public:
    explicit TDialogText(const RDialogFont& font);
    int32_t LineHeight() const { return m_line_height; }
    // The width of one line as drawn.
    // With `markers` off the text is taken as it is, "&" and all.
    int32_t Width(std::string_view text, bool markers = true);
    // Draws one line with the top-left corner of its first character at (x, y),
    // the colour 0x00BBGGRR, nothing outside `clip`.
    void Draw(RPixelImage& canvas, int32_t x, int32_t y, std::string_view text, int32_t colour,
              const RRect& clip, bool markers = true);
    // The text broken into lines no wider than `width`: at every CR (a CR LF
    // pair is one break), else at the last blank that fits, else inside a
    // word too long for a line. At most `max_lines` lines are made.
    std::vector<std::string> Wrap(std::string_view text, int32_t width, size_t max_lines);

  private:
    int32_t Advance(uint8_t code);
    TPlatformFont m_font;
    int32_t m_line_height = 0;
    std::array<int32_t, 256> m_advance;
};
