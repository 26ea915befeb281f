/*
 * Tests BMP-to-PNG conversion and how settings pictures are stored in a project. Picture builds a
 * 3 by 2 image with distinct colours and a chosen alpha for the first pixel and for the rest.
 * BitmapAsPng is expected to succeed only when PngAsBitmap rebuilds the exact BMP bytes. A picture
 * that cannot convert stays a .bmp file in the project.
 */
#include <gtest/gtest.h>

#include "platform/Platform_Image.h"
#include "project/Project_Picture.h"
#include "project/Project_Read.h"
#include "project/Project_Write.h"

namespace {

RPixelImage Picture(uint32_t first_alpha, uint32_t other_alpha)
{
    RPixelImage image;
    image.width = 3;
    image.height = 2;
    for (uint32_t i = 0; i < 6; ++i)
        image.pixels.push_back((i ? other_alpha : first_alpha) << 24 | (i * 0x203040));
    return image;
}

TEST(Picture, BitmapsTravelAsPngOnlyWhenTheyComeBackTheSame)
{
    std::vector<uint8_t> odd_header = EncodeBmp(Picture(255, 255), 24);
    odd_header[6] = 1;  // a reserved header field that the writer leaves 0
    struct RCase {
        const char* what;
        std::vector<uint8_t> bmp;
        bool as_png;
    } cases[] = {
        {"24-bit", EncodeBmp(Picture(255, 255), 24), true},
        {"32-bit with alpha", EncodeBmp(Picture(0, 128), 32), true},
        {"32-bit, all opaque: comes back 24-bit", EncodeBmp(Picture(255, 255), 32), false},
        {"32-bit without any alpha: an invisible PNG", EncodeBmp(Picture(0, 0), 32), false},
        {"header the writer would not make", odd_header, false},
        {"not a picture", {'B', 'M', 1, 2}, false},
    };
    for (const RCase& c : cases) {
        std::vector<uint8_t> png, back;
        ASSERT_EQ(BitmapAsPng(c.bmp, png), c.as_png) << c.what;
        if (!c.as_png) continue;
        ASSERT_TRUE(PngAsBitmap(png, back)) << c.what;
        // The bytes must match in full, header fields included.
        EXPECT_EQ(back, c.bmp) << c.what;
    }
}

// The 24-bit load image converts and is stored as a .png. The three-byte progress background
// cannot convert and stays a .bmp. Both must read back unchanged.
TEST(Picture, SettingsPicturesInAProject)
{
    CGameData game;
    game.rooms.slots = {RResourceSlot{true, "rm", {}}};
    game.room_order = {0};
    game.settings.load_image = EncodeBmp(Picture(255, 255), 24);
    game.settings.progress_back_image = std::vector<uint8_t>{'B', 'M', 0};
    const RProjectFiles files = BuildProjectFiles(game);
    EXPECT_TRUE(files.count("settings/load_image.png"));
    EXPECT_TRUE(files.count("settings/progress_back.bmp"));
    CGameData back;
    std::string error;
    ASSERT_TRUE(ReadProject(CMemorySource(files), back, error)) << error;
    EXPECT_EQ(back.settings.load_image, game.settings.load_image);
    EXPECT_EQ(back.settings.progress_back_image, game.settings.progress_back_image);

    RProjectFiles broken = files;
    broken["settings/load_image.png"] = "\x89PNG but no more";
    EXPECT_FALSE(ReadProject(CMemorySource(broken), back, error));
    // The error names the broken file and the game.toml place that refers to it.
    EXPECT_EQ(error, "settings/load_image.png: not a PNG picture (named at game.toml:8:14)");
}

}  // namespace
