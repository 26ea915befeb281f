/*
 * Checks the loading window: how many bar pixels a percentage fills, the layout chosen from the
 * settings with and without a load picture, and how the composed window draws a front bar picture
 * stretched or cut at the fill.
 */
#include <gtest/gtest.h>

#include "common/Game_Settings.h"
#include "graphics/BM32_Bitmap.h"
#include "graphics/Display_Load.h"

namespace {

// Builds a w × h bitmap of one colour and encodes it as a 32-bit BMP, the stored form the settings
// hold.
RStoredImage StoredPicture(int32_t w, int32_t h, uint32_t pixel)
{
    TBitmap32 picture;
    picture.SetSizeAndFill(w, h, pixel);
    return picture.EncodeBmp(32);
}

TEST(LoadWindow, TheBarFillsByPercentWithHalvesToEven)
{
    const struct {
        int32_t width, percent, filled;
    } cases[] = {{284, 0, 0}, {284, 100, 284}, {289, 50, 144}, {291, 50, 146}, {200, 1, 2}, {284, 5, 14}};
    for (const auto& c : cases)
        EXPECT_EQ(LoadBarFill(c.width, c.percent), c.filled) << c.width << " " << c.percent;
}

TEST(LoadWindow, TheLayoutFollowsThePictureAndTheSettings)
{
    RGameSettings s;
    RLoadLayout plain = MakeLoadLayout(s, false);
    EXPECT_EQ(plain.width, 332);
    EXPECT_EQ(plain.height, 92);
    EXPECT_EQ(plain.bar_top, 60);     // 32 above the bottom
    EXPECT_EQ(plain.bar_width, 284);  // the left margin kept on the right
    EXPECT_TRUE(plain.show_bar);
    EXPECT_FALSE(plain.show_text);  // the stage text only in debug mode

    s.load_image = StoredPicture(200, 100, 0xFF102030u);
    s.show_progress_bar = false;
    RLoadLayout pictured = MakeLoadLayout(s, true);
    EXPECT_EQ(pictured.width, 200);
    EXPECT_EQ(pictured.height, 100);
    EXPECT_EQ(pictured.bar_top, 68);
    // In both layouts, the bar width is the window width less 48: 332 - 48 = 284 and 200 - 48 =
    // 152. The bar top is 32 above the bottom.
    EXPECT_EQ(pictured.bar_width, 152);
    EXPECT_FALSE(pictured.show_text);  // nor without the bar

    // Three bytes that are not a picture fall back to the plain 332-wide panel.
    s.load_image = std::vector<uint8_t>{1, 2, 3};  // not a picture: the plain panel
    EXPECT_EQ(MakeLoadLayout(s, false).width, 332);
}

TEST(LoadWindow, TheFrontPictureIsStretchedOrCut)
{
    RGameSettings s;
    s.progress_back_image = StoredPicture(10, 16, 0xFF0000FFu);   // blue
    s.progress_front_image = StoredPicture(40, 16, 0xFFFF0000u);  // red, 40 wide
    // At 50 percent the fill is 142 columns. Stretched, the 40-wide red picture covers all 142.
    // Cut, red shows only in columns 0..39 and the blue back picture shows beyond. y is 8 rows
    // into the bar.
    for (bool scale : {true, false}) {
        s.scale_progress_bar = scale;
        const RLoadLayout layout = MakeLoadLayout(s, false);
        const TBitmap32 picture = ComposeLoadWindow(layout, 50, "Loading");
        const int32_t y = layout.bar_top + 8, left = layout.bar_left;
        EXPECT_EQ(picture.GetPixel(left, y), 0xFFFF0000u) << scale;
        // Half of 284 is 142: stretched, red reaches it; cut, only the picture's 40 columns show.
        EXPECT_EQ(picture.GetPixel(left + 100, y), scale ? 0xFFFF0000u : 0xFF0000FFu) << scale;
        EXPECT_EQ(picture.GetPixel(left + 141, y), scale ? 0xFFFF0000u : 0xFF0000FFu) << scale;
        EXPECT_EQ(picture.GetPixel(left + 142, y), 0xFF0000FFu) << scale;
        EXPECT_EQ(picture.GetPixel(left + 283, y), 0xFF0000FFu) << scale;
        EXPECT_NE(picture.GetPixel(left + 284, y), 0xFF0000FFu) << scale;  // the margin
        EXPECT_NE(picture.GetPixel(left, y - 9), 0xFF0000FFu) << scale;    // above the bar
    }
}

}  // namespace
