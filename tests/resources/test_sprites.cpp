/*
 * Tests how a sprite is read from and written to the editor's record and sprite-file streams, and
 * that every refused input leaves the sprite exactly as it was. Also checks how collision masks
 * and the bounding box come from the mask settings, how frame indices wrap, and what Clear resets.
 * The global sprite list is tested for its slots, names, added sprites and deleted indices.
 * SpriteRecord writes records in the editor's layout, and KnownSprite with ExpectKnownSprite shows
 * whether a failed read changed anything.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "resource_fixture.h"
#include "resources/Sprite_Class.h"

using namespace resource_test;

namespace {

// Two 3 × 2 frames, each with its opaque pixels in a different place, so that masks built from
// each can be told apart.
const std::vector<std::string> kFrameA{"#..", ".#."};
const std::vector<std::string> kFrameB{"...", "..#"};

// A sprite record as the editing tool stores it: origin (4, 5), the frames and
// the given mask records.
CStream SpriteRecord(const std::vector<std::vector<std::string>>& frames, bool separate,
                     const std::vector<std::pair<std::vector<std::string>, RPixelBox>>& masks)
{
    CStream s;
    // The layout is the record version, the origin x and y, the frame count, each frame's image,
    // the separate-masks flag and then the mask records as given.
    s.WriteInteger(800);
    s.WriteInteger(4);
    s.WriteInteger(5);
    s.WriteInteger(int32_t(frames.size()));
    for (const auto& f : frames) WriteImage(s, Shape(f));
    s.WriteBoolean(separate);
    for (const auto& [bits, box] : masks) WriteMask(s, bits, box);
    // Rewound so that ReadRecord starts at the version.
    s.Seek(0);
    return s;
}

// A sprite in a known state, to see that failed reads leave it alone.
CSprite KnownSprite()
{
    CSprite s;
    s.SetFrames({Shape({"##"})});
    s.SetOrigin(7, 8);
    // One 2 × 1 frame with a single rectangle mask, which gives the box {0, 0, 1, 0} checked
    // below.
    s.SetCollisionMask(false, BBOX_FULL, {}, MASK_RECTANGLE, 0);
    return s;
}

void ExpectKnownSprite(const CSprite& s)
{
    // Origin, frame count and box are enough to show whether a failed read had already changed any
    // part of the sprite.
    EXPECT_EQ(s.XOrigin(), 7);
    EXPECT_EQ(s.FrameCount(), 1);
    EXPECT_EQ(s.BoundingBox(), (RPixelBox{0, 0, 1, 0}));
}

}  // namespace

TEST(Sprite, RecordReadAndWrittenBackUnchanged)
{
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> frames;
        bool separate;
        std::vector<std::pair<std::vector<std::string>, RPixelBox>> masks;
        // The expected bounding box after the read; the "one mask" case stores a mask that does
        // not match the frames, and it is expected back unchanged.
        RPixelBox box;
    } cases[] = {
        {"separate masks",
         {kFrameA, kFrameB},
         true,
         {{kFrameA, {0, 0, 1, 1}}, {kFrameB, {2, 1, 2, 1}}},
         {0, 0, 2, 1}},
        {"one mask", {kFrameA, kFrameB}, false, {{{"#..", ".##"}, {0, 0, 2, 1}}}, {0, 0, 2, 1}},
        {"no frames", {}, true, {}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStream record = SpriteRecord(c.frames, c.separate, c.masks);
        CSprite s;
        ASSERT_TRUE(s.ReadRecord(record));
        // The read must use up the whole record, neither stopping early nor reading past it.
        EXPECT_EQ(record.Remaining(), 0u);
        EXPECT_EQ(s.XOrigin(), 4);
        EXPECT_EQ(s.YOrigin(), 5);
        ASSERT_EQ(s.FrameCount(), int32_t(c.frames.size()));
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(PixelsOf(s.Frame(int32_t(i))), PixelsOf(Shape(c.frames[i])));
        EXPECT_EQ(s.SeparateMasks(), c.separate);
        ASSERT_EQ(s.MaskCount(), int32_t(c.masks.size()));
        for (size_t i = 0; i < c.masks.size(); ++i) EXPECT_EQ(Bits(s.Mask(int32_t(i))), c.masks[i].first);
        EXPECT_EQ(s.BoundingBox(), c.box);
        EXPECT_EQ(s.Textures(), std::vector<int32_t>(c.frames.size(), -1));

        CStream out;
        // Writing the sprite back must give the same bytes, mask records included.
        s.WriteRecord(out);
        EXPECT_EQ(out.Bytes(), record.Bytes());
    }
}

TEST(Sprite, BadRecordsLeaveTheSpriteUnchanged)
{
    auto with = [](std::initializer_list<int32_t> values) {
        CStream s;
        for (int32_t v : values) s.WriteInteger(v);
        s.Seek(0);
        return s;
    };
    // These records fail on the sprite version, the frame count, the version of a frame and the
    // size of a mask; a count of 1000000 frames is refused because the stream holds far fewer.
    const struct {
        const char* name;
        CStream record;
    } failing[] = {
        {"sprite version", with({810, 0, 0, 0, 0})},
        {"negative frame count", with({800, 0, 0, -1, 0})},
        {"frame count beyond the record", with({800, 0, 0, 1000000, 0})},
        {"frame version", with({800, 0, 0, 1, 700, 1, 1, 4, 0, 0})},
        {"mask size", with({800, 0, 0, 1, 800, 0, 0, 0, 800, -2, 1, 0, 0, 0, 0})},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.name);
        CSprite s = KnownSprite();
        CStream record = c.record;
        // A refused record returns false and not an exception, and the sprite keeps its known
        // state.
        EXPECT_FALSE(s.ReadRecord(record));
        ExpectKnownSprite(s);
    }

    CStream cut = SpriteRecord({kFrameA}, false, {{kFrameA, {0, 0, 1, 1}}});
    cut.Bytes().resize(10);  // inside the origin
    CSprite s = KnownSprite();
    // A stream that ends in the middle of a field throws EStreamError rather than returning false,
    // and the sprite must still be as it was.
    EXPECT_THROW(s.ReadRecord(cut), EStreamError);
    ExpectKnownSprite(s);
}

TEST(Sprite, CollisionMasksAndBoundingBox)
{
    CSprite s;
    s.SetFrames({Shape({"#...", "...."}), Shape({"....", "..#."})});

    s.SetCollisionMask(true, BBOX_AUTOMATIC, {}, MASK_PRECISE, 0);
    ASSERT_EQ(s.MaskCount(), 2);
    EXPECT_EQ(Bits(s.Mask(0)), (std::vector<std::string>{"#...", "...."}));
    EXPECT_EQ(Bits(s.Mask(1)), (std::vector<std::string>{"....", "..#."}));
    // Frame 0's pixel at (0, 0) and frame 1's at (2, 1) together give {0, 0, 2, 1}.
    EXPECT_EQ(s.BoundingBox(), (RPixelBox{0, 0, 2, 1}));  // union of the masks' boxes

    s.SetCollisionMask(false, BBOX_AUTOMATIC, {}, MASK_RECTANGLE, 0);
    ASSERT_EQ(s.MaskCount(), 1);
    // One rectangle mask fills the box columns 0–2 in both rows, and the fourth column stays
    // clear.
    EXPECT_EQ(Bits(s.Mask(0)), (std::vector<std::string>{"###.", "###."}));
    EXPECT_EQ(s.BoundingBox(), (RPixelBox{0, 0, 2, 1}));

    // Transparent frames with separate masks: the union starts inverted and stays so.
    s.SetFrames({Shape({"...", "..."}), Shape({"...", "..."})});
    s.SetCollisionMask(true, BBOX_AUTOMATIC, {}, MASK_PRECISE, 0);
    // For 3 × 2 frames the box starts at left 2, top 1, right 0, bottom 0; with no opaque pixel
    // nothing widens it.
    EXPECT_EQ(s.BoundingBox(), (RPixelBox{2, 1, 0, 0}));

    s.SetFrames({});
    s.SetCollisionMask(true, BBOX_FULL, {}, MASK_RECTANGLE, 0);
    EXPECT_EQ(s.MaskCount(), 0);
    EXPECT_EQ(s.BoundingBox(), (RPixelBox{0, 0, 0, 0}));
    // With no frames the sprite still reports a size of 1 × 1.
    EXPECT_EQ(s.Width(), 1);
    EXPECT_EQ(s.Height(), 1);
}

TEST(Sprite, FrameIndexWrapsBothWays)
{
    CSprite s;
    // A sprite without frames has no frame for any image index.
    EXPECT_EQ(s.FrameIndex(0), -1);
    s.SetFrames({TBitmap32(1, 1), TBitmap32(1, 1), TBitmap32(1, 1)});
    // Indices wrap by the frame count in both directions: 7 gives 7 − 6 = 1, and −4 gives −4 + 6 =
    // 2.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {2, 2}, {3, 0}, {7, 1}, {-1, 2}, {-3, 0}, {-4, 2}};
    for (auto [image, frame] : cases) EXPECT_EQ(s.FrameIndex(image), frame) << image;
}

TEST(Sprite, ClearResetsEverything)
{
    CSprite s = KnownSprite();
    s.Clear();
    EXPECT_EQ(s.FrameCount(), 0);
    EXPECT_EQ(s.MaskCount(), 0);
    EXPECT_EQ(s.XOrigin(), 0);
    EXPECT_FALSE(s.SeparateMasks());
    EXPECT_EQ(s.BoundingBox(), (RPixelBox{0, 0, 0, 0}));
    EXPECT_TRUE(s.Textures().empty());
}

TEST(SpriteList, SlotsNamesAndRunTimeSprites)
{
    // The sprite list is global, so it is emptied both before and after this test.
    Sprites().Clear();
    CStream record = SpriteRecord({kFrameA}, false, {{kFrameA, {0, 0, 1, 1}}});
    ASSERT_TRUE(LoadSpriteSlot(0, true, "spr_player", record.Bytes()));
    // A slot marked as not present loads without bytes and still counts as loaded, but holds no
    // sprite.
    ASSERT_TRUE(LoadSpriteSlot(1, false, "", {}));
    ASSERT_TRUE(LoadSpriteSlot(2, true, "spr_wall", record.Bytes()));

    EXPECT_TRUE(SpriteExists(0));
    EXPECT_FALSE(SpriteExists(1));
    EXPECT_FALSE(SpriteExists(3));
    EXPECT_FALSE(SpriteExists(-1));
    EXPECT_EQ(SpriteName(2), "spr_wall");
    EXPECT_EQ(SpriteName(1), "<undefined>");
    EXPECT_EQ(SpriteName(99), "<undefined>");
    EXPECT_EQ(SpriteFind("spr_wall"), 2);
    // Names are matched with their case, so the upper-case name is not found.
    EXPECT_EQ(SpriteFind("SPR_WALL"), -1);
    EXPECT_EQ(SpriteGet(0)->XOrigin(), 4);
    EXPECT_EQ(SpriteGet(1), nullptr);

    const int32_t added = Sprites().Add(std::make_unique<CSprite>());
    // An added sprite goes after the highest slot, index 3, and gets a name made from that index.
    EXPECT_EQ(added, 3);
    EXPECT_EQ(SpriteName(3), "__newsprite3");

    // A deleted slot stays empty: the next sprite does not take its index.
    Sprites().Delete(0);
    EXPECT_FALSE(SpriteExists(0));
    EXPECT_EQ(SpriteFind("spr_player"), -1);
    // The index freed by the delete is not reused, so the next sprite gets 4.
    EXPECT_EQ(Sprites().Add(std::make_unique<CSprite>()), 4);

    std::vector<uint8_t> bad = record.Bytes();
    // Changing the first byte changes the record version, so the slot fails to load and stays
    // empty.
    bad[0] = 0x21;
    EXPECT_FALSE(LoadSpriteSlot(5, true, "spr_bad", bad));
    EXPECT_FALSE(SpriteExists(5));
    Sprites().Clear();
}

TEST(SpriteFile, ReadBuildsMasksFromTheStoredSettings)
{
    // Frame 0 has a transparent pixel next to an opaque green one; frame 1 an opaque pixel bottom right.
    const TBitmap32 f0 =
        Picture(3, 2, {0xFF00FF00, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000});
    const TBitmap32 f1 = Picture(3, 2, {0, 0, 0, 0, 0, 0xFF0000FF});
    // Rectangle mask, one mask for all frames, automatic box, using the magic value the reader
    // expects and version 800.
    CStream file = SpriteFile(1234321, 800, {f0, f1}, MASK_RECTANGLE, 0, false, BBOX_AUTOMATIC, {});
    CSprite s;
    ASSERT_TRUE(s.ReadSpriteFile(file));
    EXPECT_EQ(s.XOrigin(), 2);
    EXPECT_EQ(s.YOrigin(), 3);
    ASSERT_EQ(s.FrameCount(), 2);
    // Transparent pixels took a neighbour's colour and stayed transparent.
    EXPECT_EQ(s.Frame(0).GetPixel(1, 0), 0x0000FF00u);
    EXPECT_FALSE(s.SeparateMasks());
    ASSERT_EQ(s.MaskCount(), 1);
    // The automatic box runs from (0, 0) in frame 0 to (2, 1) in frame 1, so the one rectangle
    // mask covers all of the 3 × 2 area.
    EXPECT_EQ(Bits(s.Mask(0)), (std::vector<std::string>{"###", "###"}));
    EXPECT_EQ(s.BoundingBox(), (RPixelBox{0, 0, 2, 1}));

    // The same through a file on disk.
    const std::string path = TempPath("two.ovspr");
    ASSERT_TRUE(file.SaveToFile(path));
    CSprite from_disk;
    ASSERT_TRUE(from_disk.LoadFromSpriteFile(path));
    EXPECT_EQ(PixelsOf(from_disk.Frame(1)), PixelsOf(s.Frame(1)));
    std::remove(path.c_str());
}

TEST(SpriteFile, FailuresLeaveTheSpriteUnchanged)
{
    const std::vector<TBitmap32> frames{Shape({"#"})};
    CStream wrong_magic = SpriteFile(1234320, 800, frames, 0, 0, false, 0, {});
    CStream wrong_version = SpriteFile(1234321, 710, frames, 0, 0, false, 0, {});
    CStream cut = SpriteFile(1234321, 800, frames, 0, 0, false, 0, {});
    // Six bytes short of the end, so reading stops inside the data.
    cut.Bytes().resize(cut.Size() - 6);
    CStream not_compressed;
    // A header whose data that follows is not compressed.
    not_compressed.WriteInteger(1234321);
    not_compressed.WriteInteger(4);
    not_compressed.WriteInteger(0x12345678);
    not_compressed.Seek(0);
    const struct {
        const char* name;
        CStream* file;
    } cases[] = {{"wrong magic", &wrong_magic},
                 {"wrong version", &wrong_version},
                 {"cut short", &cut},
                 {"not compressed", &not_compressed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite s = KnownSprite();
        // Each failing stream returns false and leaves the known sprite as it was.
        EXPECT_FALSE(s.ReadSpriteFile(*c.file));
        ExpectKnownSprite(s);
    }
    CSprite s = KnownSprite();
    // A file that does not exist is refused in the same way, without touching the sprite.
    EXPECT_FALSE(s.LoadFromSpriteFile(TempPath("missing.ovspr")));
    ExpectKnownSprite(s);
}
