/*
 * Turns rich text, or plain text, into paragraphs of styled runs. CRtfReader walks the text byte
 * by byte with a stack of RState, one per open group: an opening brace copies the top state and a
 * closing brace pops it, so styles and destinations revert when a group ends. Control words change
 * the top state or the reader's font table, colour table and alignment. Each plain character is
 * routed by the top destination into a font name, a colour entry or the current paragraph's runs.
 * ReadRtf picks the reader or a line splitter, and RtfPlainText flattens a document back to text.
 */
#include "io/Support_Rtf.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace {

// Groups nested deeper than this are read as if they were not groups.
constexpr size_t kMaxDepth = 256;

// Windows-1252 characters 0x80..0x9F as Unicode; the rest of the code page
// matches Latin-1.
const uint16_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

uint32_t FromCodePage(uint8_t b)
{
    // Only bytes 0x80 to 0x9F are looked up; every other byte is already its code point, so 0x41
    // stays 0x41.
    return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
}

// What a group is for: the text itself, a table, or something skipped.
enum class EDestination { Text, FontTable, ColourTable, Skip };

struct RState {
    RRtfRun style;  // text empty: the style only
    int32_t font_number = -1;
    EDestination destination = EDestination::Text;
    int32_t unicode_skip = 1;  // characters after \uN that stand in for it
};

class CRtfReader {
  public:
    // The first paragraph exists from the start, so CurrentParagraph always has one to return.
    explicit CRtfReader(std::string_view text) : m_text(text) { m_doc.paragraphs.emplace_back(); }

