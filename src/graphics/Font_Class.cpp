/*
 * Builds and stores bitmap fonts. Rasterise measures each character of first..last through the
 * platform face, packs the cells into a sheet whose width doubles until it is at least as wide as
 * tall, and fills an 8-bit coverage array from two renderings. SetFromSprite instead fills the
 * glyph table from sprite subimages and leaves the sheet empty. ReadRecord and WriteRecord move
 * the same fields in the same order. MakeTexture uploads the coverage array as a texture that
 * FreeTexture releases.
 */
#include "graphics/Font_Class.h"

#include <algorithm>

#include "common/Support_Stream.h"
#include "graphics/BM32_Bitmap.h"
#include "graphics/Texture_Main.h"
#include "platform/Platform_Font.h"
#include "platform/Platform_Image.h"

namespace {

// Keeps character codes inside the 256-entry glyph table, so -5 gives 0 and 300 gives 255.
int32_t Limit(int32_t code)
{
    return std::clamp(code, 0, 255);
}

// The cell layout of the sheet for one sheet width; returns the sheet height.
int32_t PackRows(CFont& font, int32_t sheet_width, int32_t line_height)
{
    // Greedy rows: each cell is followed by a one-pixel gap, and each row by one pixel below
    // line_height. Wrapping needs x > 0, so a cell wider than the sheet still gets a row of its
    // own. Example: 96 cells of width 10 with line height 14 fit 11 to a 128-pixel row, giving 9
    // rows and a height of 135.
    int32_t x = 0, y = 0;
    for (int32_t code = font.first; code <= font.last; ++code) {
        RGlyph& g = font.glyphs[size_t(code)];
        if (x > 0 && x + g.width > sheet_width) {
            x = 0;
            y += line_height + 1;
        }
        g.x = x;
        g.y = y;
        x += g.width + 1;
    }
    return y + line_height + 1;
}

uint32_t Brightness(uint32_t pixel)
{
    // The mean of the three low bytes; the top byte plays no part.
    return ((pixel & 0xFF) + (pixel >> 8 & 0xFF) + (pixel >> 16 & 0xFF)) / 3;
}

}  // namespace

bool CFont::ReadRecord(CStream& stream)
{
    // The whole record is read into a local font first, so a false return or an exception leaves
    // this font as it was.
    if (stream.ReadInteger() != FONT_VERSION) return false;
    CFont f;
    f.name = stream.ReadString();
    f.size = stream.ReadInteger();
    f.bold = stream.ReadBoolean();
    f.italic = stream.ReadBoolean();
    f.first = stream.ReadInteger();
    f.last = stream.ReadInteger();
    for (RGlyph& g : f.glyphs) {
        g.x = stream.ReadInteger();
        g.y = stream.ReadInteger();
        g.width = stream.ReadInteger();
        g.height = stream.ReadInteger();
        g.advance = stream.ReadInteger();
        g.offset = stream.ReadInteger();
    }
    f.sheet_width = stream.ReadInteger();
    f.sheet_height = stream.ReadInteger();
    const int32_t length = stream.ReadInteger();
    if (f.sheet_width < 0 || f.sheet_height < 0 || length < 0) return false;
    if (f.sheet_width > 0 && f.sheet_height > 0 && !ImageSizeAcceptable(f.sheet_width, f.sheet_height))
        return false;
    // A block shorter than the sheet would have the texture read past its end.
    if (int64_t(length) < int64_t(f.sheet_width) * f.sheet_height) return false;
    // A record cut short raises before any memory is taken for its claim.
    if (size_t(length) > stream.Remaining()) stream.Skip(size_t(length));
    f.coverage.resize(size_t(length));
    stream.ReadBytes(f.coverage.data(), f.coverage.size());
    // The incoming font's texture is -1, so the old index is released here before the move would
    // overwrite it.
    FreeTexture();
    *this = std::move(f);
    return true;
}

void CFont::WriteRecord(CStream& stream) const
{
    stream.WriteInteger(FONT_VERSION);
    stream.WriteString(name);
    stream.WriteInteger(size);
    stream.WriteBoolean(bold);
    stream.WriteBoolean(italic);
    stream.WriteInteger(first);
    stream.WriteInteger(last);
    for (const RGlyph& g : glyphs) {
        stream.WriteInteger(g.x);
        stream.WriteInteger(g.y);
        stream.WriteInteger(g.width);
        stream.WriteInteger(g.height);
        stream.WriteInteger(g.advance);
        stream.WriteInteger(g.offset);
    }
    stream.WriteInteger(sheet_width);
    stream.WriteInteger(sheet_height);
    stream.WriteInteger(int32_t(coverage.size()));
    stream.WriteBytes(coverage.data(), coverage.size());
}

