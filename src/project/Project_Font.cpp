/*
 * Converts a font slot's record bytes to a CFont and back, and converts its coverage sheet to and
 * from a grey PNG.
 */
#include "project/Project_Font.h"

#include "common/Support_Stream.h"
#include "platform/Platform_Image.h"

bool DecodeFontRecord(const std::vector<uint8_t>& bytes, CFont& font)
{
    CFont read;
    CStream s(bytes);
    try {
        if (!read.ReadRecord(s)) return false;
    } catch (const EStreamError&) {
        return false;
    }
    // The product is taken in 64 bits so large sizes cannot overflow. A zero or negative size
    // means there is no sheet, and a re-encoding that differs from the input keeps the record as
    // bytes.
    const int64_t cells = int64_t(read.sheet_width) * read.sheet_height;
    if (cells < 1 || int64_t(read.coverage.size()) != cells || EncodeFontRecord(read) != bytes) return false;
    font = std::move(read);
    return true;
}

std::vector<uint8_t> EncodeFontRecord(const CFont& font)
{
    CStream s;
    font.WriteRecord(s);
    return s.Bytes();
}

std::vector<uint8_t> SheetAsPng(const CFont& font)
{
    RPixelImage image{font.sheet_width, font.sheet_height, {}};
    image.pixels.reserve(font.coverage.size());
    // Coverage 0x80 becomes 0xFF808080: the byte is copied into all three colours, with alpha
    // fully opaque.
    for (uint8_t c : font.coverage) image.pixels.push_back(0xFF000000u | uint32_t(c) * 0x010101u);
    return EncodePng(image);
}

bool PngAsSheet(const std::string& png, CFont& font)
{
    RPixelImage image;
    if (!DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), image)) return false;
    font.sheet_width = image.width;
    font.sheet_height = image.height;
    font.coverage.clear();
    font.coverage.reserve(image.pixels.size());
    // Alpha is ignored, and a pure red pixel gives (255 + 0 + 0) / 3 = 85.
    for (uint32_t p : image.pixels)
        font.coverage.push_back(uint8_t(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3));
    return true;
}
