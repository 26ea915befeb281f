#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A reader for the rich text that game information and splash texts use:
// font table, colour table, \f \fs \b \i \ul \ulnone \cf \plain \pard \ql
// \qc \qr \qj \par \line \tab, hexadecimal (\'xx) and Unicode (\uN)
// characters, escaped braces and backslashes. Groups it does not know
// (\*\..., \pict, \stylesheet, \info, ...) are skipped whole. Malformed
// text never fails: what can be read is kept. Nesting deeper than a fixed
// limit is read as flat text, so no input can exhaust the stack.

enum class ERtfAlign { Left, Centre, Right, Justify };

// A piece of text in one style. Characters are UTF-8; a tab is '\t'.
struct RRtfRun {
    std::string text;
    std::string font;   // face name from the font table; "" when none is named
    int32_t size = 24;  // half-points, as the text gives them
    bool bold = false, italic = false, underline = false;
    int32_t colour = -1;  // 0x00BBGGRR, or -1 for the default colour

    bool SameStyle(const RRtfRun& o) const
    {
        return font == o.font && size == o.size && bold == o.bold && italic == o.italic &&
               underline == o.underline && colour == o.colour;
    }
};

struct RRtfParagraph {
    ERtfAlign align = ERtfAlign::Left;
    std::vector<RRtfRun> runs;
};

struct RRtfDocument {
    std::vector<RRtfParagraph> paragraphs;
};

// Reads rich text, up to a NUL if there is one. A text that does not begin
// with "{\rtf" is taken as plain text: one paragraph per line.
RRtfDocument ReadRtf(std::string_view text);
// The document's characters, paragraphs separated by '\n'.
std::string RtfPlainText(const RRtfDocument& document);
bool LooksLikeRtf(std::string_view text);
