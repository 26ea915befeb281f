/*
 * Checks that a font record read from a stream writes back the same bytes, that damaged records
 * are refused and that streams cut short throw. It then checks rasterised glyph sheets: how glyphs
 * are packed in rows, the power-of-two sheet width, ink staying inside cells, the default font and
 * an unknown name giving the same metrics, the widths of known texts, and fonts built from sprite
 * subimages. HandMadeRecord writes each field in the order ReadRecord reads them and rewinds the
 * stream, so a test can read it straight away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Support_Stream.h"
#include "graphics/BM32_Bitmap.h"
#include "graphics/Font_Class.h"
#include "graphics/Font_Layout.h"

namespace {

// Serialises the font with WriteRecord into a fresh stream, so two fonts can be compared by their
// stored form.
std::vector<uint8_t> Bytes(const CFont& font)
{
    CStream s;
    font.WriteRecord(s);
    return s.Bytes();
}

// A record as another writer might have made it: odd glyph values and a
// coverage block longer than the sheet.
CStream HandMadeRecord(int32_t version, int32_t sheet_w, int32_t sheet_h, int32_t coverage_length)
{
    // The fields go in this order: version, name, size, bold, italic, first, last, 256 × 6 glyph
    // integers, sheet width and height, coverage length, then the coverage bytes. Any other order
    // would make ReadRecord take one field for another.
    CStream s;
    s.WriteInteger(version);
    s.WriteString("Times New Roman");
    s.WriteInteger(14);
    s.WriteBoolean(true);
    s.WriteBoolean(false);
    s.WriteInteger(40);
    s.WriteInteger(90);
    // i % 7 - 3 cycles through -3..3. Glyph 1 takes integers 6..11, giving 3, -3, -2, -1, 0, 1,
    // which is the value checked for glyphs[1] below.
    for (int i = 0; i < 256 * 6; ++i) s.WriteInteger(i % 7 - 3);
    s.WriteInteger(sheet_w);
    s.WriteInteger(sheet_h);
    s.WriteInteger(coverage_length);
    for (int i = 0; i < coverage_length; ++i) {
        // i * 37 cut to a byte gives varied values, so the round trip compares real content rather
        // than zeros.
        const uint8_t b = uint8_t(i * 37);
        s.WriteBytes(&b, 1);
    }
    // Without the rewind, reading would start at the end of what was written.
    s.Seek(0);
    return s;
}

}  // namespace

TEST(FontRecord, ReadAndWriteGiveBackTheSameBytes)
{
    // A 4 × 3 sheet needs 12 coverage bytes and the record gives 15. The longer block is accepted,
    // read to the end and kept whole.
    CStream stored = HandMadeRecord(800, 4, 3, 15);
    CFont font;
    ASSERT_TRUE(font.ReadRecord(stored));
    EXPECT_EQ(stored.Remaining(), 0u);
    EXPECT_EQ(font.name, "Times New Roman");
    EXPECT_EQ(font.size, 14);
    EXPECT_TRUE(font.bold);
    EXPECT_FALSE(font.italic);
    EXPECT_EQ(font.first, 40);
    EXPECT_EQ(font.last, 90);
    EXPECT_EQ(font.glyphs[1], (RGlyph{3, -3, -2, -1, 0, 1}));
    EXPECT_EQ(font.coverage.size(), 15u);
    // The record holds no sprite field, so a font that has been read reports -1.
    EXPECT_EQ(font.sprite, -1);
    // The written bytes must equal the input, odd glyph values and surplus coverage included.
    EXPECT_EQ(Bytes(font), stored.Bytes());

    // And a font the runner rasterised itself.
    CFont made;
    // A second round trip on a font made by MakeDefaultFont, with the glyph tables compared as
    // well.
    MakeDefaultFont(made);
    CStream copy(Bytes(made));
    CFont again;
    ASSERT_TRUE(again.ReadRecord(copy));
    EXPECT_EQ(Bytes(again), Bytes(made));
    EXPECT_EQ(again.glyphs, made.glyphs);
}

// Each refused case writes a record with one bad field. A 4 × 3 sheet with 11 bytes is one byte
// short. The absurd sheet claims 2^40 cells.
TEST(FontRecord, DamagedRecordsAreRefused)
{
    const struct {
        const char* what;
        int32_t version, w, h, length;
    } refused[] = {
        {"wrong version", 810, 4, 3, 12},           {"coverage shorter than the sheet", 800, 4, 3, 11},
        {"negative sheet width", 800, -4, 3, 12},   {"negative coverage length", 800, 0, 0, -1},
        {"absurd sheet", 800, 1 << 20, 1 << 20, 0},
    };
    for (const auto& c : refused) {
        CStream s = HandMadeRecord(c.version, c.w, c.h, c.length);
        CFont font;
        font.name = "kept";
        EXPECT_FALSE(font.ReadRecord(s)) << c.what;
        // The name set before the read must survive it: a refused record leaves the name it
        // carried unassigned.
        EXPECT_EQ(font.name, "kept") << c.what;
    }

    // Cut short, also inside the claimed coverage block: a stream error.
    CStream whole = HandMadeRecord(800, 4, 3, 12);
    // Cutting at 10 bytes ends inside the header. Cutting at Size() - 1 drops the last coverage
    // byte. Both throw EStreamError instead of returning false.
    for (size_t keep : {size_t(10), whole.Size() - 1}) {
        CStream cut(std::vector<uint8_t>(whole.Bytes().begin(), whole.Bytes().begin() + long(keep)));
        CFont font;
        EXPECT_THROW(font.ReadRecord(cut), EStreamError) << keep;
    }
}

TEST(FontSheet, GlyphsArePackedInRowsAndTheInkStaysInTheCells)
{
    for (const auto& [name, size, bold, italic, first, last] :
         {std::tuple{"Arial", 12, false, false, 32, 127},
          std::tuple{"Times New Roman", 30, true, true, 0, 255},
          std::tuple{"Courier New", 8, false, false, 65, 65}}) {
        SCOPED_TRACE(name);
        CFont f;
        f.name = name;
        f.size = size;
        f.bold = bold;
        f.italic = italic;
        f.first = first;
        f.last = last;
        ASSERT_TRUE(f.Rasterise());
        // Every glyph cell in the sheet is as tall as the font's Height().
        const int32_t w = f.sheet_width, h = f.Height();
        // The width starts at 128 and doubles until it holds the sheet's height.
        EXPECT_GE(w, 128);
        // w & (w - 1) is zero only for a power of two.
        EXPECT_EQ(w & (w - 1), 0);
        EXPECT_GE(w, f.sheet_height);
        // The coverage holds one byte per sheet pixel, row by row.
        ASSERT_EQ(f.coverage.size(), size_t(w) * size_t(f.sheet_height));

        // owner records, for each sheet pixel, the character whose cell covers it, or -1 when no
        // cell does.
        std::vector<int> owner(f.coverage.size(), -1);
        int32_t row_top = 0, next_x = 0;
        for (int32_t c = first; c <= last; ++c) {
            const RGlyph& g = f.glyphs[size_t(c)];
            EXPECT_EQ(g.height, h);
            // A glyph starts a new row only when it would run past the sheet width. The new row
            // starts h + 1 below the old one, leaving a one-pixel gap.
            if (g.y != row_top) {
                // A new row only when the glyph would not fit behind the last.
                EXPECT_EQ(g.y, row_top + h + 1) << c;
                EXPECT_GT(next_x + g.width, w) << c;
                row_top = g.y;
                next_x = 0;
            }
            EXPECT_EQ(g.x, next_x) << c;
            // Cells in a row are also one pixel apart.
            next_x = g.x + g.width + 1;
            // A glyph may pass the right edge only when it is wider than the sheet on its own.
            EXPECT_LE(g.x + g.width, std::max(w, g.width)) << c;
            for (int32_t y = g.y; y < g.y + g.height; ++y)
                for (int32_t x = g.x; x < g.x + g.width && x < w; ++x) owner[size_t(y * w + x)] = c;
        }
        // The sheet ends one gap below the last row.
        EXPECT_EQ(f.sheet_height, row_top + h + 1);
        int32_t inked = 0;
        for (size_t i = 0; i < f.coverage.size(); ++i) {
            if (f.coverage[i] == 0) continue;
            ++inked;
            // For italic faces, ink is not required to lie inside a cell.
            if (!italic) {
                EXPECT_NE(owner[i], -1) << "ink outside every cell at " << i % w << "," << i / w;
            }
        }
        EXPECT_GT(inked, 0);
    }
}

TEST(FontSheet, TheDefaultFontAndAnUnknownNameShareArialsMetrics)
{
    CFont def;
    MakeDefaultFont(def);
    EXPECT_EQ(def.name, "Arial");
    EXPECT_EQ(def.First(), 32);
    EXPECT_EQ(def.Last(), 127);
    // The default is Arial from 32 to 127 with 18-pixel cells.
    EXPECT_EQ(def.Height(), 18);
    // The space has no ink: a cell of 1 and no coverage in it.
    EXPECT_EQ(def.glyphs[' '].width, 1);

    CFont unknown;
    unknown.name = "Not A Typeface At All";
    unknown.first = 32;
    unknown.last = 127;
    ASSERT_TRUE(unknown.Rasterise());
    // An unknown name gives the same glyphs and coverage as the default Arial font.
    EXPECT_EQ(unknown.glyphs, def.glyphs);
    EXPECT_EQ(unknown.coverage, def.coverage);
}

// Worked example: Hello World is 12+9+4+4+9+4+15+9+5+4+9 = 84. With a break, the wider line sets
// the width: World is 42, Hello 38. Each line adds the font height: 2 × 18 = 36. An empty text
// measures 1 × 1. Courier is 11 × 8 = 88, and abc#de#f is 3 × 8 wide and 3 × 15 high.
TEST(FontSheet, KnownTextsMeasureAsTheirFaces)
{
    CFont arial;
    MakeDefaultFont(arial);
    CFont courier;
    courier.name = "Courier New";
    courier.size = 10;
    ASSERT_TRUE(courier.Rasterise());
    // Widths are the faces' hinted advances at 16 and 13 pixels to the em:
    // H 12, e 9, l 4, o 9, space 4, W 15, r 5, d 9, i 4; Courier's cell is 8.
    const struct {
        const CFont* font;
        const char* text;
        int32_t width, height;
    } cases[] = {
        {&arial, "Hello World", 84, 18}, {&arial, "Hello#World", 42, 36},   {&arial, "", 1, 1},
        {&arial, "iiii", 16, 18},        {&courier, "Hello World", 88, 15}, {&courier, "abc#de#f", 24, 45},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringWidth(*c.font, c.text), c.width) << c.text;
        EXPECT_EQ(StringHeight(*c.font, c.text), c.height) << c.text;
    }
}

TEST(FontSheet, SpriteFontsTakeTheirGlyphsFromTheSubimages)
{
    // 10 × 12 frames with ink in columns 3..6; the second frame is blank.
    TBitmap32 inked(10, 12), blank(10, 12);
    for (int32_t y = 2; y < 9; ++y)
        for (int32_t x = 3; x <= 6; ++x) inked.SetPixel(x, y, 0xFF000000u);
    const std::vector<const TBitmap32*> frames = {&inked, &blank, &inked};

    CFont f;
    // With these arguments, a cropped glyph covers only the inked columns 3..6: x 3, width 4,
    // advance 4 + 2 = 6 and offset -3. The blank frame keeps its full 10 columns and advances 12.
    // Together, abc measures 6 + 12 + 6 = 24.
    f.SetFromSprite(7, frames, 'a', true, 2);
    EXPECT_EQ(f.sprite, 7);
    EXPECT_EQ(f.First(), 'a');
    EXPECT_EQ(f.Last(), 'c');
    EXPECT_EQ(f.glyphs['a'], (RGlyph{3, 0, 4, 12, 6, -3}));
    EXPECT_EQ(f.glyphs['b'], (RGlyph{0, 0, 10, 12, 12, 0}));
    EXPECT_EQ(f.Height(), 12);
    EXPECT_EQ(StringWidth(f, "abc"), 24);

    // Without cropping, each glyph is the whole frame, and the advance becomes 10 - 1 = 9.
    f.SetFromSprite(7, frames, 'a', false, -1);
    EXPECT_EQ(f.glyphs['a'], (RGlyph{0, 0, 10, 12, 9, 0}));

    // The range ends at 255 however many subimages there are.
    f.SetFromSprite(7, frames, 254, false, 0);
    EXPECT_EQ(f.First(), 254);
    EXPECT_EQ(f.Last(), 255);
    f.SetFromSprite(7, frames, 300, false, 0);
    EXPECT_EQ(f.First(), 255);
    EXPECT_EQ(f.Last(), 255);
}
