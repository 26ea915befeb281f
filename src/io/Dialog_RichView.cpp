/*
 * Lays out an RRtfDocument for a given width and paints it into a 32-bit pixel buffer at a scroll
 * offset. Layout walks each paragraph's runs and maps each run to a cached style (font, colour,
 * underline) through StyleOf. It then turns the run's UTF-8 into single-byte codes with
 * AnsiFromUtf8, measures them with the font's advances, and wraps and aligns the words into RLine
 * entries of placed pieces. Paint draws only the lines inside the view, and Layout does nothing
 * when the width is unchanged, while SetDocument and SetDefaults reset the width so the next
 * Layout rebuilds.
 */
#include "io/Dialog_RichView.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform_Font.h"

namespace {

// Room between the text and the view's edges.
constexpr int32_t kMargin = 4;
// Tab stops every half inch on a 96-dpi screen.
constexpr int32_t kTabStop = 48;

// The lowest and third bytes swap places and the top byte is dropped, so 0x0000FF becomes
// 0xFF0000.
uint32_t RgbFromColour(int32_t colour)
{
    const uint32_t c = uint32_t(colour);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// Decodes one UTF-8 character at `at`, moving past it; a broken sequence
// gives U+FFFD for its first byte.
uint32_t NextCharacter(const std::string& s, size_t& at)
{
    const uint8_t b = uint8_t(s[at++]);
    if (b < 0x80) return b;
    // The lead byte gives the count of continuation bytes, and a stray continuation byte from 0x80
    // to 0xBF gives -1.
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || at + size_t(extra) > s.size()) return 0xFFFD;
    // The mask keeps the lead byte's payload bits (5 for two-byte forms, 4 for three, 3 for four),
    // so C3 A9 decodes to 0xE9.
    uint32_t c = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const uint8_t n = uint8_t(s[at + size_t(i)]);
        if ((n & 0xC0) != 0x80) return 0xFFFD;
        c = c << 6 | (n & 0x3F);
    }
    // Only a complete sequence moves past its continuation bytes; a broken one uses up just its
    // lead byte, and the next call starts at the byte after it.
    at += size_t(extra);
    return c;
}

}  // namespace

std::string AnsiFromUtf8(const std::string& text)
{
    // The table reverses UnicodeFromAnsi for bytes 0x80 to 0xFF and is built only once; where two
    // bytes map to the same code, the higher byte wins.
    static const std::map<uint32_t, uint8_t> kHigh = [] {
        std::map<uint32_t, uint8_t> m;
        for (int code = 0x80; code < 0x100; ++code) m[UnicodeFromAnsi(uint8_t(code))] = uint8_t(code);
        return m;
    }();
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const uint32_t c = NextCharacter(text, at);
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        const auto it = kHigh.find(c);
        out += it == kHigh.end() ? '?' : char(it->second);
    }
    return out;
}

// The line being filled: pieces placed from x = 0, plus which of them are
// blanks (the room a justified line spreads out).
struct CRichView::RLineBuilder {
    // pieces and blank always grow together, so blank[i] tells whether pieces[i] is a space or tab
    // gap, and x is where the next piece starts.
    std::vector<RPiece> pieces;
    std::vector<bool> blank;
    int32_t x = 0;

    bool Empty() const { return pieces.empty(); }
    void Add(int32_t style, std::string bytes, int32_t width, bool is_blank)
    {
        pieces.push_back({x, width, style, std::move(bytes)});
        blank.push_back(is_blank);
        x += width;
    }
};

CRichView::CRichView() = default;
CRichView::~CRichView() = default;

void CRichView::SetDefaults(const std::string& font, int32_t point_size, int32_t colour)
{
    m_defaultFont = font;
    // Sizes below 1 point become 1, and because built styles hold the old defaults they are
    // dropped along with the lines, while the fonts stay cached.
    m_defaultPoints = std::max(point_size, 1);
    m_defaultColour = colour;
    m_styles.clear();
    m_styleIndex.clear();
    m_lastStyle = -1;
    m_lines.clear();
    m_height = 0;
    m_width = -1;
}

void CRichView::SetDocument(RRtfDocument document)
{
    m_document = std::move(document);
    m_lines.clear();
    m_height = 0;
    m_width = -1;
}

TPlatformFont* CRichView::Font(const std::string& name, int32_t points, bool bold, bool italic)
{
    // Fonts are keyed by name, size and the two style flags, and each one made here stays owned by
    // m_fonts for the view's life, so styles can hold plain pointers to them.
    auto key = std::make_tuple(name, points, bold, italic);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second.get();
    auto font = std::make_unique<TPlatformFont>();
    TPlatformFont* result = font->Open(name, points, bold, italic) ? font.get() : nullptr;
    m_fonts.emplace(std::move(key), std::move(font));
    return result;
}

