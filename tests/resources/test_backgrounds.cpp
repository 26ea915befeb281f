/*
 * Tests CBackground records, background files, image files and the list of background slots.
 * Records are a version of 710 followed by an image record in the form WriteImage writes.
 * KnownBackground sets two red pixels, and ExpectKnownBackground checks after each failed load
 * that the object still holds them.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "resource_fixture.h"
#include "resources/Background_Class.h"

using namespace resource_test;

namespace {

// Seek(0) puts the read position back at the start, so ReadRecord reads the version first.
CStream BackgroundRecord(int32_t version, const TBitmap32& image)
{
    CStream s;
    s.WriteInteger(version);
    WriteImage(s, image);
    s.Seek(0);
    return s;
}

// A background in a known state, to see that failed loads leave it alone.
CBackground KnownBackground()
{
    // 0x0000FF in the 0x00BBGGRR order is pure red, so both pixels become 0xFFFF0000, which is
    // what ExpectKnownBackground checks.
    CBackground b;
    b.SetPlainColour(2, 1, 0x0000FF);
    return b;
}

void ExpectKnownBackground(const CBackground& b)
{
    EXPECT_EQ(PixelsOf(b.Image()), (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000}));
}

}  // namespace

TEST(Background, RecordReadAndWrittenBackUnchanged)
{
    // The second image is empty, so WriteImage stops after the width and height and the record has
    // no pixel data.
    for (const TBitmap32& image :
         {Picture(2, 2, {0xFF010203, 0x80040506, 0x00070809, 0xFF0A0B0C}), TBitmap32()}) {
        SCOPED_TRACE(image.Width());
        CStream record = BackgroundRecord(710, image);
        CBackground b;
        ASSERT_TRUE(b.ReadRecord(record));
        // Nothing left over means the reader took exactly the bytes of one record.
        EXPECT_EQ(record.Remaining(), 0u);
        EXPECT_EQ(b.Width(), image.Width());
        EXPECT_EQ(PixelsOf(b.Image()), PixelsOf(image));
        EXPECT_EQ(b.Texture(), -1);
        CStream out;
        b.WriteRecord(out);
        // Writing back must give the same bytes, for the 2 × 2 picture and for the empty one.
        EXPECT_EQ(out.Bytes(), record.Bytes());
    }
}

TEST(Background, BadRecordsLeaveTheBackgroundUnchanged)
{
    CStream wrong_version = BackgroundRecord(800, Picture(1, 1, {0xFF000000}));
    CStream wrong_image;
    // The image record here starts with 700 where the tests elsewhere write 800, so the record is
    // rejected.
    for (int32_t v : {710, 700, 1, 1}) wrong_image.WriteInteger(v);
    wrong_image.Seek(0);
    for (CStream* record : {&wrong_version, &wrong_image}) {
        CBackground b = KnownBackground();
        EXPECT_FALSE(b.ReadRecord(*record));
        ExpectKnownBackground(b);
    }
    CStream cut = BackgroundRecord(710, Picture(2, 1, {1, 2}));
    // Three bytes cut from the pixels make the stream throw EStreamError instead of returning
    // false, and the background must still be unchanged.
    cut.Bytes().resize(cut.Size() - 3);
    CBackground b = KnownBackground();
    EXPECT_THROW(b.ReadRecord(cut), EStreamError);
    ExpectKnownBackground(b);
}

TEST(BackgroundList, SlotsNamesAndRunTimeBackgrounds)
{
    Backgrounds().Clear();
    CStream record = BackgroundRecord(710, Picture(3, 1, {0, 0, 0}));
    ASSERT_TRUE(LoadBackgroundSlot(0, false, "", {}));
    ASSERT_TRUE(LoadBackgroundSlot(1, true, "bck_sky", record.Bytes()));
    EXPECT_FALSE(BackgroundExists(0));
    EXPECT_EQ(BackgroundName(0), "<undefined>");
    EXPECT_EQ(BackgroundName(1), "bck_sky");
    EXPECT_EQ(BackgroundFind("bck_sky"), 1);
    EXPECT_EQ(BackgroundGet(1)->Width(), 3);
    // Add takes the next free index, 2, and a background added at run time is named
    // "__newbackground2".
    EXPECT_EQ(Backgrounds().Add(std::make_unique<CBackground>()), 2);
    EXPECT_EQ(BackgroundName(2), "__newbackground2");

    // A bad record in a slot that held a background empties the slot.
    std::vector<uint8_t> bad = record.Bytes();
    // Both bytes of 710 are nonzero, so zeroing the first byte changes the version and the record
    // is rejected.
    bad[0] = 0;
    EXPECT_FALSE(LoadBackgroundSlot(1, true, "bck_sky", bad));
    EXPECT_FALSE(BackgroundExists(1));
    EXPECT_EQ(BackgroundFind("bck_sky"), -1);
    Backgrounds().Clear();
}

TEST(BackgroundFile, ReadSkipsTheEditorFieldsAndFillsTransparentColours)
{
    CStream file = BackgroundFile(1234321, 710, Picture(2, 1, {0xFF00FF00, 0x00000000}));
    CBackground b;
    ASSERT_TRUE(b.ReadBackgroundFile(file));
    // The clear pixel keeps alpha 0 but takes the green of its opaque neighbour: 0x00000000
    // becomes 0x0000FF00.
    EXPECT_EQ(PixelsOf(b.Image()), (std::vector<uint32_t>{0xFF00FF00, 0x0000FF00}));

    const std::string path = TempPath("sky.ovbck");
    ASSERT_TRUE(file.SaveToFile(path));
    CBackground from_disk;
    ASSERT_TRUE(from_disk.LoadFromBackgroundFile(path));
    EXPECT_EQ(PixelsOf(from_disk.Image()), PixelsOf(b.Image()));
    std::remove(path.c_str());
}

TEST(BackgroundFile, FailuresLeaveTheBackgroundUnchanged)
{
    const TBitmap32 image = Picture(1, 1, {0xFF123456});
    CStream wrong_magic = BackgroundFile(4321, 710, image);
    CStream wrong_version = BackgroundFile(1234321, 800, image);
    CStream cut = BackgroundFile(1234321, 710, image);
    // A background file cut short returns false, while a record cut short throws.
    cut.Bytes().resize(cut.Size() - 4);
    const struct {
        const char* name;
        CStream* file;
    } cases[] = {{"wrong magic", &wrong_magic}, {"wrong version", &wrong_version}, {"cut short", &cut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBackground b = KnownBackground();
        EXPECT_FALSE(b.ReadBackgroundFile(*c.file));
        ExpectKnownBackground(b);
    }
    CBackground b = KnownBackground();
    EXPECT_FALSE(b.LoadFromBackgroundFile(TempPath("missing.ovbck")));
    ExpectKnownBackground(b);
}

TEST(Background, ImageFileWithBackgroundRemoval)
{
    // Bottom-left is blue: every blue pixel becomes transparent and takes a neighbour's colour.
    const TBitmap32 picture =
        Picture(3, 2, {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00});
    const std::string path = TempPath("picture.png");
    ASSERT_TRUE(picture.SavePng(path));

    CBackground kept;
    // With removal off, the loaded pixels equal the saved picture exactly.
    ASSERT_TRUE(kept.LoadFromImageFile(path, false, false));
    EXPECT_EQ(PixelsOf(kept.Image()), PixelsOf(picture));

    CBackground removed;
    ASSERT_TRUE(removed.LoadFromImageFile(path, true, false));
    // Row 0 is red, blue, blue and row 1 is blue, blue, green. Each blue pixel drops to alpha 0
    // and takes a neighbour's colour: (1,0) and (0,1) take red, while (2,0) and (1,1) take green.
    EXPECT_EQ(PixelsOf(removed.Image()), (std::vector<uint32_t>{0xFFFF0000, 0x00FF0000, 0x0000FF00,
                                                                0x00FF0000, 0x0000FF00, 0xFF00FF00}));
    std::remove(path.c_str());

    CBackground b = KnownBackground();
    EXPECT_FALSE(b.LoadFromImageFile(TempPath("missing.png"), true, true));
    ExpectKnownBackground(b);
}

TEST(Background, PlainColourAndAlphaFromAnother)
{
    CBackground b;
    b.SetPlainColour(2, 1, 0x336699);  // 0x00BBGGRR
    EXPECT_EQ(PixelsOf(b.Image()), (std::vector<uint32_t>{0xFF996633, 0xFF996633}));

    CBackground mask;
    mask.SetFromBitmap(Picture(2, 1, {0xFF000000, 0xFFFFFFFF}), false, false);
    // The mask's black pixel gives alpha 0 and its white pixel gives alpha 0xFF; the colour of b
    // is kept.
    b.SetAlphaFrom(mask);
    EXPECT_EQ(PixelsOf(b.Image()), (std::vector<uint32_t>{0x00996633, 0xFF996633}));

    // A width of 0 empties the picture to 0 × 0, even though the height is 5.
    b.SetPlainColour(0, 5, 0x336699);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
}