    RRtfDocument Read()
    {
        // The base state is never popped, because CloseGroup keeps one, so State() has a top even
        // when the text has extra closing braces.
        m_states.emplace_back();
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '{') {
                ++m_at;
                OpenGroup();
            } else if (c == '}') {
                ++m_at;
                CloseGroup();
            } else if (c == '\\') {
                ++m_at;
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                // Bare line breaks are not text in rich text; only \par or an escaped break starts
                // a paragraph.
                ++m_at;
            } else {
                ++m_at;
                Character(FromCodePage(uint8_t(c)));
            }
        }
        // Drop a last paragraph that the text's final \par left empty.
        if (m_doc.paragraphs.size() > 1 && m_doc.paragraphs.back().runs.empty()) m_doc.paragraphs.pop_back();
        return std::move(m_doc);
    }

  private:
    RState& State() { return m_states.back(); }

    void OpenGroup()
    {
        // Past the limit a brace only bumps a counter: its contents use the deepest kept state,
        // and the matching close brace just decrements the counter.
        if (m_states.size() >= kMaxDepth) {
            ++m_flatDepth;
            return;
        }
        RState copy = State();
        m_states.push_back(copy);
        // "{\*\name ...}" is a destination to skip unless it is known.
        if (m_text.substr(m_at, 2) == "\\*") {
            // A known destination word later in the group, such as \fonttbl, overwrites Skip
            // because Apply sets the destination again.
            State().destination = EDestination::Skip;
            m_at += 2;
        }
    }

    void CloseGroup()
    {
        // Close braces first pay back the braces counted past the depth limit.
        if (m_flatDepth > 0) {
            --m_flatDepth;
            return;
        }
        // An unmatched close brace at the outermost level is ignored.
        if (m_states.size() > 1) {
            // A font entry whose ';' never came is still stored when its group ends.
            if (State().destination == EDestination::FontTable && !m_fontName.empty()) StoreFont();
            m_states.pop_back();
        }
    }

    void StoreFont()
    {
        // Trailing ';' and spaces are trimmed, so "Arial;" gives "Arial". Without a \f number the
        // name is dropped, but the pending name is cleared in both cases.
        std::string name = m_fontName;
        while (!name.empty() && (name.back() == ';' || name.back() == ' ')) name.pop_back();
        if (m_fontNumber >= 0) m_fonts[m_fontNumber] = name;
        m_fontName.clear();
    }

    // "\word[-]N " or "\x" for one symbol character.
    void ControlWord()
    {
        // A lone backslash at the very end of the text is ignored.
        if (m_at >= m_text.size()) return;
        const char c = m_text[m_at];
        // A non-letter after the backslash is a one-character control symbol such as \{ or \'.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_at;
            Symbol(c);
            return;
        }
        const size_t start = m_at;
        while (m_at < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
        const std::string_view word = m_text.substr(start, m_at - start);
        bool has_number = false, negative = false;
        int64_t number = 0;
        if (m_at < m_text.size() && m_text[m_at] == '-') {
            negative = true;
            ++m_at;
        }
        while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) {
            has_number = true;
            if (number < 100000000) number = number * 10 + (m_text[m_at] - '0');
            ++m_at;
        }
        if (negative) number = -number;
        // One space after the word is its delimiter and is consumed; any other character is left
        // for the main loop.
        if (m_at < m_text.size() && m_text[m_at] == ' ') ++m_at;
        Apply(word, has_number, int32_t(number));
    }

    void Symbol(char c)
    {
        switch (c) {
            case '\\':
            case '{':
            case '}':
                // Escaped braces and backslashes become literal characters.
                Character(uint8_t(c));
                break;
            case '~':
                Character(0xA0);
                break;
            case '-':  // optional hyphen
                break;
            case '_':
                Character(0x2011);
                break;
            case '\'': {
                // For \'e9 the two digits parse to 0xE9, which becomes code point 0xE9. If two hex
                // digits do not follow, nothing is consumed and those characters are read as text.
                if (m_at + 2 <= m_text.size()) {
                    const std::string hex(m_text.substr(m_at, 2));
                    char* end = nullptr;
                    const long v = std::strtol(hex.c_str(), &end, 16);
                    if (end == hex.c_str() + 2) {
                        m_at += 2;
                        if (m_skipCharacters > 0)
                            --m_skipCharacters;
                        else
                            Character(FromCodePage(uint8_t(v)));
                    }
                }
                break;
            }
            case '\r':
            case '\n':
                // A backslash followed by a line break is a paragraph break.
                Paragraph();
                break;
            default:
                break;
        }
    }

    void Apply(std::string_view word, bool has_number, int32_t n)
    {
        RState& s = State();
        RRtfRun& st = s.style;
        // A bare word or a nonzero number turns a toggle on: \b sets bold and \b0 clears it.
        const bool on = !has_number || n != 0;
        if (word == "fonttbl") {
            s.destination = EDestination::FontTable;
        } else if (word == "colortbl") {
            s.destination = EDestination::ColourTable;
            // A new colour table replaces the old one and starts a fresh entry.
            m_colours.clear();
            m_red = m_green = m_blue = 0;
            m_colourWords = false;
        } else if (word == "pict" || word == "stylesheet" || word == "info" || word == "header" ||
                   word == "footer" || word == "object" || word == "listtable" ||
                   word == "listoverridetable" || word == "rsidtbl" || word == "generator" ||
                   word == "themedata" || word == "latentstyles" || word == "filetbl" || word == "revtbl") {
            // These groups are dropped whole; anything nested inside inherits Skip.
            s.destination = EDestination::Skip;
        } else if (word == "f") {
            if (s.destination == EDestination::FontTable) {
                // Inside the font table, a new \fN flushes the previous name before numbering the
                // next one.
                if (!m_fontName.empty()) StoreFont();
                m_fontNumber = n;
            } else {
                s.font_number = n;
                auto it = m_fonts.find(n);
                // Outside the table, a number with no entry gives the empty face name.
                st.font = it == m_fonts.end() ? "" : it->second;
            }
        } else if (word == "red") {
            // Channels are masked to 0..255; the next ';' in the table turns them into an entry.
            m_red = n & 0xFF;
            m_colourWords = true;
        } else if (word == "green") {
            m_green = n & 0xFF;
            m_colourWords = true;
        } else if (word == "blue") {
            m_blue = n & 0xFF;
            m_colourWords = true;
        } else if (word == "fs") {
            // A zero, negative or missing size leaves the size unchanged.
            if (has_number && n > 0) st.size = n;
        } else if (word == "b") {
            st.bold = on;
        } else if (word == "i") {
            st.italic = on;
        } else if (word == "ul") {
            st.underline = on;
        } else if (word == "ulnone") {
            st.underline = false;
        } else if (word == "cf") {
            // An index outside the table falls back to -1, the default colour.
            st.colour = n >= 0 && size_t(n) < m_colours.size() ? m_colours[size_t(n)] : -1;
        } else if (word == "plain") {
            // \plain restores the default style but keeps the current face.
            const std::string font = st.font;
            st = RRtfRun{};
            st.font = font;
        } else if (word == "pard") {
            // Alignment is the only paragraph property tracked, so \pard resets just that, to
            // left.
            m_align = ERtfAlign::Left;
            CurrentParagraph().align = m_align;
        } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
            m_align = word == "qc"   ? ERtfAlign::Centre
                      : word == "qr" ? ERtfAlign::Right
                      : word == "qj" ? ERtfAlign::Justify
                                     : ERtfAlign::Left;
            // The alignment applies to the current paragraph and, through m_align, to each
            // paragraph that \par starts after it.
            CurrentParagraph().align = m_align;
        } else if (word == "par") {
            Paragraph();
        } else if (word == "line") {
            Character('\n');
        } else if (word == "tab") {
            Character('\t');
        } else if (word == "emdash") {
            Character(0x2014);
        } else if (word == "endash") {
            Character(0x2013);
        } else if (word == "bullet") {
            Character(0x2022);
        } else if (word == "lquote") {
            Character(0x2018);
        } else if (word == "rquote") {
            Character(0x2019);
        } else if (word == "ldblquote") {
            Character(0x201C);
        } else if (word == "rdblquote") {
            Character(0x201D);
        } else if (word == "uc") {
            // Only counts from 0 to 15 are accepted; others leave the count unchanged.
            if (has_number && n >= 0 && n < 16) s.unicode_skip = n;
        } else if (word == "u") {
            uint32_t c = uint32_t(n < 0 ? n + 65536 : n);
            if (c > 0x10FFFF) c = 0xFFFD;
            Character(c);
            m_skipCharacters = s.unicode_skip;
            return;
        }
    }

    RRtfParagraph& CurrentParagraph() { return m_doc.paragraphs.back(); }

    void Paragraph()
    {
        // \par inside a table or a skipped group starts no paragraph.
        if (State().destination != EDestination::Text) return;
        m_doc.paragraphs.emplace_back();
        m_doc.paragraphs.back().align = m_align;
    }

    void Character(uint32_t c)
    {
        RState& s = State();
        // Skipped groups drop characters before the fallback count is checked, so their text does
        // not use it up.
        if (s.destination == EDestination::Skip) return;
        if (m_skipCharacters > 0) {
            --m_skipCharacters;
            return;
        }
        if (s.destination == EDestination::FontTable) {
            // ';' ends a font name; any other character is appended to it as UTF-8.
            if (c == ';') {
                StoreFont();
            } else {
                AppendUtf8(m_fontName, c);
            }
            return;
        }
        if (s.destination == EDestination::ColourTable) {
            // Packs as 0x00BBGGRR: \red255\green128\blue0; gives 0x0080FF.
            if (c == ';') {
                // An entry with no colour words is the default ("auto") colour.
                m_colours.push_back(m_colourWords ? (m_red | (m_green << 8) | (m_blue << 16)) : -1);
                m_red = m_green = m_blue = 0;
                m_colourWords = false;
            }
            return;
        }
        std::vector<RRtfRun>& runs = CurrentParagraph().runs;
        // A new run starts only when the style differs from the last run's, so adjacent characters
        // in one style share a run.
        if (runs.empty() || !runs.back().SameStyle(s.style)) {
            runs.push_back(s.style);
            // Cleared so the new run holds only the characters appended from here on.
            runs.back().text.clear();
        }
        AppendUtf8(runs.back().text, c);
    }

    std::string_view m_text;
    size_t m_at = 0;
    std::vector<RState> m_states;
    // Braces opened past kMaxDepth and not yet closed.
    size_t m_flatDepth = 0;
    RRtfDocument m_doc;
    ERtfAlign m_align = ERtfAlign::Left;
    std::map<int32_t, std::string> m_fonts;
    // Set by the latest \f inside the font table; StoreFont files the next name under it.
    int32_t m_fontNumber = -1;
    std::string m_fontName;
    std::vector<int32_t> m_colours;  // by index; -1 for an entry without colour words (the default)
    int32_t m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourWords = false;
    int32_t m_skipCharacters = 0;
};

}  // namespace