int32_t CRichView::StyleOf(const RRtfRun& run)
{
    // Runs in a row mostly share their style: that one is answered without a search.
    if (m_lastStyle >= 0 && run.SameStyle(m_lastRun)) return m_lastStyle;
    m_lastRun = run;
    // The copy serves only the style comparison, so its text is dropped.
    m_lastRun.text.clear();
    const std::string& name = run.font.empty() ? m_defaultFont : run.font;
    // The reader's default size stands for "no size given": the view's own.
    const int32_t points = run.size == RRtfRun{}.size ? m_defaultPoints : std::max(1, (run.size + 1) / 2);
    // A negative colour means none was given, so the view's default colour is used.
    const int32_t colour = run.colour < 0 ? m_defaultColour : run.colour;
    auto key = std::make_tuple(name, points, run.bold, run.italic, colour, run.underline);
    auto it = m_styleIndex.find(key);
    if (it != m_styleIndex.end()) return m_lastStyle = it->second;
    // A new combination gets the next index, and the map records it so later runs with the same
    // font, colour and underline share it.
    m_styles.push_back({Font(name, points, run.bold, run.italic), RgbFromColour(colour), run.underline});
    const int32_t index = int32_t(m_styles.size() - 1);
    m_styleIndex.emplace(std::move(key), index);
    return m_lastStyle = index;
}

int32_t CRichView::Width(int32_t style, const std::string& bytes)
{
    TPlatformFont* font = m_styles[size_t(style)].font;
    // A style with no font measures 0 pixels, and Paint skips it.
    if (!font) return 0;
    int32_t w = 0;
    for (char c : bytes) w += font->CharAdvance(uint8_t(c));
    return w;
}

void CRichView::Layout(int32_t width)
{
    if (width == m_width) return;
    m_width = width;
    m_lines.clear();
    // The text area is the width less a margin on each side but never under 1, so width 600 leaves
    // 592.
    const int32_t avail = std::max(width - 2 * kMargin, 1);
    int32_t y = kMargin;
    for (const RRtfParagraph& paragraph : m_document.paragraphs) LayoutParagraph(paragraph, avail, y);
    m_height = y + kMargin;
}

void CRichView::LayoutParagraph(const RRtfParagraph& paragraph, int32_t avail, int32_t& y)
{
    RLineBuilder line;
    // The first run's style gives the height of a line with no drawn pieces, so an empty paragraph
    // still takes one line.
    const int32_t plain_style = StyleOf(paragraph.runs.empty() ? RRtfRun{} : paragraph.runs.front());

    auto finish = [&](bool last) {
        // Spaces and tabs at the line's end are dropped before alignment, so they add no width to
        // right- or centre-aligned text.
        while (!line.Empty() && line.blank.back()) {
            line.x -= line.pieces.back().width;
            line.pieces.pop_back();
            line.blank.pop_back();
        }
        RLine out{y, 0, 0, {}};
        for (const RPiece& p : line.pieces) {
            if (TPlatformFont* f = m_styles[size_t(p.style)].font) {
                out.height = std::max(out.height, f->LineHeight());
                out.ascent = std::max(out.ascent, f->Ascent());
            }
        }
        if (out.height == 0) {
            if (TPlatformFont* f = m_styles[size_t(plain_style)].font) {
                out.height = f->LineHeight();
                out.ascent = f->Ascent();
            }
        }
        int32_t shift = 0;
        switch (paragraph.align) {
            case ERtfAlign::Centre:
                // A 392-pixel line in a 592-pixel area is shifted by 100.
                shift = (avail - line.x) / 2;
                break;
            case ERtfAlign::Right:
                shift = avail - line.x;
                break;
            case ERtfAlign::Justify: {
                const auto blanks = std::count(line.blank.begin(), line.blank.end(), true);
                // The last line of a paragraph, or a line without blanks, is left unstretched.
                if (last || blanks == 0) break;
                // The room left is shared out among the blanks, the first ones taking the remainder.
                const int32_t extra = avail - line.x;
                int32_t seen = 0, added = 0;
                for (size_t i = 0; i < line.pieces.size(); ++i) {
                    line.pieces[i].x += added;
                    if (line.blank[i]) {
                        // Room of 10 over 3 blanks gives shares of 4, 3 and 3, and each piece
                        // after a blank moves right by all the shares before it.
                        const int32_t share = extra / int32_t(blanks) + (seen < extra % blanks ? 1 : 0);
                        line.pieces[i].width += share;
                        added += share;
                        ++seen;
                    }
                }
                break;
            }
            case ERtfAlign::Left:
                break;
        }
        // A line wider than the text area gets no negative shift.
        shift = std::max(shift, 0);
        // Blanks are drawn only when they are underlined.
        for (size_t i = 0; i < line.pieces.size(); ++i) {
            RPiece& p = line.pieces[i];
            p.x += kMargin + shift;
            if (!line.blank[i] || m_styles[size_t(p.style)].underline) out.pieces.push_back(std::move(p));
        }
        y += out.height;
        m_lines.push_back(std::move(out));
        line = RLineBuilder{};
    };

    // A word may be made of several runs ("bo" bold then "ld" plain): its
    // pieces wait here and move to a new line together.
    struct RFragment {
        int32_t style;
        std::string bytes;
        int32_t width;
    };
    std::vector<RFragment> word;
    auto flush_word = [&] {
        int32_t total = 0;
        for (const RFragment& f : word) total += f.width;
        // A word that would overflow a non-empty line ends that line, and the whole word starts
        // the next one.
        if (!line.Empty() && line.x + total > avail) finish(false);
        for (RFragment& f : word) {
            // A fragment that fits, or one of a single byte, is placed whole even where it
            // overflows.
            if (line.x + f.width <= avail || f.bytes.size() <= 1) {
                line.Add(f.style, std::move(f.bytes), f.width, false);
                continue;
            }
            // Longer than a whole line: broken between characters.
            std::string part;
            int32_t part_width = 0;
            for (char c : f.bytes) {
                const int32_t cw = Width(f.style, std::string(1, c));
                // The test keeps the first character of an empty line even when it is wider than
                // the line, so every line gets at least one character and the loop always moves
                // on.
                if (line.x + part_width + cw > avail && !(line.Empty() && part.empty())) {
                    if (!part.empty()) line.Add(f.style, std::move(part), part_width, false);
                    part.clear();
                    part_width = 0;
                    finish(false);
                }
                part += c;
                part_width += cw;
            }
            if (!part.empty()) line.Add(f.style, std::move(part), part_width, false);
        }
        word.clear();
    };

    for (const RRtfRun& run : paragraph.runs) {
        const int32_t style = StyleOf(run);
        const std::string bytes = AnsiFromUtf8(run.text);
        size_t at = 0;
        while (at < bytes.size()) {
            const char c = bytes[at];
            if (c == ' ' || c == '\t' || c == '\n') {
                flush_word();
                ++at;
                if (c == ' ') {
                    line.Add(style, " ", Width(style, " "), true);
                } else if (c == '\t') {
                    // A tab goes to the next multiple of kTabStop, so from x = 50 it reaches 96; a
                    // stop beyond the line starts a new line instead, and the tab adds no gap.
                    const int32_t next = (line.x / kTabStop + 1) * kTabStop;
                    if (next > avail) {
                        finish(false);
                    } else {
                        line.Add(style, "", next - line.x, true);
                    }
                } else {
                    // A line break finishes its line as a paragraph's last, so justified text
                    // leaves that line unstretched.
                    finish(true);
                }
                continue;
            }
            size_t end = at;
            while (end < bytes.size() && bytes[end] != ' ' && bytes[end] != '\t' && bytes[end] != '\n') ++end;
            std::string piece = bytes.substr(at, end - at);
            const int32_t w = Width(style, piece);
            word.push_back({style, std::move(piece), w});
            at = end;
        }
    }
    // The last word and line are finished after the runs, so every paragraph adds at least one
    // line.
    flush_word();
    finish(true);
}

