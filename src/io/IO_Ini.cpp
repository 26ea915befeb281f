/*
 * Keeps one INI file as the list of its raw lines and answers each read, write or deletion by
 * scanning those lines again, so comments and layout survive a save. Parse splits the text and
 * records the byte order mark, the line-end style of the first break and whether the text ended
 * with a break; Text puts all of these back. A lookup goes through FindSection, then SectionEnd to
 * bound the body, then FindKey inside it, all matched without regard to case. Beside the document,
 * reals are parsed and formatted for INI text, and one global holds the game's open file.
 */
#include "io/IO_Ini.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Replaced by SetOpenIni and emptied by CloseIni.
std::unique_ptr<RIniFile> g_ini;

std::string_view Trim(std::string_view s)
{
    // Only spaces and tabs are trimmed: "  a b " gives "a b", and an all-blank string gives an
    // empty view.
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool SameText(std::string_view a, std::string_view b)
{
    // Case is folded only for A-Z; any other byte, non-ASCII included, must match exactly.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// "[name]" (blanks around allowed) gives name.
bool SectionName(std::string_view line, std::string_view& name)
{
    line = Trim(line);
    // "[]" passes with an empty name, and text after "]" is ignored, so "[a] ; note" names a.
    if (line.size() < 2 || line.front() != '[') return false;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

// "key=value" gives its parts; comments (";" or "#") and lines without "=" are no keys.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value)
{
    const std::string_view t = Trim(line);
    // Lines starting with "[" are refused so that a header holding "=" is never taken for a key.
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    // Only one matching pair is removed: "\"x\"" gives x, while "\"x" is kept as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // "=5" has an empty key and so is not a key line.
    return !key.empty();
}

}  // namespace

void CIniDocument::Parse(std::string_view text)
{
    m_lines.clear();
    m_bom = text.substr(0, 3) == "\xEF\xBB\xBF";
    if (m_bom) text.remove_prefix(3);
    const size_t firstBreak = text.find_first_of("\r\n");
    // The style comes from the first break alone; a text with no break counts as CR LF.
    m_crlf = firstBreak == std::string_view::npos || text.substr(firstBreak, 2) == "\r\n";
    m_finalBreak = text.empty() || text.back() == '\n' || text.back() == '\r';
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) end = text.size();
        m_lines.emplace_back(text.substr(i, end - i));
        // CR LF, a lone LF and a lone CR each end one line: "a\r\rb" gives a, an empty line and b.
        // A closing break adds no empty last line.
        if (end < text.size() && text[end] == '\r') ++end;
        if (end < text.size() && text[end] == '\n') ++end;
        i = end;
    }
}

std::string CIniDocument::Text() const
{
    std::string out = m_bom ? "\xEF\xBB\xBF" : "";
    const char* br = m_crlf ? "\r\n" : "\n";
    for (size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i];
        // Breaks go between lines, and after the last line only when the parsed text ended with
        // one.
        if (i + 1 < m_lines.size() || m_finalBreak) out += br;
    }
    return out;
}

long CIniDocument::FindSection(std::string_view section) const
{
    std::string_view name;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (SectionName(m_lines[i], name) && SameText(name, Trim(section))) return long(i);
    return -1;
}

size_t CIniDocument::SectionEnd(size_t header) const
{
    std::string_view name;
    size_t i = header + 1;
    while (i < m_lines.size() && !SectionName(m_lines[i], name)) ++i;
    return i;
}

long CIniDocument::FindKey(std::string_view section, std::string_view key) const
{
    const long header = FindSection(section);
    if (header < 0) return -1;
    std::string_view k, v;
    for (size_t i = size_t(header) + 1, end = SectionEnd(size_t(header)); i < end; ++i)
        if (KeyLine(m_lines[i], k, v) && SameText(k, Trim(key))) return long(i);
    return -1;
}

bool CIniDocument::Read(std::string_view section, std::string_view key, std::string& value) const
{
    const long line = FindKey(section, key);
    if (line < 0) return false;
    std::string_view k, v;
    // The result is not checked because FindKey has already matched this line.
    KeyLine(m_lines[size_t(line)], k, v);
    value = v;
    return true;
}