bool LooksLikeRtf(std::string_view text)
{
    // The prefix test is case-sensitive and needs the opening brace at position 0.
    return text.substr(0, 5) == "{\\rtf";
}

RRtfDocument ReadRtf(std::string_view text)
{
    // A stored text may end in a NUL; like any rich-text control, the reader stops there.
    text = text.substr(0, text.find('\0'));
    if (LooksLikeRtf(text)) return CRtfReader(text).Read();
    RRtfDocument doc;
    size_t start = 0;
    // Each '\n' ends a paragraph and one trailing '\r' per line is dropped, so "a\r\nb" gives "a"
    // and "b". An empty text gives one empty paragraph, and a final '\n' adds an empty last one.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        RRtfParagraph p;
        // An empty line gives a paragraph with no runs; otherwise one run in the default style
        // holds the whole line.
        if (!line.empty()) {
            p.runs.emplace_back();
            for (char c : line) AppendUtf8(p.runs.back().text, FromCodePage(uint8_t(c)));
        }
        doc.paragraphs.push_back(std::move(p));
        if (end == text.size()) break;
        start = end + 1;
    }
    return doc;
}

std::string RtfPlainText(const RRtfDocument& document)
{
    std::string out;
    for (size_t i = 0; i < document.paragraphs.size(); ++i) {
        // Paragraph breaks become '\n'; alignment and styles are dropped.
        if (i > 0) out += '\n';
        for (const RRtfRun& run : document.paragraphs[i].runs) out += run.text;
    }
    return out;
}
