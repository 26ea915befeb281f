/*
 * Turns a text into lines and places its characters, using only the font's advances, offsets and
 * height. BreakLines converts every break marker to a carriage return and cuts there. SplitLines
 * then wraps each non-empty line word by word through Wrap when a wrap width is given. The
 * measuring functions and LayoutText all go through SplitLines and TextWidth, so a measured block
 * has the same lines and widths as the drawn one.
 */
#include "graphics/Font_Layout.h"

#include <algorithm>
#include <cmath>

#include "graphics/Font_Class.h"

namespace {

// "#" and line ends to carriage returns, then cut at each of them.
std::vector<std::string> BreakLines(std::string_view text)
{
    std::string converted;
    converted.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#') {
            // The test is on the text as given, so "\\#" keeps one backslash.
            if (i > 0 && text[i - 1] == '\\') {
                converted.back() = '#';
            } else {
                converted += '\r';
            }
        } else if (c == '\n') {
            // A line feed right after a carriage return adds none, so a CR LF pair gives one
            // break.
            if (converted.empty() || converted.back() != '\r') converted += '\r';
        } else {
            converted += c;
        }
    }
    std::vector<std::string> lines;
    size_t start = 0;
    // A break at the very end yields no trailing empty line, while one at the start yields an
    // empty first line: "\rab\r" gives "" and "ab".
    while (start < converted.size()) {
        size_t end = converted.find('\r', start);
        if (end == std::string::npos) end = converted.size();
        lines.emplace_back(converted, start, end - start);
        start = end + 1;
    }
    return lines;
}

// Words end with the space or hyphen that follows them.
std::vector<std::string_view> Words(std::string_view line)
{
    // Example: "one two-three" gives "one ", "two-" and "three", so a trailing space counts in its
    // word's width.
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find_first_of(" -", start);
        end = end == std::string_view::npos ? line.size() : end + 1;
        words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

void Wrap(const CFont& font, const std::string& line, double wrap_width, std::vector<std::string>& out)
{
    const std::vector<std::string_view> words = Words(line);
    size_t next = 0;
    while (next < words.size()) {
        // The first word is taken whatever its width, which is how a too-wide word stands alone;
        // with wrap width 0 every word is a line. Example: width 50 and words of 30, 15 and 20
        // give a line of 45, and the 20 starts the next.
        std::string current(words[next++]);
        int32_t width = TextWidth(font, current);
        while (width < wrap_width && next < words.size()) {
            const int32_t word_width = TextWidth(font, words[next]);
            if (width + word_width > wrap_width) break;
            current += words[next++];
            width += word_width;
        }
        out.push_back(std::move(current));
    }
}

}  // namespace

int32_t TextWidth(const CFont& font, std::string_view line)
{
    int32_t width = 0;
    for (char c : line) width += font.GlyphAdvance(uint8_t(c));
    return width;
}

std::vector<std::string> SplitLines(const CFont& font, std::string_view text, double wrap_width)
{
    std::vector<std::string> lines = BreakLines(text);
    // Empty lines are copied directly because Wrap, finding no words, would drop them.
    if (wrap_width < 0) return lines;
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        if (line.empty())
            wrapped.push_back(line);
        else
            Wrap(font, line, wrap_width, wrapped);
    }
    return wrapped;
}

int32_t StringWidth(const CFont& font, std::string_view text, double wrap_width)
{
    // Starting at 1 keeps an empty text, which has no lines, from measuring 0.
    int32_t widest = 1;
    for (const std::string& line : SplitLines(font, text, wrap_width))
        widest = std::max(widest, TextWidth(font, line));
    return widest;
}

int32_t StringHeight(const CFont& font, std::string_view text)
{
    if (text.empty()) return 1;
    return font.Height() * int32_t(SplitLines(font, text, -1).size());
}

double StringHeightExt(const CFont& font, std::string_view text, double sep, double wrap_width)
{
    if (text.empty()) return 1;
    if (sep < 0) sep = font.Height();
    const size_t lines = SplitLines(font, text, wrap_width).size();
    // Example: 3 lines with sep 16 and font height 14 give 14 + 32 = 46.
    return font.Height() + sep * (double(lines) - 1);
}

void LayoutText(const CFont& font, std::string_view text, const RTextPlacement& p,
                const std::function<void(const RPlacedGlyph&)>& draw)
{
    const std::vector<std::string> lines = SplitLines(font, text, p.wrap);
    if (lines.empty()) return;
    const double sep = p.sep < 0 ? font.Height() : p.sep;
    int64_t top = 0;
    // The block counts every line at sep. Bottom alignment lifts the text by all of it and middle
    // alignment by half, so 3 lines of 16 give top 48 or 24.
    const int64_t block = int64_t(std::trunc(double(lines.size()) * sep));
    if (p.valign == FA_MIDDLE) top = block / 2;
    if (p.valign == FA_BOTTOM) top = block;

    // Local (lx, ly) of the block's own frame to the room: scaled, then turned
    // counter-clockwise on a screen whose y grows downwards.
    const bool turned = p.angle != 0 || p.xscale != 1 || p.yscale != 1;
    const double a = p.angle * M_PI / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    // Example: at 90 degrees cos is 0 and sin is 1, so local (10, 0) maps to (0, −10), up the
    // screen.
    auto to_room_x = [&](double lx, double ly) { return lx * p.xscale * ca + ly * p.yscale * sa; };
    auto to_room_y = [&](double lx, double ly) { return -lx * p.xscale * sa + ly * p.yscale * ca; };

    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int32_t width = TextWidth(font, line);
        int32_t left = 0;
        // Integer halving: a centred line of width 75 shifts left by 37.
        if (p.halign == FA_CENTER) left = width / 2;
        if (p.halign == FA_RIGHT) left = width;
        double start_x = p.x, start_y = p.y;
        if (turned) {
            // The alignment shift lands on whole pixels; the line steps do not.
            start_x += std::nearbyint(to_room_x(-left, -double(top))) + to_room_x(0, double(i) * sep);
            start_y += std::nearbyint(to_room_y(-left, -double(top))) + to_room_y(0, double(i) * sep);
        } else {
            start_x -= left;
            start_y += double(i) * sep - double(top);
        }
        int32_t pen = 0;
        for (char c : line) {
            const uint8_t code = uint8_t(c);
            const int32_t advance = font.GlyphAdvance(code);
            if (font.HasGlyph(code)) {
                RPlacedGlyph g;
                g.code = code;
                // The glyph offset goes into the position but not the pen, so bearings move the
                // ink without changing the spacing.
                const int32_t lx = pen + font.glyphs[code].offset;
                g.x = turned ? start_x + to_room_x(lx, 0) : start_x + lx;
                g.y = turned ? start_y + to_room_y(lx, 0) : start_y;
                g.pen = pen;
                g.advance = advance;
                g.line_width = width;
                draw(g);
            }
            // The pen moves even for characters without a glyph, by GlyphAdvance's fallback.
            pen += advance;
        }
    }
}
