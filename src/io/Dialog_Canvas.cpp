/*
 * Software drawing helpers for the painted dialogs, working on row-major RPixelImage buffers. Each
 * drawing call first intersects its target with the canvas, and with any clip, so callers may pass
 * rectangles that stick out. TDialogText wraps a platform font with a table of character advances
 * that is filled lazily. Width, Draw and Wrap all walk the text through ForEachShown, so they
 * agree on how "&" markers are treated. Draw renders into a copy of the clipped region and writes
 * that copy back, so the font never touches pixels outside the clip.
 */
#include "io/Dialog_Canvas.h"

#include <algorithm>

#include "io/Dialog_Message.h"

namespace {

// The visible characters of a text with "&" markers, each with whether it is underlined.
template <typename F>
void ForEachShown(std::string_view text, bool markers, F&& visit)
{
    if (!markers) {
        for (char c : text) visit(uint8_t(c), false);
        return;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            visit(uint8_t(text[i]), false);
        } else if (i + 1 < text.size()) {
            ++i;
            visit(uint8_t(text[i]), text[i] != '&');
        }
    }
}

RRect Whole(const RPixelImage& canvas)
{
    return {0, 0, canvas.width, canvas.height};
}

}  // namespace

RRect Intersect(const RRect& a, const RRect& b)
{
    const int32_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int32_t x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not overlap give a zero width or height rather than a negative one, so
    // loops over the result run zero times.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

uint32_t PixelOfColour(int32_t colour)
{
    const uint32_t c = uint32_t(colour);
    // Swaps the low and high bytes and sets full alpha, e.g. 0x0000FF becomes 0xFFFF0000.
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

RPixelImage BlankCanvas(int32_t w, int32_t h, uint32_t pixel)
{
    RPixelImage canvas;
    canvas.width = std::max(w, 0);
    canvas.height = std::max(h, 0);
    canvas.pixels.assign(size_t(canvas.width) * size_t(canvas.height), pixel);
    return canvas;
}

void FillRect(RPixelImage& canvas, const RRect& r, uint32_t pixel)
{
    const RRect c = Intersect(r, Whole(canvas));
    for (int32_t y = c.y; y < c.y + c.h; ++y)
        std::fill_n(canvas.pixels.begin() + size_t(y) * size_t(canvas.width) + c.x, c.w, pixel);
}

uint32_t BottomLeftPixel(const RPixelImage& picture)
{
    if (picture.pixels.empty()) return 0;
    // Rows are stored top-down, so the bottom-left pixel is the first pixel of the last row.
    return picture.pixels[size_t(picture.height - 1) * size_t(picture.width)];
}

void DrawPicture(RPixelImage& canvas, const RPixelImage& picture, int32_t x, int32_t y, bool keyed,
                 const RRect& clip)
{
    const RRect c = Intersect(Intersect(clip, Whole(canvas)), {x, y, picture.width, picture.height});
    // The alpha byte is ignored when comparing with the key, and every drawn pixel is forced
    // opaque.
    const uint32_t key = BottomLeftPixel(picture) & 0xFFFFFF;
    for (int32_t py = c.y; py < c.y + c.h; ++py) {
        const uint32_t* from = picture.pixels.data() + size_t(py - y) * size_t(picture.width);
        uint32_t* to = canvas.pixels.data() + size_t(py) * size_t(canvas.width);
        for (int32_t px = c.x; px < c.x + c.w; ++px) {
            const uint32_t p = from[px - x];
            if (!keyed || (p & 0xFFFFFF) != key) to[px] = p | 0xFF000000u;
        }
    }
}

RPixelImage StretchPicture(const RPixelImage& picture, int32_t w, int32_t h)
{
    RPixelImage out = BlankCanvas(w, h, 0xFF000000u);
    if (picture.pixels.empty()) return out;
    for (int32_t y = 0; y < out.height; ++y) {
        // Nearest-pixel sampling by integer division, with 64-bit products. E.g. a 4-pixel row
        // stretched to 10 maps output x = 9 to 9*4/10 = 3.
        const int64_t sy = int64_t(y) * picture.height / out.height;
        for (int32_t x = 0; x < out.width; ++x) {
            const int64_t sx = int64_t(x) * picture.width / out.width;
            out.pixels[size_t(y) * size_t(w) + size_t(x)] = picture.pixels[size_t(sy * picture.width + sx)];
        }
    }
    return out;
}

TDialogText::TDialogText(const RDialogFont& font)
{
    // -1 marks an advance not yet measured; Advance fills an entry on its first use.
    m_advance.fill(-1);
    m_font.Open(font.name, std::max(font.size, 1), font.bold, font.italic);
    // Without an opened font, the line height falls back to 13 and each advance to 7, so Width and
    // Wrap still measure even though Draw then draws nothing.
    m_line_height = m_font.IsOpen() ? m_font.LineHeight() : 13;
}

int32_t TDialogText::Advance(uint8_t code)
{
    if (m_advance[code] < 0) m_advance[code] = m_font.IsOpen() ? m_font.CharAdvance(code) : 7;
    return m_advance[code];
}

int32_t TDialogText::Width(std::string_view text, bool markers)
{
    int32_t w = 0;
    ForEachShown(text, markers, [&](uint8_t c, bool) { w += Advance(c); });
    return w;
}

void TDialogText::Draw(RPixelImage& canvas, int32_t x, int32_t y, std::string_view text, int32_t colour,
                       const RRect& clip, bool markers)
{
    const RRect c = Intersect(clip, Whole(canvas));
    if (c.w <= 0 || c.h <= 0 || !m_font.IsOpen()) return;
    const uint32_t rgb = PixelOfColour(colour) & 0xFFFFFF;
    // The font draws onto the whole canvas; the clip is kept by drawing onto a
    // copy of the clipped part.
    RPixelImage part = BlankCanvas(c.w, c.h, 0);
    for (int32_t py = 0; py < c.h; ++py)
        std::copy_n(canvas.pixels.begin() + size_t(c.y + py) * size_t(canvas.width) + c.x, c.w,
                    part.pixels.begin() + size_t(py) * size_t(c.w));
    // The pen and top are moved into the part's coordinates, so text that starts left of the clip
    // gets a negative pen.
    int32_t pen = x - c.x;
    const int32_t top = y - c.y;
    const int32_t underline = top + m_font.Ascent() + 1;
    ForEachShown(text, markers, [&](uint8_t ch, bool underlined) {
        const int32_t advance = Advance(ch);
        // Only characters that overlap the part horizontally are drawn, but the pen advances past
        // every character so later ones stay in place.
        if (pen < c.w && pen + advance > 0) {
            m_font.DrawChar(part.pixels.data(), part.width, part.height, pen, top, ch, rgb);
            if (underlined) FillRect(part, {pen, underline, advance, 1}, 0xFF000000u | rgb);
        }
        pen += advance;
    });
    for (int32_t py = 0; py < c.h; ++py)
        std::copy_n(part.pixels.begin() + size_t(py) * size_t(c.w), c.w,
                    canvas.pixels.begin() + size_t(c.y + py) * size_t(canvas.width) + c.x);
}

std::vector<std::string> TDialogText::Wrap(std::string_view text, int32_t width, size_t max_lines)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // One paragraph is taken per line break. Empty text, or a break at the very end, yields one
    // empty line, because start may equal text.size() here.
    while (start <= text.size() && lines.size() < max_lines) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        // Greedy filling: the line ends at the last blank that still fits.
        while (lines.size() < max_lines) {
            size_t fit = 0, blank = std::string_view::npos;
            int32_t w = 0;
            while (fit < paragraph.size()) {
                // An "&" and its character are measured as one step, so a marker is never split
                // from the character it marks.
                const size_t step = paragraph[fit] == '&' && fit + 1 < paragraph.size() ? 2 : 1;
                const int32_t next = w + Width(paragraph.substr(fit, step));
                // The fit > 0 test makes each line take at least one step, so a character wider
                // than the whole width still goes on a line of its own.
                if (next > width && fit > 0) {
                    if (paragraph[fit] == ' ') blank = fit;
                    break;
                }
                if (paragraph[fit] == ' ') blank = fit;
                w = next;
                fit += step;
            }
            if (fit >= paragraph.size()) {
                lines.emplace_back(paragraph);
                break;
            }
            // When no blank past the start fitted, the word is broken after the last step that
            // fitted. Blanks left at the cut are stripped below, so the next line never starts
            // with a blank.
            const size_t cut = blank != std::string_view::npos && blank > 0 ? blank : fit;
            lines.emplace_back(paragraph.substr(0, cut));
            paragraph.remove_prefix(cut);
            while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
            if (paragraph.empty()) break;
        }
        if (end >= text.size()) break;
        // A CR LF pair counts as one break; a lone CR or LF counts as one break too.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}