void CRichView::Paint(uint32_t* pixels, int32_t w, int32_t h, int32_t scroll, int32_t background)
{
    if (!pixels || w < 1 || h < 1) return;
    // The buffer is filled with the background colour, its top byte set, before any text is drawn.
    std::fill(pixels, pixels + size_t(w) * size_t(h), 0xFF000000u | RgbFromColour(background));
    // The first line that shows: lines are in order of y.
    auto first = std::upper_bound(m_lines.begin(), m_lines.end(), scroll,
                                  [](int32_t s, const RLine& l) { return s < l.y + l.height; });
    // Drawing begins at the first line whose bottom lies below the scroll offset and stops at the
    // first line that starts under the view.
    for (auto it = first; it != m_lines.end() && it->y - scroll < h; ++it) {
        const int32_t top = it->y - scroll;
        const int32_t baseline = top + it->ascent;
        for (const RPiece& p : it->pieces) {
            const RStyle& style = m_styles[size_t(p.style)];
            if (!style.font) continue;
            int32_t x = p.x;
            // Each piece starts at the line's shared baseline less its own font's ascent, so mixed
            // sizes sit on one baseline.
            const int32_t y = baseline - style.font->Ascent();
            for (char c : p.bytes) {
                style.font->DrawChar(pixels, w, h, x, y, uint8_t(c), style.rgb);
                x += style.font->CharAdvance(uint8_t(c));
            }
            if (style.underline) {
                // A 20-pixel line height gives an underline 1 pixel thick, starting 2 pixels below
                // the baseline.
                const int32_t thickness = std::max(1, style.font->LineHeight() / 16);
                const int32_t uy = baseline + std::max(1, style.font->LineHeight() / 10);
                for (int32_t ty = uy; ty < uy + thickness; ++ty) {
                    if (ty < 0 || ty >= h) continue;
                    for (int32_t ux = std::max(p.x, 0); ux < std::min(p.x + p.width, w); ++ux)
                        pixels[size_t(ty) * size_t(w) + size_t(ux)] = 0xFF000000u | style.rgb;
                }
            }
        }
    }
}
