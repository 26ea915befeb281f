#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CStream;
class TBitmap32;

enum : int32_t { FONT_SECTION_VERSION = 800, FONT_VERSION = 800 };

// Where a character's glyph lies in the sheet and how it moves the pen.
struct RGlyph {
    int32_t x = 0, y = 0;  // top-left of the glyph's cell in the sheet
    int32_t width = 0;     // cell width
    int32_t height = 0;
    int32_t advance = 0;  // how far the pen moves
    int32_t offset = 0;   // added to the pen position when drawing
    friend bool operator==(const RGlyph&, const RGlyph&) = default;
};

// A bitmap font: every character of first..last packed into one 8-bit
// coverage sheet, or (sprite ≥ 0) one subimage of a sprite per character.
// The fields are plain data: the game file and the text project read and
// write them as they stand.
class CFont {
  public:
    std::string name;  // typeface name
    int32_t size = 12;
    bool bold = false;
    bool italic = false;
    int32_t first = 32;
    int32_t last = 128;
    int32_t sprite = -1;
    std::array<RGlyph, 256> glyphs{};
    int32_t sheet_width = 0;
    int32_t sheet_height = 0;
    std::vector<uint8_t> coverage;  // as stored; sheet_width × sheet_height of it are used
    int32_t texture = -1;

    // The record that follows the name in a game-file slot. False, with the
    // font unchanged, on a wrong version, negative or oversized sheet sizes, or
    // a coverage block shorter than the sheet; a record cut short raises
    // EStreamError. WriteRecord gives back the bytes that were read.
    bool ReadRecord(CStream& stream);
    void WriteRecord(CStream& stream) const;

    // Builds the glyph table and the coverage sheet from name, size, bold,
    // italic, first and last (first and last limited to 0..255 first). False
    // when no typeface could be opened; the sheet is then empty.
    bool Rasterise();
    // One glyph per subimage from `first` on; when proportional each glyph is
    // the box of its non-transparent pixels, otherwise the whole subimage.
    void SetFromSprite(int32_t sprite_index, const std::vector<const TBitmap32*>& frames, int32_t first_code,
                       bool proportional, int32_t separation);

    // first..last limited to 0..255.
    int32_t First() const;
    int32_t Last() const;
    bool HasGlyph(uint8_t code) const { return code >= First() && code <= Last(); }
    // The advance of the code, or for a code outside the range that of the
    // space (when the range holds it) or else of the first code.
    int32_t GlyphAdvance(uint8_t code) const;
    // The height of every line: that of the first glyph of the range.
    int32_t Height() const;

    // The sheet's texture (not for sprite fonts or fonts without a typeface
    // name); any old texture is freed first. False when none could be made.
    bool MakeTexture();
    void FreeTexture();
};

// The font made on first need when no font is selected: "Arial", 12 points,
// characters 32..127.
void MakeDefaultFont(CFont& font);
