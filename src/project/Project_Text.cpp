/*
 * Converts between the 8-bit game text and the UTF-8 of project files, and makes file names from
 * record names. Utf8ToGame decodes each UTF-8 sequence and maps its code point back to one byte
 * through ByteOf. TomlQuoted goes the other way through Windows1252CodePoint. The name helpers
 * keep to a small set of ASCII characters, so names can be compared after FoldCase.
 */
#include "project/Project_Text.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "common/Support_Text.h"

namespace {

// Entry i is the code point of byte 0x80 + i, as ByteOf reads it.
const auto& kHighControls = kWindows1252High;

bool ByteOf(uint32_t cp, uint8_t& byte)
{
    // Code points below 0x80 and from 0xA0 to 0xFF are their own byte. Those from 0x80 to 0x9F,
    // and anything higher, must be found in the table, so a code point that no entry holds
    // (U+0100, say) fails.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = uint8_t(cp);
        return true;
    }
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp) {
            byte = uint8_t(0x80 + i);
            return true;
        }
    return false;
}

bool IsPlainChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace

bool Utf8ToGame(std::string_view utf8, std::string& out, size_t& bad_offset)
{
    out.clear();
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const uint8_t lead = uint8_t(utf8[i]);
        // The number of continuation bytes, 0 to 3, is read from the lead byte. 9 marks a byte
        // that cannot start a sequence: a stray continuation byte, or 0xF8 and above.
        const size_t extra = lead < 0x80             ? 0
                             : (lead & 0xE0) == 0xC0 ? 1
                             : (lead & 0xF0) == 0xE0 ? 2
                             : (lead & 0xF8) == 0xF0 ? 3
                                                     : 9;
        // The continuation bytes must all lie inside the text. For C3 A9 at the very end, size - i
        // is 2 and extra is 1, so it passes; a lone C3 gives 1 <= 1 and fails.
        if (extra == 9 || utf8.size() - i <= extra) {
            // Every failure reports the offset of the sequence's lead byte, not of the byte that
            // broke it.
            bad_offset = i;
            return false;
        }
        // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
        // For C3 A9 the lead gives 0x03, then 0x03 << 6 | 0x29 = 0xE9, which ByteOf turns back
        // into byte 0xE9.
        uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            const uint8_t b = uint8_t(utf8[i + k]);
            if ((b & 0xC0) != 0x80) {
                bad_offset = i;
                return false;
            }
            cp = cp << 6 | (b & 0x3F);
        }
        uint8_t byte;
        if (!ByteOf(cp, byte)) {
            bad_offset = i;
            return false;
        }
        out += char(byte);
        i += extra + 1;
    }
    return true;
}

std::string LineColumnOf(std::string_view text, size_t offset)
{
    size_t line = 1, column = 1;
    // Only bytes that start a UTF-8 character move the column, so a column counts characters, not
    // bytes. An offset past the end stops at the last byte.
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((uint8_t(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

std::string TomlQuoted(std::string_view bytes)
{
    std::string out = "\"";
    for (char c : bytes) {
        // Each byte goes to its code point first, so the escapes and the control test below work
        // on code points rather than raw bytes.
        const uint32_t cp = Windows1252CodePoint(uint8_t(c));
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\u%04X", unsigned(cp));
                    out += hex;
                } else {
                    AppendUtf8(out, cp);
                }
        }
    }
    return out + "\"";
}

bool IsPlainFileName(std::string_view name)
{
    // Names longer than 100 bytes are refused, as are names that start with a dot or a dash.
    if (name.empty() || name.size() > 100 || name[0] == '.' || name[0] == '-') return false;
    for (char c : name)
        if (!IsPlainChar(c)) return false;
    return true;
}

std::string MadeUpFileName(std::string_view name, size_t index)
{
    std::string stem;
    // Keeps the first 60 bytes and writes every byte that is not plain as "_". Leading dots and
    // dashes then become "_" as well, so "..a" gives "__a".
    for (char c : name.substr(0, 60)) stem += IsPlainChar(c) ? c : '_';
    for (size_t i = 0; i < stem.size() && (stem[i] == '.' || stem[i] == '-'); ++i) stem[i] = '_';
    std::string extension;
    const size_t dot = stem.rfind('.');
    // A last dot after the first byte, with 1 to 7 characters behind it, is kept as the extension.
    // With index 3, "a b.png" gives "a_b~3.png", while "x.toolongext" keeps no extension and gives
    // "x.toolongext~3".
    if (dot != std::string::npos && dot > 0 && stem.size() - dot > 1 && stem.size() - dot <= 8) {
        extension = stem.substr(dot);
        stem.resize(dot);
    }
    // Only an empty name leaves an empty stem here, because the split never happens at position 0.
    if (stem.empty()) stem = "unnamed";
    return stem + "~" + std::to_string(index) + extension;
}

std::string FoldCase(std::string_view text)
{
    std::string out(text);
    // Only ASCII letters change; bytes of 0x80 and above are copied as they are.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}
