/*
 * Tests TMask. Build turns a frame into a bit mask and a bounding box by a box mode (automatic,
 * full, manual) and a shape (precise, rectangle, ellipse, diamond). Merge combines two masks, and
 * ReadRecord and WriteRecord store one. Frames and expected bits are written as rows of '#' and
 * '.', turned into bitmaps and back by the fixture's Shape and Bits helpers. The tests pin the box
 * Build reports in each case, the strict alpha tolerance, how merging redraws shapes from the
 * union box, and how bad records are refused.
 */
#include <gtest/gtest.h>

#include "resource_fixture.h"
#include "resources/Sprite_Mask.h"

using namespace resource_test;

namespace {

// One Build case. box is filled only for BBOX_MANUAL cases, the others pass an empty one.
// expected_box is what Box() reports afterwards, and expected_bits holds one string per row.
struct RBuildCase {
    const char* name;
    std::vector<std::string> frame;
    int32_t mode;
    RPixelBox box;
    int32_t shape;
    RPixelBox expected_box;
    std::vector<std::string> expected_bits;
};

}  // namespace

TEST(Mask, BuildByModeAndShape)
{
    const std::vector<std::string> blank3{"...", "...", "..."};
    const std::vector<std::string> full5{"#####", "#####", "#####", "#####", "#####"};
    // Boxes read as left, top, right, bottom, inclusive: set pixels at (1, 1) and (2, 2) give {1,
    // 1, 2, 2}. An empty automatic box comes out inverted as {width - 1, height - 1, 0, 0}. A
    // manual box is clamped edge by edge, so {5, 0, 9, 2} on a 3-wide frame becomes {5, 0, 2, 2},
    // still inverted, and sets nothing.
    const RBuildCase cases[] = {
        {"precise automatic",
         {"....", ".#..", "..#."},
         BBOX_AUTOMATIC,
         {},
         MASK_PRECISE,
         {1, 1, 2, 2},
         {"....", ".#..", "..#."}},
        // Nothing qualifies: the box stays inverted and no bit is set.
        {"transparent automatic", blank3, BBOX_AUTOMATIC, {}, MASK_PRECISE, {2, 2, 0, 0}, blank3},
        {"transparent automatic rectangle", blank3, BBOX_AUTOMATIC, {}, MASK_RECTANGLE, {2, 2, 0, 0}, blank3},
        {"rectangle automatic",
         {"....", ".#..", "..#."},
         BBOX_AUTOMATIC,
         {},
         MASK_RECTANGLE,
         {1, 1, 2, 2},
         {"....", ".##.", ".##."}},
        {"rectangle full", blank3, BBOX_FULL, {}, MASK_RECTANGLE, {0, 0, 2, 2}, {"###", "###", "###"}},
        {"precise full keeps transparency",
         {"#..", "...", "..#"},
         BBOX_FULL,
         {},
         MASK_PRECISE,
         {0, 0, 2, 2},
         {"#..", "...", "..#"}},
        {"manual clamped to the image",
         blank3,
         BBOX_MANUAL,
         {-3, 1, 10, 10},
         MASK_RECTANGLE,
         {0, 1, 2, 2},
         {"...", "###", "###"}},
        {"manual outside the image", blank3, BBOX_MANUAL, {5, 0, 9, 2}, MASK_RECTANGLE, {5, 0, 2, 2}, blank3},
        {"ellipse",
         full5,
         BBOX_FULL,
         {},
         MASK_ELLIPSE,
         {0, 0, 4, 4},
         {".###.", "#####", "#####", "#####", ".###."}},
        {"diamond",
         full5,
         BBOX_FULL,
         {},
         MASK_DIAMOND,
         {0, 0, 4, 4},
         {"..#..", ".###.", "#####", ".###.", "..#.."}},
        // A box one pixel wide has radius 0.5 and still sets its centre column.
        {"ellipse one pixel wide",
         blank3,
         BBOX_MANUAL,
         {1, 0, 1, 2},
         MASK_ELLIPSE,
         {1, 0, 1, 2},
         {".#.", ".#.", ".#."}},
        {"unknown shape sets nothing",
         full5,
         BBOX_FULL,
         {},
         7,
         {0, 0, 4, 4},
         {".....", ".....", ".....", ".....", "....."}},
    };
    for (const RBuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMask m;
        m.Build(Shape(c.frame), c.mode, c.box, c.shape, 0);
        // The mask keeps the frame's size whatever the box mode or shape.
        EXPECT_EQ(m.Width(), int32_t(c.frame[0].size()));
        EXPECT_EQ(m.Height(), int32_t(c.frame.size()));
        EXPECT_EQ(m.Box(), c.expected_box);
        EXPECT_EQ(Bits(m), c.expected_bits);
    }
}

