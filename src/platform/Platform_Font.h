#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The typeface rasteriser: FreeType faces found through fontconfig. Games name
// the typefaces of the machine they were made on; the usual names resolve to
// metric-compatible Liberation or DejaVu faces, and a name no installed face
// answers to falls back to the default face (that of "Arial"), as the system
// the games were written for substituted its default face.

// The width of a character's parts in pixels: the gap before its ink (a), the
// ink (b) and the gap after it (c); a + b + c is how far the pen moves.
struct RCharWidths {
    int32_t a = 0, b = 0, c = 0;
};

class TPlatformFont {
  public:
    TPlatformFont();
    ~TPlatformFont();
    TPlatformFont(const TPlatformFont&) = delete;
    TPlatformFont& operator=(const TPlatformFont&) = delete;

    // Opens the face for `name` at `point_size` points on a 96-dpi screen,
    // bold and italic made up from the regular face when the family has no such
    // style. False only when no face at all can be opened.
    bool Open(const std::string& name, int32_t point_size, bool bold, bool italic);
    bool IsOpen() const;
    const std::string& Family() const { return m_family; }  // the family actually used
    const std::string& File() const { return m_file; }

    // Ascent plus descent: the height of every line of text.
    int32_t LineHeight() const { return m_ascent + m_descent; }
    int32_t Ascent() const { return m_ascent; }

    // Widths of a character code (Windows-1252); false when the face has no
    // outline metrics to give them (bitmap-only faces).
    bool CharWidths(uint8_t code, RCharWidths& widths);
    // How far the pen moves after the character.
    int32_t CharAdvance(uint8_t code);

    // Draws the character with the pen at (x, y), y being the top of the line,
    // onto rows of 0xAARRGGBB pixels: each pixel moves towards `rgb`
    // (0x00RRGGBB) by the glyph's coverage; the background shows through
    // elsewhere and alpha bytes are left alone.
    void DrawChar(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, uint8_t code,
                  uint32_t rgb);

  private:
    struct RFace;
    bool RenderGlyph(uint8_t code);

    std::unique_ptr<RFace> m_face;
    std::string m_family;
    std::string m_file;
    int32_t m_ascent = 0;
    int32_t m_descent = 0;
    bool m_fake_bold = false;
    bool m_fake_italic = false;
};

// The family a typeface name resolves to, after the substitutions and the
// fallback above ("Liberation Sans" for "Arial", and for a name that does not exist).
std::string ResolveFontFamily(const std::string& name);

// The Unicode character a Windows-1252 code stands for.
uint32_t UnicodeFromAnsi(uint8_t code);
