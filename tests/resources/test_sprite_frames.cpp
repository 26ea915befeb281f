/*
 * Checks how CSprite builds its frames from different sources. An image strip is cut into frames
 * of equal width, and image files are read with background removal, as animations and as missing
 * files. Frames added or merged in are fitted to the sprite's size, alpha is copied from another
 * sprite, and a whole sprite is copied. The pictures, shapes and masks are built with the shared
 * fixture helpers, and each check reads back pixels, alpha bytes or mask bits.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/test_image_fixtures.h"
#include "resource_fixture.h"
#include "resources/Sprite_Class.h"

using namespace resource_test;

namespace {

// Writes the bytes exactly as given, for image data built in memory instead of saved from a
// bitmap.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// The top byte of each pixel, taken in the order PixelsOf gives them.
std::vector<uint8_t> AlphasOf(const TBitmap32& b)
{
    std::vector<uint8_t> out;
    for (uint32_t p : PixelsOf(b)) out.push_back(uint8_t(p >> 24));
    return out;
}

}  // namespace

TEST(SpriteFrames, StripCutIntoEqualFramesDropsTheRemainder)
{
    // Column x has blue x; the last column, which no frame takes, is pure red.
    TBitmap32 strip(100, 2);
    // The blue channel of column x is x, so every column can be told apart after the cut.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 100; ++x) strip.SetPixel(x, y, 0xFF000000u | uint32_t(x));
    strip.SetPixel(99, 0, 0xFFFF0000);
    const std::string path = TempPath("strip.png");
    ASSERT_TRUE(strip.SavePng(path));

    CSprite s;
    // Three frames from 100 columns gives 100 / 3 = 33 columns each; columns 0–98 are used and
    // column 99 belongs to no frame.
    ASSERT_TRUE(s.LoadFromImageFile(path, 3, false, false, 16, 1));
    std::remove(path.c_str());
    ASSERT_EQ(s.FrameCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(s.Frame(i).Width(), 33);
        ASSERT_EQ(s.Frame(i).Height(), 2);
        // Frame i starts at column i × 33, e.g. frame 2 at column 66, and its column 32 is column
        // 98, just short of the red one.
        EXPECT_EQ(s.Frame(i).GetPixel(0, 1), 0xFF000000u | uint32_t(i * 33));
        EXPECT_EQ(s.Frame(i).GetPixel(32, 0), 0xFF000000u | uint32_t(i * 33 + 32));
    }
    EXPECT_EQ(s.XOrigin(), 16);
    EXPECT_EQ(s.YOrigin(), 1);
    EXPECT_FALSE(s.SeparateMasks());
    ASSERT_EQ(s.MaskCount(), 1);
    // The box's right and bottom are inclusive, so {0, 0, 32, 1} covers the whole 33 × 2 frame.
    EXPECT_EQ(s.BoundingBox(), (RPixelBox{0, 0, 32, 1}));
    // Each frame has a texture slot, set to -1 because nothing has been uploaded yet.
    EXPECT_EQ(s.Textures(), std::vector<int32_t>(3, -1));
}

TEST(SpriteFrames, ImageFileOptionsAndFailures)
{
    // Bottom-left is white: with background removal it becomes transparent and leaves the precise mask.
    const TBitmap32 picture = Picture(2, 2, {0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    const std::string path = TempPath("dot.bmp");
    ASSERT_TRUE(picture.SaveBmp(path));
    CSprite s;
    ASSERT_TRUE(s.LoadFromImageFile(path, 0, true, false, 0, 0));  // frames 0 reads as 1
    ASSERT_EQ(s.FrameCount(), 1);
    EXPECT_EQ(AlphasOf(s.Frame(0)), (std::vector<uint8_t>{255, 0, 0, 0}));
    EXPECT_EQ(Bits(s.Mask(0)), (std::vector<std::string>{"#.", ".."}));
    std::remove(path.c_str());

    // An animated picture keeps its own frames, whatever its extension's case.
    using namespace image_fixtures;
    const std::string gif = TempPath("anim.GIF");
    // Two frames of the same 2 × 1 size; the frame count of 5 passed to the load below does not
    // cut the animation, which keeps its own 2 frames.
    WriteFile(gif, MakeGif(2, 1, {0xFF0000, 0x00FF00},
                           {{0, 0, 2, 1, 0, -1, false, {0, 1}}, {0, 0, 2, 1, 0, -1, false, {1, 1}}}));
    ASSERT_TRUE(s.LoadFromImageFile(gif, 5, false, false, 0, 0));
    EXPECT_EQ(s.FrameCount(), 2);
    EXPECT_EQ(s.Width(), 2);
    std::remove(gif.c_str());

    // The failed load keeps the two frames and origin 0 from before instead of taking the origin
    // (3, 3) it was given.
    EXPECT_FALSE(s.LoadFromImageFile(TempPath("missing.png"), 1, false, false, 3, 3));
    EXPECT_EQ(s.FrameCount(), 2);
    EXPECT_EQ(s.XOrigin(), 0);
}

TEST(SpriteFrames, AddFrameAndMergeResizeToTheSprite)
{
    CSprite s;
    s.CreateFromBitmap(Shape({"#.", ".."}), false, false, 1, 1);
    // Separate masks are switched on before the frame is added, so the added frame is given a mask
    // of its own.
    s.SetCollisionMask(true, BBOX_FULL, {}, MASK_RECTANGLE, 0);

    // A 1 × 1 picture becomes a 2 × 2 frame; the masks stay separate but become precise.
    s.AddFrame(Picture(1, 1, {0xFF00FF00}), false, false);
    ASSERT_EQ(s.FrameCount(), 2);
    EXPECT_EQ(PixelsOf(s.Frame(1)), std::vector<uint32_t>(4, 0xFF00FF00));
    ASSERT_EQ(s.MaskCount(), 2);
    EXPECT_EQ(Bits(s.Mask(0)), (std::vector<std::string>{"#.", ".."}));
    EXPECT_EQ(Bits(s.Mask(1)), (std::vector<std::string>{"##", "##"}));

    CSprite q;
    q.CreateFromBitmap(Shape({"....", "....", "..##", "..##"}), false, false, 0, 0);
    // Going back to one mask first makes the merge produce a single mask for all the frames.
    s.SetCollisionMask(false, BBOX_FULL, {}, MASK_RECTANGLE, 0);
    s.MergeFrom(q);
    ASSERT_EQ(s.FrameCount(), 3);
    EXPECT_EQ(s.Frame(2).Width(), 2);
    // The 4 × 4 frame is shrunk to 2 × 2, and its opaque 2 × 2 bottom-right corner becomes the one
    // opaque bottom-right pixel.
    EXPECT_EQ(AlphasOf(s.Frame(2)), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(s.MaskCount(), 1);
    // Merging keeps this sprite's own origin (1, 1), not q's origin (0, 0).
    EXPECT_EQ(s.XOrigin(), 1);

    // Merging a sprite into itself doubles its frames.
    s.MergeFrom(s);
    EXPECT_EQ(s.FrameCount(), 6);

    // The first frame of an empty sprite keeps its own size.
    CSprite empty;
    empty.AddFrame(Picture(3, 1, {0xFF000001, 0xFF000002, 0xFF000003}), false, false);
    EXPECT_EQ(empty.Width(), 3);
}

TEST(SpriteFrames, AlphaFromASpriteWithFewerFramesCycles)
{
    CSprite s;
    s.SetFrames({Picture(1, 1, {0xFF112233}), Picture(1, 1, {0xFF112233}), Picture(1, 1, {0xFF112233})});
    s.SetCollisionMask(false, BBOX_FULL, {}, MASK_RECTANGLE, 0);
    CSprite q;
    q.SetFrames({Picture(1, 1, {0xFF000000}), Picture(1, 1, {0xFFFFFFFF})});

    // Frame i takes its alpha from frame i mod 2 of q, so frame 2 uses q's frame 0 again. Both of
    // q's frames are opaque, yet black gives alpha 0 and white 255, so the new alpha follows the
    // source's colour and not its alpha.
    s.SetAlphaFrom(q);
    EXPECT_EQ(PixelsOf(s.Frame(0)), std::vector<uint32_t>{0x00112233});
    EXPECT_EQ(PixelsOf(s.Frame(1)), std::vector<uint32_t>{0xFF112233});
    EXPECT_EQ(PixelsOf(s.Frame(2)), std::vector<uint32_t>{0x00112233});
    EXPECT_EQ(Bits(s.Mask(0)), std::vector<std::string>{"#"});  // the masks are not rebuilt

    // A source without frames changes nothing.
    s.SetAlphaFrom(CSprite());
    EXPECT_EQ(PixelsOf(s.Frame(1)), std::vector<uint32_t>{0xFF112233});
}

TEST(SpriteFrames, CopyTakesFramesOriginAndMasks)
{
    CSprite q;
    q.CreateFromBitmap(Shape({".#", "##"}), false, false, 4, 2);
    // Manual box from column 1 to column 1 over rows 0–1, with the right and bottom included.
    q.SetCollisionMask(true, BBOX_MANUAL, {1, 0, 1, 1}, MASK_RECTANGLE, 0);
    CSprite s;
    s.CopyFrom(q);
    EXPECT_EQ(PixelsOf(s.Frame(0)), PixelsOf(q.Frame(0)));
    EXPECT_EQ(s.XOrigin(), 4);
    EXPECT_EQ(s.YOrigin(), 2);
    EXPECT_TRUE(s.SeparateMasks());
    EXPECT_EQ(s.BoundingBox(), (RPixelBox{1, 0, 1, 1}));
    // The rectangle mask fills the manual box, so the opaque pixel at (0, 1) lies outside it and
    // is left out.
    EXPECT_EQ(Bits(s.Mask(0)), (std::vector<std::string>{".#", ".#"}));
    // The copy holds one unused texture slot for its single frame.
    EXPECT_EQ(s.Textures(), std::vector<int32_t>{-1});
}
