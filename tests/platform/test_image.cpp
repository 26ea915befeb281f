/*
 * Tests the image codecs against files built in memory: hand-written BMP bytes for each stored
 * variant, and PNG, GIF and JPEG files produced by their libraries through the fixtures header.
 * Expected pixels are 0xAARRGGBB, top row first, and ExpectDecoded compares them, so every decoder
 * must return rows top first whatever order the file stores. Writers are checked by decoding their
 * own output, and PNG also by reading its chunks and inflated scanlines. The last tests cover
 * choosing a format by file name and the whole-file helpers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/Platform_Image.h"
#include "platform/test_image_fixtures.h"

using namespace image_fixtures;

namespace {

constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000,
                   Y = 0xFFFFFF00;

// Rows given top first, padded to whole 32-bit words, in file order.
std::vector<uint8_t> Rows(std::vector<std::vector<uint8_t>> rows, bool bottom_up = true)
{
    // BMP stores the bottom row first unless the height is negative, so by default the rows are
    // reversed into file order.
    if (bottom_up) std::reverse(rows.begin(), rows.end());
    std::vector<uint8_t> out;
    for (auto& r : rows) {
        out.insert(out.end(), r.begin(), r.end());
        // Each row is padded to a 4-byte boundary, so a 9-byte row of three 24-bit pixels grows to
        // 12. Rounding the running total works because every row starts on a boundary.
        out.resize((out.size() + 3) & ~size_t(3), 0);
    }
    return out;
}

std::vector<uint8_t> Palette(std::initializer_list<uint32_t> colours, size_t entry = 4, size_t count = 0)
{
    std::vector<uint8_t> out;
    for (uint32_t c : colours) {
        // Colours are written blue first, with a zero fourth byte for 4-byte entries; 3-byte
        // entries suit the old core header. A count of 16 pads the table to 64 bytes with zero
        // entries.
        out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        if (entry == 4) out.push_back(0);
    }
    out.resize(std::max(out.size(), count * entry), 0);
    return out;
}

std::vector<uint8_t> Le16s(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out;
    for (uint32_t v : values) Put16(out, v);
    return out;
}

std::vector<uint8_t> Le32s(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out;
    for (uint32_t v : values) Put32(out, v);
    return out;
}

struct RDecodeCase {
    const char* name;
    std::vector<uint8_t> file;
    int32_t width, height;
    std::vector<uint32_t> expected;  // rows from the top
};

// An ASSERT failure returns from this helper only, so the calling loop still checks the remaining
// cases.
void ExpectDecoded(const RDecodeCase& c, bool ok, const RPixelImage& image)
{
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ok);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    ASSERT_EQ(image.pixels.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(image.pixels[i], c.expected[i])
            << "pixel " << i % c.width << "," << i / c.width << std::hex;
}

}  // namespace

TEST(ImageBmp, DecodesEveryStoredVariant)
{
    // Index 0 is black, 1 white, then red, green, blue and yellow, so the index rows {2,3,4} and
    // {1,0,5} spell R G B over W K Y.
    const auto pal6 = Palette({0, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00});
    // 24-bit pixels are blue, green, red, so {0,0,255} is red. At 32 bits the fourth byte becomes
    // alpha: 0x80 after red gives 0x80FF0000. At 4 bits the high nibble is the left pixel, so 0x23
    // gives indices 2 and 3. At 1 bit, 0xA0 reads 1,0,1 and 0x40 reads 0,1,0.
    const std::vector<uint32_t> rgbwky = {R, G, B, W, K, Y};
    // In the 5-5-5 case, 0x4210 holds 16 of 31 in each field and decodes to 0x84, not 0x80, so
    // fields are scaled to the full byte. The V4 masks put red in the second byte and alpha in the
    // lowest, so 0x11223344 becomes 0x44332211.
    const RDecodeCase cases[] = {
        {"24 bits bottom-up",
         MakeBmp(
             {.width = 3,
              .height = 2,
              .bpp = 24,
              .pixels = Rows({{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 255, 255}})}),
         3, 2, rgbwky},
        {"24 bits top-down",
         MakeBmp({.width = 3,
                  .height = -2,
                  .bpp = 24,
                  .pixels = Rows({{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 255, 255}},
                                 false)}),
         3, 2, rgbwky},
        {"32 bits keeps the fourth byte",
         MakeBmp({.width = 2, .height = 1, .bpp = 32, .pixels = Rows({{0, 0, 255, 0x80, 1, 2, 3, 0}})}),
         2,
         1,
         {0x80FF0000, 0x00030201}},
        {"8-bit palette",
         MakeBmp({.width = 3,
                  .height = 2,
                  .bpp = 8,
                  .colours_used = 6,
                  .extra = pal6,
                  .pixels = Rows({{2, 3, 4}, {1, 0, 5}})}),
         3, 2, rgbwky},
        {"4-bit palette of 16",
         MakeBmp({.width = 3,
                  .height = 2,
                  .bpp = 4,
                  .extra = Palette({0, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00}, 4, 16),
                  .pixels = Rows({{0x23, 0x40}, {0x10, 0x50}})}),
         3, 2, rgbwky},
        {"1-bit palette",
         MakeBmp({.width = 3,
                  .height = 2,
                  .bpp = 1,
                  .extra = Palette({0, 0xFFFFFF}),
                  .pixels = Rows({{0xA0}, {0x40}})}),
         3,
         2,
         {W, K, W, K, W, K}},
        {"old core header with 3-byte palette",
         MakeBmp({.header_size = 12,
                  .width = 3,
                  .height = 2,
                  .bpp = 8,
                  .extra = Palette({0, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00}, 3, 256),
                  .pixels = Rows({{2, 3, 4}, {1, 0, 5}})}),
         3, 2, rgbwky},
        {"16 bits 5-5-5",
         MakeBmp({.width = 3,
                  .height = 2,
                  .bpp = 16,
                  .pixels = Rows({Le16s({0x7C00, 0x03E0, 0x001F}), Le16s({0x7FFF, 0, 0x4210})})}),
         3,
         2,
         {R, G, B, W, K, 0xFF848484}},
        {"16 bits 5-6-5 bit fields after the header",
         MakeBmp({.width = 3,
                  .height = 2,
                  .bpp = 16,
                  .compression = 3,
                  .extra = Le32s({0xF800, 0x07E0, 0x001F}),
                  .pixels = Rows({Le16s({0xF800, 0x07E0, 0x001F}), Le16s({0xFFFF, 0, 0xFFE0})})}),
         3, 2, rgbwky},
        {"32 bits with bit fields and alpha in a V4 header",
         MakeBmp({.header_size = 108,
                  .width = 2,
                  .height = 1,
                  .bpp = 32,
                  .compression = 3,
                  .header_masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
                  .pixels = Le32s({0x11223344, 0xFF0000FF})}),
         2,
         1,
         {0x44332211, 0xFF0000FF}},
        {"run-length 8 bits",
         MakeBmp({.width = 3,
                  .height = 2,
                  .bpp = 8,
                  .compression = 1,
                  .colours_used = 6,
                  .extra = pal6,
                  .pixels = {0, 3, 1, 0, 5, 0, 0, 0, 2, 2, 1, 4, 0, 1}}),
         3,
         2,
         {R, R, B, W, K, Y}},
        {"run-length 4 bits",
         MakeBmp({.width = 3,
                  .height = 2,
                  .bpp = 4,
                  .compression = 2,
                  .colours_used = 6,
                  .extra = pal6,
                  .pixels = {0, 3, 0x10, 0x50, 0, 0, 3, 0x23, 0, 1}}),
         3,
         2,
         {R, G, R, W, K, Y}},
        {"run-length skip leaves entry 0",
         MakeBmp({.width = 4,
                  .height = 2,
                  .bpp = 8,
                  .compression = 1,
                  .colours_used = 6,
                  .extra = pal6,
                  .pixels = {1, 1, 0, 2, 2, 0, 1, 5, 0, 1}}),
         4,
         2,
         {K, K, K, K, W, K, K, Y}},
    };
    // Run-length data decodes the bottom row first. 0,3 starts a literal of three pixels padded to
    // an even byte count, 0,0 ends a line, 2,2 repeats index 2 twice and 0,1 ends the bitmap. In
    // the skip case, 0,2,2,0 moves two pixels right, and every pixel never written takes entry 0.
    for (const auto& c : cases) {
        RPixelImage image;
        bool ok = DecodeBmp(c.file.data(), c.file.size(), image);
        ExpectDecoded(c, ok, image);
    }
}

TEST(ImageBmp, WrittenFilesReadBack)
{
    // Varied alpha shows the 32-bit file keeping it and the 24-bit file dropping it: at 24 bits
    // every pixel reads back opaque.
    RPixelImage image{3, 2, {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x12345678, 0xFF000000, 0x7FFFFF00}};
    for (int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        // At 32 bits a row is already 12 bytes, so both depths give two 12-byte rows after the 54
        // header bytes.
        std::vector<uint8_t> file = EncodeBmp(image, bits);
        // Rows padded to whole words: 9 bytes become 12 at 24 bits.
        EXPECT_EQ(file.size(), 54u + 24u);
        RPixelImage back;
        ASSERT_TRUE(DecodeBmp(file.data(), file.size(), back));
        ASSERT_EQ(back.pixels.size(), image.pixels.size());
        for (size_t i = 0; i < image.pixels.size(); ++i)
            EXPECT_EQ(back.pixels[i], bits == 32 ? image.pixels[i] : (image.pixels[i] | 0xFF000000)) << i;
    }
    EXPECT_TRUE(EncodeBmp(RPixelImage{}, 32).empty());
}

TEST(ImagePng, DecodesColourTypesAndDepths)
{
    // RGBA samples 10,20,30,40 come back as 0x280A141E, with alpha in the top byte. tRNS covers
    // only entry 0, so later entries stay opaque. The 2-bit bytes 0x10 and 0x90 pack indices 0,1
    // and 2,1, high bits first.
    const RDecodeCase cases[] = {
        {"RGBA 8",
         MakePng({2,
                  2,
                  8,
                  PNG_COLOR_TYPE_RGBA,
                  false,
                  {},
                  {},
                  {{255, 0, 0, 255, 0, 255, 0, 128}, {0, 0, 255, 0, 10, 20, 30, 40}}}),
         2,
         2,
         {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x280A141E}},
        {"RGB 8",
         MakePng({2, 1, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, {{255, 0, 0, 1, 2, 3}}}),
         2,
         1,
         {R, 0xFF010203}},
        {"grey 8",
         MakePng({2, 2, 8, PNG_COLOR_TYPE_GRAY, false, {}, {}, {{0, 255}, {128, 7}}}),
         2,
         2,
         {K, W, 0xFF808080, 0xFF070707}},
        {"grey and alpha",
         MakePng({1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, {}, {}, {{128, 64}}}),
         1,
         1,
         {0x40808080}},
        {"palette with transparency",
         MakePng({2,
                  2,
                  8,
                  PNG_COLOR_TYPE_PALETTE,
                  false,
                  {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                  {0},
                  {{0, 1}, {2, 1}}}),
         2,
         2,
         {0x00FF0000, G, B, G}},
        {"2-bit palette",
         MakePng({2,
                  2,
                  2,
                  PNG_COLOR_TYPE_PALETTE,
                  false,
                  {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                  {},
                  {{0x10}, {0x90}}}),
         2,
         2,
         {R, G, B, G}},
        {"RGB 16",
         MakePng({1, 1, 16, PNG_COLOR_TYPE_RGB, false, {}, {}, {{0x12, 0x34, 0xAB, 0xCD, 0, 0xFF}}}),
         1,
         1,
         {0xFF12AB00}},
        {"interlaced",
         MakePng({3,
                  3,
                  8,
                  PNG_COLOR_TYPE_RGB,
                  true,
                  {},
                  {},
                  {{0, 0, 77, 50, 0, 77, 100, 0, 77},
                   {0, 50, 77, 50, 50, 77, 100, 50, 77},
                   {0, 100, 77, 50, 100, 77, 100, 100, 77}}}),
         3,
         3,
         {0xFF00004D, 0xFF32004D, 0xFF64004D, 0xFF00324D, 0xFF32324D, 0xFF64324D, 0xFF00644D, 0xFF32644D,
          0xFF64644D}},
    };
    // The 16-bit case keeps each sample's high byte, so 0x00FF becomes 0x00 rather than rounding
    // up. Interlaced rows are given in display order, and the expected pixels follow them
    // directly.
    for (const auto& c : cases) {
        RPixelImage image;
        bool ok = DecodePng(c.file.data(), c.file.size(), image);
        ExpectDecoded(c, ok, image);
    }
}

TEST(ImagePng, WriterMakesOneUnfilteredIdat)
{
    RPixelImage image{2, 2, {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x12345678}};
    std::vector<uint8_t> file = EncodePng(image);
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    auto chunks = PngChunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    // Width and height of 2, big-endian, then bit depth 8, colour type 6 for RGBA, and zero
    // compression, filter and interlace methods.
    EXPECT_EQ(chunks[0].data, (std::vector<uint8_t>{0, 0, 0, 2, 0, 0, 0, 2, 8, 6, 0, 0, 0}));
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());
    for (auto& c : chunks) EXPECT_TRUE(c.crc_ok) << c.type;

    std::vector<uint8_t> raw(64);
    uLongf raw_size = raw.size();
    // Each inflated row is a 0 filter byte plus 8 RGBA bytes, 18 bytes in all, well within the
    // 64-byte buffer.
    ASSERT_EQ(uncompress(raw.data(), &raw_size, chunks[1].data.data(), uLong(chunks[1].data.size())), Z_OK);
    raw.resize(raw_size);
    // 0x12345678 comes out as 0x34, 0x56, 0x78, 0x12: red, green and blue, then alpha taken from
    // the top byte.
    EXPECT_EQ(raw, (std::vector<uint8_t>{0, 255, 0, 0, 0x80, 0, 255, 0, 0,  //
                                         0, 0, 0, 255, 255, 0x34, 0x56, 0x78, 0x12}));

    RPixelImage back;
    ASSERT_TRUE(DecodePng(file.data(), file.size(), back));
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_TRUE(EncodePng(RPixelImage{}).empty());
}

TEST(ImageGif, FirstImageOnCanvas)
{
    // Frames list left, top, width, height, disposal, transparent index, interlace and indices.
    // The canvas fills pixels that no image covers or that a transparent index leaves, so index 3
    // shows canvas in the first case.
    const uint32_t canvas = 0x00123456;
    const RDecodeCase cases[] = {
        {"transparent index keeps the canvas",
         MakeGif(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
                 {{0, 0, 3, 2, 0, 3, false, {0, 1, 3, 2, 3, 0}}}),
         3,
         2,
         {R, G, canvas, B, canvas, R}},
        {"image smaller than the screen",
         MakeGif(3, 2, {0xFF0000, 0x00FF00}, {{1, 1, 2, 1, 0, -1, false, {1, 0}}}),
         3,
         2,
         {canvas, canvas, canvas, canvas, G, R}},
        // Interlaced rows arrive as 0, 8, then 4, then 2, 6, then the odd rows.
        {"interlaced rows",
         MakeGif(1, 10, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
                 {{0, 0, 1, 10, 0, -1, true, {0, 0, 0, 2, 2, 1, 3, 1, 3, 1}}}),
         1,
         10,
         {R, G, B, W, R, G, B, W, R, G}},
    };
    // Reading the interlaced indices as rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 gives 0,1,2,3 repeating
    // from the top.
    for (const auto& c : cases) {
        RPixelImage image;
        bool ok = DecodeGif(c.file.data(), c.file.size(), canvas, image);
        ExpectDecoded(c, ok, image);
    }
}

TEST(ImageGif, AnimationFramesFollowTheDisposalRule)
{
    const uint32_t C = 0x00408000;
    auto file = MakeGif(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
                        {
                            {0, 0, 2, 2, 1, -1, false, {0, 0, 0, 0}},  // keep
                            {1, 1, 1, 1, 2, -1, false, {1}},           // restore to background
                            {0, 0, 1, 1, 0, -1, false, {2}},           // unspecified
                            {1, 0, 2, 1, 3, -1, false, {3, 3}},        // half outside the screen
                        });
    std::vector<RPixelImage> frames;
    ASSERT_TRUE(DecodeGifFrames(file.data(), file.size(), C, frames));
    // As expected here, only disposal 1 carries the picture forward; after disposal 2 or 0 the
    // next frame starts from a canvas of C alone. The last image starts at column 1 with width 2,
    // so its second pixel is dropped.
    const std::vector<std::vector<uint32_t>> expected = {
        {R, R, R, R},
        {R, R, R, G},
        {B, C, C, C},
        {C, W, C, C},
    };
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].width, 2);
        EXPECT_EQ(frames[i].pixels, expected[i]) << "frame " << i;
    }
}

TEST(ImageJpeg, DecodesOpaqueColours)
{
    RPixelImage solid{16, 8, std::vector<uint32_t>(16 * 8, 0xFF336699)};
    // JPEG is lossy, so each channel must come back within 3 of the source, and alpha must be
    // opaque.
    auto file = MakeJpeg(solid, 95);
    RPixelImage image;
    ASSERT_TRUE(DecodeJpeg(file.data(), file.size(), image));
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    for (uint32_t p : image.pixels) {
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_NEAR(int(p >> 16 & 0xFF), 0x33, 3);
        EXPECT_NEAR(int(p >> 8 & 0xFF), 0x66, 3);
        EXPECT_NEAR(int(p & 0xFF), 0x99, 3);
    }
}

TEST(ImageFormat, ChosenByExtension)
{
    // Only the extension of the last path component counts, with either separator and in any case.
    // A bare name, or a dot only in a folder name, gives Unknown.
    const std::pair<const char*, EImageFormat> cases[] = {
        {"a.bmp", EImageFormat::Bmp},
        {"dir.x/A.RLE", EImageFormat::Bmp},
        {"a.Dib", EImageFormat::Bmp},
        {"a.PNG", EImageFormat::Png},
        {"a.gif", EImageFormat::Gif},
        {"a.jpg", EImageFormat::Jpeg},
        {"a.JPEG", EImageFormat::Jpeg},
        {"a.jpe", EImageFormat::Jpeg},
        {"a.jfif", EImageFormat::Jpeg},
        {"a.tga", EImageFormat::Unknown},
        {"png", EImageFormat::Unknown},
        {"dir.png/a", EImageFormat::Unknown},
        {"c:\\x.png\\a", EImageFormat::Unknown},
        {"", EImageFormat::Unknown},
    };
    for (auto& [name, format] : cases) EXPECT_EQ(ImageFormatFromName(name), format) << name;
}

TEST(ImageFile, WholeFileHelpers)
{
    std::string path = testing::TempDir() + "image_file_helpers.bin";
    std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, bytes);
    // Reading a missing file and writing into a missing folder both return false.
    EXPECT_FALSE(ReadWholeFile(testing::TempDir() + "no such file.png", back));
    EXPECT_FALSE(WriteWholeFile(testing::TempDir() + "no such dir/x.png", bytes));
}