bool CFont::Rasterise()
{
    // Every derived field is reset first, so a failure below leaves an empty sheet rather than one
    // from an earlier call.
    sprite = -1;
    first = Limit(first);
    last = Limit(last);
    glyphs.fill({});
    sheet_width = sheet_height = 0;
    coverage.clear();

    TPlatformFont face;
    if (!face.Open(name, size, bold, italic)) return false;
    const int32_t h = face.LineHeight();
    // Where the face gives no outline widths the cell is the plain text
    // width, widened for italics that lean out of it.
    std::array<bool, 256> has_widths{};
    for (int32_t code = first; code <= last; ++code) {
        RGlyph& g = glyphs[size_t(code)];
        RCharWidths w;
        has_widths[size_t(code)] = face.CharWidths(uint8_t(code), w);
        if (has_widths[size_t(code)]) {
            // With outline widths the cell is the black-box width b plus one pixel and the advance
            // is a + b + c. The offset is the left bearing a, which is subtracted again when
            // drawing into the sheet.
            g.width = w.b + 1;
            g.advance = w.a + w.b + w.c;
            g.offset = w.a;
        } else {
            g.advance = face.CharAdvance(uint8_t(code));
            // Example: advance 7, line height 14, italic: width 7 + 1 + 8 = 16.
            g.width = g.advance + 1 + (italic ? h / 2 + 1 : 0);
            g.offset = 0;
        }
        g.height = h;
    }

    // Example: with the 96 cells above, width 128 gives height 135 > 128, so the width doubles to
    // 256. There 23 cells fit a row, and 5 rows give height 75, which ends the loop.
    int32_t width = 128;
    int32_t height = PackRows(*this, width, h);
    while (width < height) {
        width *= 2;
        height = PackRows(*this, width, h);
    }
    if (!ImageSizeAcceptable(width, height)) {
        glyphs.fill({});
        return false;
    }

    // Two measurements, white on black and black on white, averaged: the
    // ink's coverage comes out the same whatever the background it was drawn on.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    auto draw_all = [&](uint32_t background, uint32_t ink) {
        std::fill(pixels.begin(), pixels.end(), background);
        for (int32_t code = first; code <= last; ++code) {
            const RGlyph& g = glyphs[size_t(code)];
            // Cells measured with outline widths were laid out from the black box, so the
            // character is drawn a pixels to the left to land its ink inside the cell.
            const int32_t x = has_widths[size_t(code)] ? g.x - g.offset : g.x;
            face.DrawChar(pixels.data(), width, height, x, g.y, uint8_t(code), ink);
        }
    };
    coverage.resize(pixels.size());
    draw_all(0x000000, 0xFFFFFF);
    for (size_t i = 0; i < pixels.size(); ++i) coverage[i] = uint8_t(Brightness(pixels[i]));
    draw_all(0xFFFFFF, 0x000000);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Coverage is (white-on-black brightness − black-on-white brightness + 255) / 2. Full ink
        // gives (255 − 0 + 255) / 2 = 255, and untouched background gives (0 − 255 + 255) / 2 = 0.
        const int32_t diff = int32_t(coverage[i]) - int32_t(Brightness(pixels[i])) + 255;
        coverage[i] = uint8_t((diff % 512 + 512) % 512 / 2);
    }
    sheet_width = width;
    sheet_height = height;
    return true;
}

void CFont::SetFromSprite(int32_t sprite_index, const std::vector<const TBitmap32*>& frames,
                          int32_t first_code, bool proportional, int32_t separation)
{
    sprite = sprite_index;
    first = Limit(first_code);
    // With no frames this is first − 1, so the loop below does nothing; the 64-bit sum keeps first
    // + size from overflowing.
    last = std::min<int64_t>(int64_t(first) + int64_t(frames.size()) - 1, 255);
    glyphs.fill({});
    sheet_width = sheet_height = 0;
    coverage.clear();
    for (int32_t code = first; code <= last; ++code) {
        const TBitmap32& frame = *frames[size_t(code - first)];
        int32_t left = 0, right = frame.Width();
        if (proportional) {
            const RPixelBox box = frame.AlphaBoundingBox(0);
            // A blank subimage (a space) keeps its whole width.
            if (box.left <= box.right) {
                left = box.left;
                right = box.right + 1;
            }
        }
        RGlyph& g = glyphs[size_t(code)];
        g.x = left;
        g.y = 0;
        g.width = right - left;
        g.height = frames.empty() ? 0 : frames[0]->Height();
        // Example: ink from column 3 to 8 gives x 3, width 6, offset −3 and advance 6 +
        // separation.
        g.offset = -left;
        g.advance = right - left + separation;
    }
}

int32_t CFont::First() const
{
    return Limit(first);
}
int32_t CFont::Last() const
{
    return Limit(last);
}

int32_t CFont::GlyphAdvance(uint8_t code) const
{
    // Codes outside the range therefore measure the same as the space, or the first glyph, in both
    // TextWidth and LayoutText.
    if (HasGlyph(code)) return glyphs[code].advance;
    if (HasGlyph(' ')) return glyphs[' '].advance;
    return glyphs[size_t(First())].advance;
}

int32_t CFont::Height() const
{
    return glyphs[size_t(First())].height;
}

bool CFont::MakeTexture()
{
    // Sprite fonts and nameless fonts are turned away before the old texture is touched.
    if (sprite >= 0 || name.empty()) return false;
    FreeTexture();
    if (int64_t(coverage.size()) < int64_t(sheet_width) * sheet_height) return false;
    texture = TextureFromAlpha(sheet_width, sheet_height, coverage.data());
    return texture >= 0;
}

void CFont::FreeTexture()
{
    if (texture >= 0) TextureFree(texture);
    texture = -1;
}

void MakeDefaultFont(CFont& font)
{
    // Resetting first drops any old glyphs and sprite. The result of Rasterise is not checked, so
    // a face that cannot be opened leaves an empty sheet.
    font = CFont();
    font.name = "Arial";
    font.size = 12;
    font.first = 32;
    font.last = 127;
    font.Rasterise();
}