void CIniDocument::Write(std::string_view section, std::string_view key, std::string_view value)
{
    const long line = FindKey(section, key);
    if (line >= 0) {
        // The key keeps the spelling the file gave it; only the value changes.
        std::string& text = m_lines[size_t(line)];
        // Everything after the first "=" is replaced, quotes included, and the new value is
        // written without quotes: "Name = \"a\"" becomes "Name=value".
        text = std::string(Trim(text.substr(0, text.find('=')))) + "=" + std::string(value);
        return;
    }
    const std::string entry = std::string(Trim(key)) + "=" + std::string(value);
    const long header = FindSection(section);
    // A missing section is appended at the end with its header and the one key, and the text then
    // ends with a break.
    if (header < 0) {
        if (!m_lines.empty() && !m_finalBreak) m_finalBreak = true;
        m_lines.push_back("[" + std::string(Trim(section)) + "]");
        m_lines.push_back(entry);
        m_finalBreak = true;
        return;
    }
    // After the section's last line that is not blank, so a blank line that
    // parts it from the next section stays where it is.
    size_t at = SectionEnd(size_t(header));
    while (at > size_t(header) + 1 && Trim(m_lines[at - 1]).empty()) --at;
    // With the header at 0 and the lines a=1, a blank line and [b], SectionEnd gives 3, the blank
    // line moves the insert point to 2, and the entry goes between a=1 and the blank line.
    m_lines.insert(m_lines.begin() + long(at), entry);
    // When the key became the last line, the text is made to end with a break.
    if (at == m_lines.size() - 1) m_finalBreak = true;
}

bool CIniDocument::KeyExists(std::string_view section, std::string_view key) const
{
    return FindKey(section, key) >= 0;
}

bool CIniDocument::SectionExists(std::string_view section) const
{
    return FindSection(section) >= 0;
}

void CIniDocument::DeleteKey(std::string_view section, std::string_view key)
{
    const long line = FindKey(section, key);
    // Only the first matching key is removed; any duplicates stay.
    if (line >= 0) m_lines.erase(m_lines.begin() + line);
}

void CIniDocument::DeleteSection(std::string_view section)
{
    const long header = FindSection(section);
    if (header < 0) return;
    // The header and its whole body go, blank and comment lines included, up to the next header.
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + long(SectionEnd(size_t(header))));
}

double ParseIniReal(std::string_view text)
{
    // "-2.5e-1" gives sign -1, mantissa 2.5 and exponent 1 with sign -1, so -0.25. A leading blank
    // ends the number at once, so " 5" gives 0, and empty text also gives 0.
    double mantissa = 0, scale = 0, sign = 1;  // scale 0: before the decimals
    double exponent = 0, exponentSign = 1;
    bool inExponent = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (inExponent)
                exponent = exponent * 10 + (c - '0');
            else if (scale == 0)
                mantissa = mantissa * 10 + (c - '0');
            else {
                mantissa += (c - '0') / scale;
                scale *= 10;
            }
        } else if ((c == '.' || c == ',') && scale == 0 && !inExponent) {
            scale = 10;
        } else if ((c == 'e' || c == 'E') && !inExponent) {
            inExponent = true;
        } else if (c == '-') {
            (inExponent ? exponentSign : sign) *= -1;
        } else {
            break;
        }
    }
    return sign * mantissa * std::pow(10.0, exponentSign * exponent);
}

std::string FormatIniReal(double x)
{
    char buffer[64];
    // Tries 1 to 15 significant digits and keeps the first form that reads back equal; when none
    // does, the 15-digit form stays in the buffer. For 0.1 the first try, "0.1", already matches.
    for (int digits = 1; digits <= 15; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*G", digits, x);
        if (std::strtod(buffer, nullptr) == x) break;
    }
    // "1E+20" is written "1E20", "1E-05" "1E-5".
    std::string s = buffer;
    const size_t e = s.find('E');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e), exp = s.substr(e + 1);
        // The sign is split off and leading zeros are dropped, but one digit always stays, so an
        // exponent "+00" becomes "0".
        std::string expSign = exp[0] == '-' ? "-" : "";
        exp = exp.substr(exp[0] == '-' || exp[0] == '+' ? 1 : 0);
        exp.erase(0, std::min(exp.find_first_not_of('0'), exp.size() - 1));
        s = mant + "E" + expSign + exp;
    }
    return s;
}

RIniFile* OpenIni()
{
    return g_ini.get();
}

void SetOpenIni(std::string name, std::string native, CIniDocument document)
{
    // Replaces any file already open, which is destroyed here.
    g_ini = std::make_unique<RIniFile>(RIniFile{std::move(name), std::move(native), std::move(document)});
}

void CloseIni()
{
    g_ini.reset();
}
