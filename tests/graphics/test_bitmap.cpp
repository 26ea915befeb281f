/*
 * Tests TBitmap32, a 32-bit pixel bitmap. It checks the rules for size and copying, reads outside
 * the picture, the stream record and its rejections, loading files under the alpha rule, encoding
 * round trips, resizing with samples, clipped rectangle copies, the alpha bounding box and GIF
 * frames for sprites. The helpers build a bitmap from a list of pixels in row order and flatten it
 * back into a vector, so expected pixels can be compared as whole lists. Temporary files go into
 * gtest's temporary folder with a bm32_ prefix.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>

#include "common/Support_Stream.h"
#include "graphics/BM32_Bitmap.h"
#include "platform/Platform_Image.h"
#include "platform/test_image_fixtures.h"

namespace {

// The list is copied without a bound check, so it must hold no more than w × h pixels.
TBitmap32 MakeBitmap(int32_t w, int32_t h, std::initializer_list<uint32_t> pixels)
{
    TBitmap32 b(w, h);
    std::copy(pixels.begin(), pixels.end(), b.Pixels());
    return b;
}

std::vector<uint32_t> PixelsOf(const TBitmap32& b)
{
    // Width and height are multiplied as size_t, so large sides cannot overflow an int.
    return std::vector<uint32_t>(b.Pixels(), b.Pixels() + size_t(b.Width()) * size_t(b.Height()));
}

std::string TempPath(const std::string& name)
{
    // gtest's TempDir ends in a separator, so the prefix is joined on directly.
    return testing::TempDir() + "bm32_" + name;
}

}  // namespace

TEST(Bitmap, CreationSizeAndCopy)
{
    TBitmap32 empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Height(), 0);

    TBitmap32 zero(3, 2);
    EXPECT_EQ(PixelsOf(zero), std::vector<uint32_t>(6, 0));
    EXPECT_TRUE(TBitmap32(0, 5).Empty());

    TBitmap32 b(2, 2);
    b.SetSizeAndFill(2, 2, 0x11223344);
    // A copy owns its own pixels, so a change to b after this line does not show in copy.
    TBitmap32 copy(b);
    b.SetPixel(1, 1, 7);
    EXPECT_EQ(copy.GetPixel(1, 1), 0x11223344u) << "a copy owns its pixels";

    // Same size or a side below 1: nothing happens, the pixels stay.
    for (auto [w, h] : {std::pair{2, 2}, {0, 4}, {4, -1}}) {
        b.SetSize(w, h);
        EXPECT_EQ(b.Width(), 2);
        EXPECT_EQ(b.GetPixel(1, 1), 7u);
    }
    // A side below 1 is ignored by SetSizeAndFill too, so the fill value 5 is never written.
    b.SetSizeAndFill(0, 3, 5);
    EXPECT_EQ(b.GetPixel(0, 0), 0x11223344u);
    EXPECT_TRUE(b.SetSize(3, 1));
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 1);
    // A size no picture may have is refused rather than exhausting memory.
    EXPECT_FALSE(b.SetSize(100000, 100000));
    // Neither call changes the bitmap. It keeps the 3 × 1 size and the zero pixels left by
    // SetSize(3, 1).
    b.SetSizeAndFill(kMaxImageSide, kMaxImageSide, 1);
    b.Resize(60000, 60000, 1);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.GetPixel(0, 0), 0u);

    // Free empties the bitmap, and copying an empty bitmap gives an empty one.
    b.Free();
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Height(), 0);
    EXPECT_TRUE(TBitmap32(empty).Empty());
}

TEST(Bitmap, GetPixelOutsideIsZero)
{
    TBitmap32 b;
    b.SetSizeAndFill(3, 2, 0xFFABCDEF);
    // Coordinates at the extremes of int32 also read as 0, with no wraparound to a pixel inside.
    const std::pair<int, int> outside[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT32_MIN, INT32_MAX}};
    for (auto [x, y] : outside) EXPECT_EQ(b.GetPixel(x, y), 0u) << x << "," << y;
    EXPECT_EQ(b.GetPixel(2, 1), 0xFFABCDEFu);
    EXPECT_EQ(TBitmap32().GetPixel(0, 0), 0u);
}

TEST(Bitmap, ImageRecordRoundTripAndRejects)
{
    TBitmap32 b = MakeBitmap(2, 1, {0x80FF0000, 0x00000001});
    CStream s;
    b.WriteRecord(s);
    // The record is three integers (version, width, height), then the block length, then 2 pixels
    // × 4 bytes: 12 + 4 + 8 = 24 bytes.
    EXPECT_EQ(s.Size(), 4u * 3 + 4 + 8);
    s.Seek(0);
    TBitmap32 back;
    ASSERT_TRUE(back.ReadRecord(s));
    EXPECT_EQ(PixelsOf(back), PixelsOf(b));
    EXPECT_EQ(s.Position(), s.Size());

    // An empty picture has no block, and reading one empties the bitmap.
    CStream e;
    TBitmap32().WriteRecord(e);
    // Only version, width and height are written, with no block length.
    EXPECT_EQ(e.Size(), 12u);
    e.Seek(0);
    ASSERT_TRUE(back.ReadRecord(e));
    EXPECT_TRUE(back.Empty());

    // Builds a raw record. A negative block leaves out the block length and its bytes, and the
    // block bytes are all zero.
    auto record = [](int32_t version, int32_t w, int32_t h, int32_t block) {
        CStream r;
        r.WriteInteger(version);
        r.WriteInteger(w);
        r.WriteInteger(h);
        if (block >= 0) {
            r.WriteInteger(block);
            r.Bytes().resize(r.Size() + size_t(block), 0);
        }
        r.Seek(0);
        return r;
    };
    const struct {
        const char* name;
        CStream stream;
    } rejected[] = {
        {"version 700", record(700, 1, 1, 4)},
        {"block shorter than the size", record(800, 2, 2, 12)},
        {"block longer than the size", record(800, 1, 1, 8)},
        {"negative sizes", record(800, -1, -1, 4)},
        {"absurd size, small block", record(800, 65536, 65536, 4)},
    };
    for (auto& c : rejected) {
        // The stream is copied because the table is const.
        CStream in = c.stream;
        TBitmap32 keep = MakeBitmap(1, 1, {42});
        EXPECT_FALSE(keep.ReadRecord(in)) << c.name;
        // A rejected record leaves the bitmap's old pixel in place.
        EXPECT_EQ(keep.GetPixel(0, 0), 42u) << c.name;
    }
    // The length promises 16 bytes but only one 4-byte integer follows, so the read throws instead
    // of returning false.
    CStream cut;  // the block says 16 bytes and holds 4
    for (int32_t v : {800, 2, 2, 16, 0}) cut.WriteInteger(v);
    cut.Seek(0);
    EXPECT_THROW(back.ReadRecord(cut), EStreamError);
}

// The alpha rule: when every pixel's alpha is 0, the picture is made opaque. Otherwise each alpha
// is kept as it is. An upper-case extension such as .PNG or .JPG is still recognised.
TEST(Bitmap, LoadFromFileAppliesTheAlphaRule)
{
    using namespace image_fixtures;
    const std::string bmp24 = TempPath("opaque.bmp"), clear_png = TempPath("clear.PNG"),
                      some_alpha = TempPath("some.png"), gif = TempPath("t.gif"), jpeg = TempPath("x.JPG");
    RPixelImage picture{2, 1, {0x00102030, 0x00405060}};
    ASSERT_TRUE(WriteWholeFile(bmp24, EncodeBmp(picture, 24)));
    ASSERT_TRUE(WriteWholeFile(clear_png, EncodePng(picture)));
    ASSERT_TRUE(WriteWholeFile(some_alpha, EncodePng(RPixelImage{2, 1, {0x00102030, 0x01405060}})));
    ASSERT_TRUE(
        WriteWholeFile(gif, MakeGif(2, 1, {0xFF0000, 0x00FF00}, {{0, 0, 2, 1, 0, 1, false, {0, 1}}})));
    ASSERT_TRUE(WriteWholeFile(jpeg, MakeJpeg(RPixelImage{8, 8, std::vector<uint32_t>(64, 0xFF000000)}, 90)));

    const struct {
        const std::string& file;
        std::vector<uint32_t> expected;
    } cases[] = {
        {bmp24, {0xFF102030, 0xFF405060}},
        {clear_png, {0xFF102030, 0xFF405060}},  // every alpha 0: the picture comes out opaque
        {some_alpha, {0x00102030, 0x01405060}},
        // The transparent index shows the background the picture is drawn on.
        {gif, {0xFFFF0000, PixelFromColour(kPictureBackgroundColour, 0)}},
    };
    for (auto& c : cases) {
        TBitmap32 b;
        ASSERT_TRUE(b.LoadFromFile(c.file)) << c.file;
        EXPECT_EQ(PixelsOf(b), c.expected) << c.file;
    }
    TBitmap32 j;
    ASSERT_TRUE(j.LoadFromFile(jpeg));
    EXPECT_EQ(j.Width(), 8);
    // JPEG carries no alpha, so its pixels come out opaque.
    EXPECT_EQ(j.GetPixel(7, 7) >> 24, 0xFFu);
    // The background colour with alpha 0 comes out as 0x00FEFFFF.
    EXPECT_EQ(PixelFromColour(kPictureBackgroundColour, 0), 0x00FEFFFFu);
}

TEST(Bitmap, LoadFailuresLeaveTheBitmapAlone)
{
    const std::string garbage = TempPath("garbage.png"), png_named_tga = TempPath("picture.tga");
    ASSERT_TRUE(WriteWholeFile(garbage, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(WriteWholeFile(png_named_tga, EncodePng(RPixelImage{1, 1, {0xFFFFFFFF}})));
    const std::string folder = TempPath("folder.png");
    std::filesystem::create_directories(folder);
    // The cases are a missing file, bytes that are no picture, PNG bytes under a .tga name, an
    // empty name, and a folder named like a PNG.
    const std::string files[] = {TempPath("missing.png"), garbage, png_named_tga, TempPath(""), folder};
    for (auto& f : files) {
        TBitmap32 b = MakeBitmap(1, 1, {42});
        EXPECT_FALSE(b.LoadFromFile(f)) << f;
        EXPECT_EQ(PixelsOf(b), std::vector<uint32_t>{42}) << f;
    }
    TBitmap32 b = MakeBitmap(1, 1, {42});
    EXPECT_FALSE(b.LoadBmp(nullptr, 0));
    // Neither null with size 0 nor a cut-off PNG signature loads, and the pixel stays 42.
    EXPECT_FALSE(b.LoadPng({0x89, 'P', 'N', 'G'}));
    EXPECT_EQ(b.GetPixel(0, 0), 42u);
}

TEST(Bitmap, StoredBmpBytesLoad)
{
    TBitmap32 b = MakeBitmap(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    // Every pixel is opaque, so 24-bit BMP loses nothing and both depths round-trip exactly.
    for (int bits : {24, 32}) {
        TBitmap32 back;
        ASSERT_TRUE(back.LoadBmp(b.EncodeBmp(bits)));
        EXPECT_EQ(PixelsOf(back), PixelsOf(b)) << bits;
    }
    TBitmap32 png_back;
    ASSERT_TRUE(png_back.LoadPng(b.EncodePng()));
    EXPECT_EQ(PixelsOf(png_back), PixelsOf(b));
}

TEST(Bitmap, SavePngOfOnePixel)
{
    const std::string path = TempPath("one.png");
    ASSERT_TRUE(MakeBitmap(1, 1, {0x80112233}).SavePng(path));
    std::vector<uint8_t> file;
    ASSERT_TRUE(ReadWholeFile(path, file));
    auto chunks = image_fixtures::PngChunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    ASSERT_EQ(chunks[1].type, "IDAT");
    std::vector<uint8_t> raw(16);
    uLongf size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &size, chunks[1].data.data(), uLong(chunks[1].data.size())), Z_OK);
    raw.resize(size);
    // The raw row is the filter byte 0, then R, G, B, A. So 0x80112233 stores alpha in the top
    // byte and the colour below it.
    EXPECT_EQ(raw, (std::vector<uint8_t>{0, 0x11, 0x22, 0x33, 0x80}));

    // A folder that does not exist, or an empty bitmap, makes SavePng return false.
    EXPECT_FALSE(MakeBitmap(1, 1, {0}).SavePng(TempPath("no such folder/x.png")));
    EXPECT_FALSE(TBitmap32().SavePng(TempPath("empty.png")));
}

TEST(Bitmap, ResizeWithSamples)
{
    const uint32_t a = 0xFF102030, b = 0x80405060, c = 0x00FFFFFF, d = 0xFF000001;
    TBitmap32 img = MakeBitmap(2, 2, {a, b, c, d});
    img.Resize(4, 4, 1);
    // Each pixel repeats in a 2 × 2 block; the transparent one becomes all zero.
    EXPECT_EQ(PixelsOf(img), (std::vector<uint32_t>{a, a, b, b, a, a, b, b, 0, 0, d, d, 0, 0, d, d}));

    // Two samples each way average four points; transparent ones add nothing
    // but still count in the divisor, and halves round to even.
    TBitmap32 row = MakeBitmap(4, 1, {0xFD000064, 0x00FFFFFF, 0xFF000003, 0xFF000004});
    // The first output averages pixel 0 twice and the transparent pixel 1 twice. Alpha is 0xFD × 2
    // / 4 = 126.5, which rounds to even as 0x7E, and blue is 100 × 2 / 4 = 50 = 0x32. The second
    // output averages 3 and 4: 14 / 4 = 3.5, which rounds to 4.
    row.Resize(2, 1, 2);
    EXPECT_EQ(PixelsOf(row), (std::vector<uint32_t>{0x7E000032, 0xFF000004}));

    TBitmap32 same = MakeBitmap(2, 1, {a, c});
    // The same size, or a side of 0, leaves the pixels alone.
    for (auto [w, h] : {std::pair{2, 1}, {0, 3}, {3, 0}}) {
        same.Resize(w, h, 1);
        EXPECT_EQ(PixelsOf(same), (std::vector<uint32_t>{a, c}));
    }
    same.Resize(1, 1, 0);  // samples below 1 count as 1
    EXPECT_EQ(PixelsOf(same), std::vector<uint32_t>{a});
}

TEST(Bitmap, CopyRectClipsAgainstBoth)
{
    auto source = [] {
        TBitmap32 s(3, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) s.SetPixel(x, y, uint32_t(0x100 + y * 16 + x));
        return s;
    };
    const struct {
        const char* name;
        int dx, dy, sx, sy, w, h;
        std::vector<uint32_t> expected;  // the 4 × 2 destination afterwards
    } cases[] = {
        {"inside", 1, 0, 1, 1, 2, 2, {0, 0x111, 0x112, 0, 0, 0x121, 0x122, 0}},
        {"negative destination moves both", -1, -1, 0, 0, 3, 3, {0x111, 0x112, 0, 0, 0x121, 0x122, 0, 0}},
        {"negative source moves both", 0, 0, -2, 0, 4, 1, {0, 0, 0x100, 0x101, 0, 0, 0, 0}},
        {"cut to the destination", 2, 1, 0, 0, 9, 9, {0, 0, 0, 0, 0, 0, 0x100, 0x101}},
        {"cut to the source", 0, 0, 2, 2, 9, 9, {0x122, 0, 0, 0, 0, 0, 0, 0}},
        {"empty after clipping", 4, 0, 0, 0, 2, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"zero size", 0, 0, 0, 0, 0, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        TBitmap32 dest(4, 2);
        dest.CopyRect(c.dx, c.dy, source(), c.sx, c.sy, c.w, c.h);
        EXPECT_EQ(PixelsOf(dest), c.expected) << c.name;
    }
    // Copying within one bitmap reads the pixels as they were before.
    TBitmap32 self = source();
    // The copy overlaps itself, so rows 1 and 2 must come out as the original rows 0 and 1, not as
    // row 0 twice.
    self.CopyRect(0, 1, self, 0, 0, 3, 2);
    EXPECT_EQ(PixelsOf(self),
              (std::vector<uint32_t>{0x100, 0x101, 0x102, 0x100, 0x101, 0x102, 0x110, 0x111, 0x112}));
}

TEST(Bitmap, AlphaBoundingBox)
{
    TBitmap32 b(5, 4);
    b.SetPixel(1, 2, 0x40000000);
    b.SetPixel(3, 1, 0x20000000);
    const struct {
        int tolerance;
        RPixelBox box;
    } cases[] = {
        {0, {1, 1, 3, 2}}, {0x20, {1, 2, 1, 2}}, {0x40, {4, 3, 0, 0}},  // nothing qualifies: inverted
    };
    for (auto& c : cases) {
        RPixelBox box = b.AlphaBoundingBox(c.tolerance);
        EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom),
                  std::tie(c.box.left, c.box.top, c.box.right, c.box.bottom))
            << c.tolerance;
    }
}

TEST(Bitmap, GifFramesForSprites)
{
    using namespace image_fixtures;
    // Pixels that no frame has painted show the animation canvas colour with alpha 0.
    const uint32_t canvas = PixelFromColour(kAnimationCanvasColour, 0);
    EXPECT_EQ(canvas, 0x00408000u);
    const std::string path = TempPath("anim.gif");
    ASSERT_TRUE(WriteWholeFile(path, MakeGif(2, 1, {0xFF0000, 0x00FF00},
                                             {{0, 0, 1, 1, 1, -1, false, {0}},
                                              {1, 0, 1, 1, 0, -1, false, {1}},
                                              {0, 0, 1, 1, 0, 0, false, {0}}})));
    std::vector<TBitmap32> frames;
    ASSERT_TRUE(LoadGifFrames(path, frames));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(PixelsOf(frames[0]), (std::vector<uint32_t>{0xFFFF0000, canvas}));
    // The second frame paints only x 1, yet x 0 keeps the red from the first frame.
    EXPECT_EQ(PixelsOf(frames[1]), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}));
    // A frame that is all canvas has no alpha at all, so the alpha rule makes it opaque.
    EXPECT_EQ(PixelsOf(frames[2]), (std::vector<uint32_t>{canvas | 0xFF000000, canvas | 0xFF000000}));

    // A missing file returns false and leaves the frames vector empty.
    EXPECT_FALSE(LoadGifFrames(TempPath("missing.gif"), frames));
    EXPECT_TRUE(frames.empty());
}
