#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "io/Support_Rtf.h"

class TPlatformFont;

// A read-only rich-text view drawn by the processor: the styled runs of a
// document are word-wrapped to a width with the machine's typefaces and
// painted onto rows of 0xAARRGGBB pixels. It needs no window, so the game
// information window, the text splash and their tests all draw through it.
class CRichView {
  public:
    CRichView();
    ~CRichView();
    CRichView(const CRichView&) = delete;
    CRichView& operator=(const CRichView&) = delete;

    // What a run without a font, size or colour of its own takes: 16-pixel
    // (12-point) Arial in black.
    void SetDefaults(const std::string& font, int32_t point_size, int32_t colour);
    void SetDocument(RRtfDocument document);
    // Breaks the text into lines that fit `width` pixels (margins included);
    // nothing to do when it is laid out for that width already.
    void Layout(int32_t width);
    // The height of all lines with the margins: what a scroll bar ranges over.
    int32_t ContentHeight() const { return m_height; }
    size_t LineCount() const { return m_lines.size(); }
    // Fills w × h pixels with `background` (0x00BBGGRR) and draws the lines
    // that show when the text is scrolled down by `scroll` pixels.
    void Paint(uint32_t* pixels, int32_t w, int32_t h, int32_t scroll, int32_t background);

  private:
    struct RStyle {
        TPlatformFont* font;
        uint32_t rgb;  // 0x00RRGGBB
        bool underline;
    };
    struct RPiece {
        int32_t x, width;
        int32_t style;
        std::string bytes;  // Windows-1252
    };
    struct RLine {
        int32_t y, height, ascent;
        std::vector<RPiece> pieces;
    };
    struct RLineBuilder;

    int32_t StyleOf(const RRtfRun& run);
    TPlatformFont* Font(const std::string& name, int32_t points, bool bold, bool italic);
    int32_t Width(int32_t style, const std::string& bytes);
    void LayoutParagraph(const RRtfParagraph& paragraph, int32_t width, int32_t& y);

    std::string m_defaultFont = "Arial";
    int32_t m_defaultPoints = 12;
    int32_t m_defaultColour = 0;
    RRtfDocument m_document;
    std::map<std::tuple<std::string, int32_t, bool, bool>, std::unique_ptr<TPlatformFont>> m_fonts;
    std::vector<RStyle> m_styles;
    std::map<std::tuple<std::string, int32_t, bool, bool, int32_t, bool>, int32_t> m_styleIndex;
    RRtfRun m_lastRun;  // the style (without text) StyleOf last answered
    int32_t m_lastStyle = -1;
    std::vector<RLine> m_lines;
    int32_t m_height = 0;
    int32_t m_width = -1;  // laid out for; -1 when not laid out
};

// A UTF-8 text in the code page the typefaces draw (Windows-1252); a
// character the page lacks becomes '?'.
std::string AnsiFromUtf8(const std::string& text);