// A pixel counts only when its alpha is strictly above the tolerance. With tolerance 127 the 0x7F
// pixel is dropped and 0x80 kept. With 255 none is kept, leaving the inverted box {3, 0, 0, 0}.
TEST(Mask, PreciseToleranceIsStrict)
{
    // Alphas 0x00, 0x7F, 0x80, 0xFF.
    const TBitmap32 frame = Picture(4, 1, {0x00102030, 0x7F102030, 0x80102030, 0xFF102030});
    const struct {
        int32_t tolerance;
        const char* bits;
        RPixelBox box;
    } cases[] = {{0, ".###", {1, 0, 3, 0}},
                 {127, "..##", {2, 0, 3, 0}},
                 {128, "...#", {3, 0, 3, 0}},
                 {255, "....", {3, 0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tolerance);
        TMask m;
        m.Build(frame, BBOX_AUTOMATIC, {}, MASK_PRECISE, c.tolerance);
        EXPECT_EQ(Bits(m), std::vector<std::string>{c.bits});
        EXPECT_EQ(m.Box(), c.box);
    }
}

// Building from an empty bitmap after a real frame must reset the mask: no bits, a zero box, and
// Bit(0, 0) reading false on the now empty mask.
TEST(Mask, EmptyFrameGivesEmptyMask)
{
    TMask m;
    m.Build(Shape({"#"}), BBOX_FULL, {}, MASK_RECTANGLE, 0);
    m.Build(TBitmap32(), BBOX_FULL, {}, MASK_RECTANGLE, 0);
    EXPECT_TRUE(m.Empty());
    EXPECT_EQ(m.Box(), (RPixelBox{0, 0, 0, 0}));
    EXPECT_FALSE(m.Bit(0, 0));
}

// Frames a and b each set one opposite corner, so the merged box is {0, 0, 4, 3} for every shape.
// The shapes differ only in which bits they draw into that box.
TEST(Mask, MergeByShape)
{
    const TBitmap32 a = Shape({"#....", ".....", ".....", "....."});
    const TBitmap32 b = Shape({".....", ".....", ".....", "....#"});
    const struct {
        int32_t shape;
        std::vector<std::string> bits;
    } cases[] = {
        {MASK_PRECISE, {"#....", ".....", ".....", "....#"}},
        // A rectangle covering both frames' boxes.
        {MASK_RECTANGLE, {"#####", "#####", "#####", "#####"}},
        // Redrawn from the union box, not or-ed from the single-pixel ellipses.
        {MASK_ELLIPSE, {".###.", "#####", "#####", ".###."}},
        {MASK_DIAMOND, {"..#..", ".###.", ".###.", "..#.."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        TMask merged, other;
        merged.Build(a, BBOX_AUTOMATIC, {}, c.shape, 0);
        other.Build(b, BBOX_AUTOMATIC, {}, c.shape, 0);
        // Merge is given the shape again. Rectangle, ellipse and diamond are drawn anew from the
        // union box, while the precise shape keeps exactly the bits of both masks.
        merged.Merge(other, c.shape);
        EXPECT_EQ(merged.Box(), (RPixelBox{0, 0, 4, 3}));
        EXPECT_EQ(Bits(merged), c.bits);
    }
}

// merged is 2 × 2 and other 3 × 3. Other's bit at (1, 1) lands inside merged, while (2, 2) lies
// beyond it and is lost. Even so, the box still grows to {0, 0, 2, 2}.
TEST(Mask, MergeOfDifferentSizesStaysInsideTheFirst)
{
    TMask merged, other;
    merged.Build(Shape({"#.", ".."}), BBOX_AUTOMATIC, {}, MASK_PRECISE, 0);
    other.Build(Shape({"...", ".#.", "..#"}), BBOX_AUTOMATIC, {}, MASK_PRECISE, 0);
    merged.Merge(other, MASK_PRECISE);
    EXPECT_EQ(Bits(merged), (std::vector<std::string>{"#.", ".#"}));
    EXPECT_EQ(merged.Box(), (RPixelBox{0, 0, 2, 2}));

    // Build on the same objects replaces their earlier contents. With the rectangle shape the
    // redrawn union box fills the whole 2 × 2 mask.
    merged.Build(Shape({"#.", ".."}), BBOX_AUTOMATIC, {}, MASK_RECTANGLE, 0);
    other.Build(Shape({"...", ".#.", "..#"}), BBOX_AUTOMATIC, {}, MASK_RECTANGLE, 0);
    merged.Merge(other, MASK_RECTANGLE);
    EXPECT_EQ(Bits(merged), (std::vector<std::string>{"##", "##"}));
}

TEST(Mask, RecordRoundTripAndBadRecords)
{
    CStream s;
    WriteMask(s, {"#..", ".##"}, {0, 0, 2, 1});
    const std::vector<uint8_t> bytes = s.Bytes();
    // After rewinding, ReadRecord parses what WriteMask stored, and writing the mask again must
    // reproduce those bytes exactly.
    s.Seek(0);
    TMask m;
    ASSERT_TRUE(m.ReadRecord(s));
    EXPECT_EQ(Bits(m), (std::vector<std::string>{"#..", ".##"}));
    EXPECT_EQ(m.Box(), (RPixelBox{0, 0, 2, 1}));
    CStream out;
    m.WriteRecord(out);
    EXPECT_EQ(out.Bytes(), bytes);

    // Another version leaves the mask empty and reads nothing more.
    CStream old;
    // With version 700 ReadRecord still returns true. The position of 4 afterwards shows only the
    // leading integer was read, and the 3 behind it stays in the stream.
    old.WriteInteger(700);
    old.WriteInteger(3);
    old.Seek(0);
    ASSERT_TRUE(m.ReadRecord(old));
    EXPECT_TRUE(m.Empty());
    EXPECT_EQ(old.Position(), 4u);

    const struct {
        const char* name;
        int32_t width, height;
    } bad[] = {{"negative width", -1, 2}, {"more bits than stored", 100000, 100000}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        CStream b;
        // Version 800 with the bad sizes. ReadRecord must return false both for a negative width
        // and for sizes needing far more bits than the stream holds.
        for (int32_t v : {800, c.width, c.height, 0, 0, 0, 0}) b.WriteInteger(v);
        b.WriteInteger(1);
        b.Seek(0);
        EXPECT_FALSE(m.ReadRecord(b));
    }

    CStream cut;
    for (int32_t v : {800, 2, 2, 0, 1, 1, 0, 1}) cut.WriteInteger(v);
    cut.Seek(0);
    EXPECT_FALSE(m.ReadRecord(cut));  // four bits announced, one stored
}
