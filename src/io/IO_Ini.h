#pragma once

#include <string>
#include <string_view>
#include <vector>

// An INI file kept as it was written: every line (comments, blank lines,
// lines that mean nothing) stays in its place and its text, a UTF-8 byte
// order mark and CR LF line ends are kept when the file had them. Sections
// and keys are found without regard to case; a key's value is the text after
// the first "=", trimmed, without one pair of enclosing quotes.
class CIniDocument {
  public:
    void Parse(std::string_view text);
    std::string Text() const;

    bool Read(std::string_view section, std::string_view key, std::string& value) const;
    void Write(std::string_view section, std::string_view key, std::string_view value);
    bool KeyExists(std::string_view section, std::string_view key) const;
    bool SectionExists(std::string_view section) const;
    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);

  private:
    std::vector<std::string> m_lines;  // without their line ends
    bool m_bom = false;
    bool m_crlf = true;        // a new file gets CR LF, as on Windows
    bool m_finalBreak = true;  // the text ended with a line end

    // The index of the section's header line, or -1; and the end of its body
    // (the next header or the end).
    long FindSection(std::string_view section) const;
    size_t SectionEnd(size_t header) const;
    long FindKey(std::string_view section, std::string_view key) const;
};

// Parsing a real from INI text: the first point or comma starts the decimals
// (a second one, or one after the exponent, ends the number), the first E
// starts the exponent, a minus flips the sign of the mantissa or, once the
// exponent started, of the exponent; anything else ends the number. "1,5e2"
// is 150.
double ParseIniReal(std::string_view text);
// A real written as INI text: the shortest form of up to 15 digits.
std::string FormatIniReal(double x);

// The one open INI file of the game.
struct RIniFile {
    std::string name;    // as the game gave it, for messages
    std::string native;  // where it lives
    CIniDocument document;
};
RIniFile* OpenIni();  // nullptr when none is open
void SetOpenIni(std::string name, std::string native, CIniDocument document);
void CloseIni();
