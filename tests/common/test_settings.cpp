/*
 * Tests that WriteSettings and ReadSettings agree with each other and with a hand-built block in
 * storage order. The stored layout is the integer 800 followed by a compressed block. The two
 * progress bar images appear in that block only when show_progress_bar is set. A wrong version
 * makes ReadSettings return false after consuming only the version and resets the record to its
 * initial values. A block cut short throws EStreamError.
 */
#include <gtest/gtest.h>

#include "common/Game_Settings.h"

namespace {

// Every field away from its initial value.
RGameSettings Unusual()
{
    // Every field differs from its initial value, so a field that the writer or reader drops, or
    // fills from another field, breaks the equality check in the round trip.
    RGameSettings s;
    s.start_fullscreen = s.interpolate = s.no_border = true;
    s.show_cursor = false;
    s.scaling = -1;
    s.sizeable = s.stay_on_top = true;
    s.window_colour = 0x123456;
    s.set_resolution = true;
    s.colour_depth = 2;
    s.resolution = 4;
    s.frequency = 5;
    s.no_buttons = s.vsync = true;
    s.no_screen_saver = s.key_f4 = s.key_f1 = s.key_escape = s.key_f5_f6 = s.key_f9 = s.close_as_escape =
        false;
    s.priority = 2;
    s.freeze_inactive = true;
    s.show_progress_bar = true;
    // The image payloads have different lengths so that two swapped images cannot compare equal.
    s.progress_back_image = std::vector<uint8_t>{'B', 'M', 1};
    s.progress_front_image = std::vector<uint8_t>{'B', 'M', 2, 2};
    s.load_image = std::vector<uint8_t>{'B', 'M', 3, 3, 3};
    s.load_transparent = true;
    s.load_alpha = 254;
    s.scale_progress_bar = s.display_errors = false;
    s.write_errors = s.abort_on_error = s.uninitialised_as_zero = true;
    return s;
}

TEST(Settings, RoundTripWithEveryFieldChanged)
{
    RGameSettings written = Unusual();
    CStream s;
    WriteSettings(s, written);
    // A trailing integer that must still read 99, proving that ReadSettings stops exactly at the
    // end of what WriteSettings wrote.
    s.WriteInteger(99);
    s.Seek(0);
    RGameSettings read;
    ASSERT_TRUE(ReadSettings(s, read));
    EXPECT_EQ(read.progress_back_image, written.progress_back_image);
    EXPECT_EQ(read.progress_front_image, written.progress_front_image);
    EXPECT_EQ(read.load_image, written.load_image);
    EXPECT_EQ(read.load_alpha, 254);
    EXPECT_EQ(read.scaling, -1);
    EXPECT_FALSE(read.close_as_escape);
    EXPECT_TRUE(read.uninitialised_as_zero);
    // The field checks above pin the values that are easiest to get wrong, and this whole-record
    // comparison covers the rest.
    EXPECT_TRUE(read == written);
    EXPECT_EQ(s.ReadInteger(), 99);
}

// The block written by hand in storage order, so a swapped pair of fields in the
// reader shows up (a round trip alone would not see it).
CStream HandWritten(bool show_bar)
{
    CStream b;
    for (int v : {1, 0, 1, 0}) b.WriteInteger(v);              // fullscreen, interpolate, no border, cursor
    b.WriteInteger(50);                                        // scaling
    b.WriteInteger(1), b.WriteInteger(0);                      // sizeable, stay on top
    b.WriteInteger(0xABCDEF);                                  // window colour
    b.WriteInteger(1);                                         // set resolution
    b.WriteInteger(1), b.WriteInteger(2), b.WriteInteger(3);   // depth, resolution, frequency
    b.WriteInteger(1);                                         // no buttons
    for (int v : {1, 0, 1, 0, 1, 0, 1, 0}) b.WriteInteger(v);  // vsync .. close as escape
    b.WriteInteger(1);                                         // priority
    b.WriteInteger(1);                                         // freeze inactive
    // The bar flag is stored as an integer, and the two images follow only when it is nonzero.
    b.WriteInteger(show_bar);
    if (show_bar) {
        b.WriteBitmap(std::vector<uint8_t>{'b', 'a', 'c', 'k'});
        // An absent front image is written as nullopt and must read back as nullopt.
        b.WriteBitmap(std::nullopt);
    }
    b.WriteBitmap(std::vector<uint8_t>{'l', 'o', 'a', 'd'});
    b.WriteInteger(1);                                // load transparent
    b.WriteInteger(128);                              // load alpha
    for (int v : {0, 0, 1, 1, 0}) b.WriteInteger(v);  // scale bar .. uninitialised as zero
    CStream s;
    // The version sits outside the compressed block, so it can be checked before any
    // decompression.
    s.WriteInteger(800);
    s.WriteCompressed(b);
    s.Seek(0);
    return s;
}

TEST(Settings, FieldsInStorageOrderWithAndWithoutBarImages)
{
    for (bool show_bar : {true, false}) {
        CStream s = HandWritten(show_bar);
        RGameSettings r = Unusual();  // reading starts from the initial values
        ASSERT_TRUE(ReadSettings(s, r));
        EXPECT_TRUE(r.start_fullscreen);
        EXPECT_FALSE(r.interpolate);
        EXPECT_TRUE(r.no_border);
        EXPECT_FALSE(r.show_cursor);
        EXPECT_EQ(r.scaling, 50);
        EXPECT_TRUE(r.sizeable);
        EXPECT_EQ(r.window_colour, 0xABCDEF);
        EXPECT_EQ(r.colour_depth, 1);
        EXPECT_EQ(r.resolution, 2);
        EXPECT_EQ(r.frequency, 3);
        EXPECT_TRUE(r.no_buttons);
        EXPECT_TRUE(r.vsync);
        EXPECT_FALSE(r.no_screen_saver);
        EXPECT_TRUE(r.key_f4);
        EXPECT_FALSE(r.key_f1);
        EXPECT_FALSE(r.close_as_escape);
        EXPECT_EQ(r.priority, 1);
        EXPECT_TRUE(r.freeze_inactive);
        EXPECT_EQ(r.show_progress_bar, show_bar);
        // Without the bar, both images must be nullopt even though Unusual set them, which shows
        // that the reader resets the record before filling it.
        RStoredImage back;
        if (show_bar) back = std::vector<uint8_t>{'b', 'a', 'c', 'k'};
        EXPECT_EQ(r.progress_back_image, back);
        EXPECT_EQ(r.progress_front_image, std::nullopt);
        EXPECT_EQ(r.load_image, (std::vector<uint8_t>{'l', 'o', 'a', 'd'}));
        EXPECT_TRUE(r.load_transparent);
        EXPECT_EQ(r.load_alpha, 128);
        EXPECT_FALSE(r.scale_progress_bar);
        EXPECT_FALSE(r.display_errors);
        EXPECT_TRUE(r.write_errors);
        EXPECT_TRUE(r.abort_on_error);
        EXPECT_FALSE(r.uninitialised_as_zero);
    }
}

TEST(Settings, BarImagesAreNotStoredWithoutTheBar)
{
    RGameSettings s = Unusual();
    s.show_progress_bar = false;
    CStream out;
    WriteSettings(out, s);
    out.Seek(0);
    RGameSettings r;
    ASSERT_TRUE(ReadSettings(out, r));
    EXPECT_EQ(r.progress_back_image, std::nullopt);
    EXPECT_EQ(r.progress_front_image, std::nullopt);
    EXPECT_EQ(r.load_image, s.load_image);
}

TEST(Settings, WrongVersionFailsBeforeTheBlockAndResets)
{
    for (int32_t version : {799, 801, 0, -800}) {
        CStream s;
        s.WriteInteger(version);
        s.WriteInteger(-1);  // not a block: never touched
        s.Seek(0);
        RGameSettings r = Unusual();
        EXPECT_FALSE(ReadSettings(s, r)) << version;
        // A position of 4 means only the version was consumed, and the block after it was never
        // read.
        EXPECT_EQ(s.Position(), 4u);
        EXPECT_TRUE(r == RGameSettings()) << version;
    }
}

TEST(Settings, TruncatedBlockRaises)
{
    CStream whole = HandWritten(true);
    // Skips the version and decompresses the block, so the cuts below shorten only the inner
    // bytes.
    whole.ReadInteger();
    CStream inner = *whole.ReadCompressed();
    // Cuts at empty, one integer, half, and one byte short. Each part is compressed again, so the
    // compressed layer stays whole and only the settings block runs out.
    for (size_t cut : {size_t(0), size_t(4), inner.Size() / 2, inner.Size() - 1}) {
        CStream part(std::vector<uint8_t>(inner.Bytes().begin(), inner.Bytes().begin() + long(cut)));
        CStream s;
        s.WriteInteger(800);
        s.WriteCompressed(part);
        s.Seek(0);
        RGameSettings r;
        EXPECT_THROW(ReadSettings(s, r), EStreamError) << cut;
    }
}

}  // namespace
