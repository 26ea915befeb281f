/*
 * Tests the surface layer: a table of off-screen drawing targets that can be created, freed, drawn
 * into, copied between and saved to image files. Each test drives it through the script entry
 * point `Call` by function name, through the C++ functions such as SurfaceNew and
 * SurfaceTargetSet, or through both, since both act on the same table. For example, a slot freed
 * by surface_free comes back from SurfaceNew. Results are read back with SurfaceToImage for
 * surface pixels and Pixel for the screen, and error messages are collected in Errors().
 */
#include <unistd.h>

#include <filesystem>

#include "graphics/Draw_Shapes.h"
#include "graphics/Function_Surface.h"
#include "test_draw_fixture.h"

using namespace draw_test;

namespace {

// Screen pixels as Pixel returns them, in 0xAARRGGBB order.
constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

class SurfaceTest : public DrawTest {
  protected:
    // Fills from corner (x1, y1) to (x2, y2) with both corners included, so Fill(0, 0, 1, 1)
    // covers a 2 × 2 block. Every corner gets the same opaque colour. The colour is given in
    // script order 0xBBGGRR, so 0x0000FF reads back as red 0xFFFF0000.
    static void Fill(double x1, double y1, double x2, double y2, int32_t colour)
    {
        const uint32_t c = DeviceColour(colour, 1);
        DrawRectangle(x1, y1, x2, y2, c, c, c, c, false);
    }

    // The surface pixel as 0xAARRGGBB, alpha included.
    static uint32_t SurfacePixel(int32_t id, int32_t x, int32_t y)
    {
        const TBitmap32 p = SurfaceToImage(id, x, y, 1, 1);
        // An empty image, from a missing surface or a point outside it, gives 0xDEADBEEF, a value
        // that none of the tests expect to read.
        return p.Empty() ? 0xDEADBEEF : p.GetPixel(0, 0);
    }
};

}  // namespace

TEST_F(SurfaceTest, BadSizesGiveMinusOneAndSlotsAreReused)
{
    // Zero, negative and oversized dimensions each give -1. A width of 100000 fails even with a
    // height of only 8.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-1, -1}, {100000, 100000}, {100000, 8}})
        EXPECT_EQ(Call("surface_create", {double(w), double(h)}).real, -1) << w << "x" << h;
    const int32_t a = int32_t(Call("surface_create", {30, 20}).real);
    const int32_t b = int32_t(Call("surface_create", {5, 5}).real);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(Call("surface_get_width", {double(a)}).real, 30);
    EXPECT_EQ(Call("surface_get_height", {double(a)}).real, 20);
    EXPECT_TRUE(TextureExists(int32_t(Call("surface_get_texture", {double(a)}).real)));
    Call("surface_free", {double(a)});
    EXPECT_EQ(Call("surface_exists", {double(a)}).real, 0);
    EXPECT_EQ(Call("surface_exists", {double(b)}).real, 1);
    // The freed slot of `a` is handed out again ahead of a fresh one.
    EXPECT_EQ(SurfaceNew(8, 8), a);
    // Neither the refused sizes nor the freeing added an error message; bad sizes only return -1.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SurfaceTest, MissingSurfacesReportAndDoNothing)
{
    const struct {
        const char* name;
        std::initializer_list<double> args;
        double result;
    } cases[] = {
        {"surface_get_width", {3}, -1},    {"surface_get_texture", {-1}, -1},
        {"surface_set_target", {7}, 0},    {"surface_free", {2}, 0},
        {"draw_surface", {0, 0, 0}, 0},    {"surface_getpixel", {0, 1, 1}, 0},
        {"surface_copy", {0, 0, 0, 1}, 0}, {"draw_surface_stretched", {4, 0, 0, 5, 5}, 0},
    };
    // Each call on a missing surface adds exactly one message and returns the listed result: -1
    // for the size and texture queries, 0 for everything else.
    for (auto& c : cases) {
        Errors().clear();
        EXPECT_EQ(Call(c.name, c.args).real, c.result) << c.name;
        ASSERT_EQ(Errors().size(), 1u) << c.name;
        EXPECT_EQ(Errors()[0], "Trying to use non-existing surface.") << c.name;
    }
    // Copying checks both ends.
    const int32_t s = SurfaceNew(4, 4);
    Errors().clear();
    // The destination exists but source 9 does not, which is still one error.
    Call("surface_copy", {double(s), 0, 0, 9});
    EXPECT_EQ(Errors().size(), 1u);
    // With no surface as the target there is nothing to reset, so the call gives 0.
    EXPECT_EQ(Call("surface_reset_target", {}).real, 0);  // nothing to return from
}

TEST_F(SurfaceTest, DrawingGoesToTheTargetInItsOwnCoordinates)
{
    const int32_t s = SurfaceNew(10, 8);
    ASSERT_GE(s, 0);
    EXPECT_EQ(SurfacePixel(s, 3, 3), 0x00000000u);  // a new surface is transparent black
    EXPECT_EQ(Call("surface_set_target", {double(s)}).real, 1);
    EXPECT_EQ(Call("surface_set_target", {double(s)}).real, 1);  // already the target
    // The surface keeps alpha as drawn rather than blending it, so a half-alpha clear is stored as
    // 0x8000FF00.
    Call("draw_clear_alpha", {0x00FF00, 0.5});
    Fill(0, 0, 1, 1, 0x0000FF);  // a 2 × 2 block at the surface's own origin
    EXPECT_EQ(Call("surface_reset_target", {}).real, 1);
    EXPECT_EQ(SurfaceTarget(), -1);

    EXPECT_EQ(SurfacePixel(s, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(SurfacePixel(s, 2, 2), 0x8000FF00u);
    // surface_getpixel drops alpha and answers in 0xBBGGRR, so red reads 255.
    EXPECT_EQ(Call("surface_getpixel", {double(s), 0, 0}).real, 255);
    EXPECT_EQ(Call("surface_getpixel", {double(s), 9, 7}).real, 0x00FF00);
    EXPECT_EQ(Call("surface_getpixel", {double(s), 10, 0}).real, 0);  // outside
    EXPECT_EQ(Pixel(1, 1), kBlack);                                   // the screen was not touched

    // Drawn on the screen, padding and all: exactly its own 10 × 8 pixels.
    Call("draw_surface", {double(s), 20, 10});
    EXPECT_EQ(Pixel(20, 10), kRed);
    // Drawn onto the black screen, the half-alpha green blends to about 0x80 green.
    ExpectNear(Pixel(29, 17), 0xFF008000, 1, "half green over black");
    EXPECT_EQ(Pixel(30, 10), kBlack);
    EXPECT_EQ(Pixel(20, 18), kBlack);
    // Stretched to 20 × 16; with a width of 0 nothing.
    Call("draw_surface_stretched", {double(s), 40, 20, 20, 16});
    EXPECT_EQ(Pixel(43, 23), kRed);
    // At double size, screen (43, 23) samples surface (1, 1), which is red, and (44, 24) samples
    // (2, 2), which is the blended green.
    EXPECT_EQ(Pixel(44, 24), 0xFF008000);
    DrawClear(kBlack);
    Call("draw_surface_stretched", {double(s), 40, 20, 0, 16});
    EXPECT_EQ(Pixel(40, 20), kBlack);
}

TEST_F(SurfaceTest, SwitchingAndFreeingTargetsReturnsToTheScreen)
{
    const int32_t a = SurfaceNew(8, 8), b = SurfaceNew(8, 8);
    ASSERT_TRUE(SurfaceTargetSet(a));
    // No reset is needed between targets.
    ASSERT_TRUE(SurfaceTargetSet(b));  // straight from one surface to another
    Fill(0, 0, 7, 7, 0x00FF00);
    EXPECT_EQ(SurfacePixel(a, 2, 2), 0u);
    // Deleting the surface that is the current target sends drawing back to the screen.
    SurfaceDelete(b);  // the current target
    EXPECT_EQ(SurfaceTarget(), -1);
    Fill(0, 0, 3, 3, 0x0000FF);
    EXPECT_EQ(Pixel(2, 2), kRed);
    // The reset reports false because no surface is the target any more.
    EXPECT_FALSE(SurfaceTargetReset());
    // After a device reset every surface is gone.
    ASSERT_TRUE(SurfaceTargetSet(a));
    // Deleting every surface also clears the target.
    SurfaceDeleteAll();
    EXPECT_FALSE(SurfaceExists(a));
    EXPECT_EQ(SurfaceTarget(), -1);
}

TEST_F(SurfaceTest, CopiesAreClippedAgainstBothSurfaces)
{
    const int32_t src = SurfaceNew(8, 8), dest = SurfaceNew(8, 8);
    ASSERT_TRUE(SurfaceTargetSet(src));
    Fill(0, 0, 3, 3, 0x0000FF);
    Fill(4, 4, 7, 7, 0x00FF00);
    SurfaceTargetReset();
    // Destination x -2: the source start moves right by 2.
    Call("surface_copy_part", {double(dest), -2, 0, double(src), 0, 0, 8, 8});
    EXPECT_EQ(SurfacePixel(dest, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(SurfacePixel(dest, 1, 0), 0xFFFF0000u);
    EXPECT_EQ(SurfacePixel(dest, 2, 4), 0xFF00FF00u);
    EXPECT_EQ(SurfacePixel(dest, 7, 7), 0u);
    // Source x -3: the destination moves right by 3, the size shrinks.
    Call("surface_copy_part", {double(dest), 0, 0, double(src), -3, 0, 5, 1});
    EXPECT_EQ(SurfacePixel(dest, 2, 0), 0u);  // left as the first copy made it
    EXPECT_EQ(SurfacePixel(dest, 3, 0), 0xFFFF0000u);
    EXPECT_EQ(SurfacePixel(dest, 4, 0), 0xFFFF0000u);
    // Within one surface, overlapping.
    Call("surface_copy", {double(src), 2, 2, double(src)});
    EXPECT_EQ(SurfacePixel(src, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(SurfacePixel(src, 7, 7), 0xFF00FF00u);
    EXPECT_EQ(SurfacePixel(src, 1, 1), 0xFFFF0000u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SurfaceTest, SavedAsPngWithAlphaOrAsBitmap)
{
    const int32_t s = SurfaceNew(4, 3);
    ASSERT_TRUE(SurfaceTargetSet(s));
    DrawClear(DeviceColour(0x0000FF, 0.5));
    SurfaceTargetReset();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvana_surface_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string png = (folder / "shot.PNG").string(), bmp = (folder / "shot.bmp").string();
    ASSERT_TRUE(SaveSurface(s, png, 0, 0, 4, 3));
    // The requested 10 × 10 region starting at (1, 1) is clipped to the 4 × 3 surface, leaving 3 ×
    // 2.
    ASSERT_TRUE(SaveSurface(s, bmp, 1, 1, 10, 10));  // cut to the surface: 3 × 2
    TBitmap32 from_png, from_bmp;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(from_png.LoadFromFile(png));
    ASSERT_TRUE(from_bmp.LoadFromFile(bmp));
    EXPECT_EQ(from_png.Width(), 4);
    EXPECT_EQ(from_png.GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    // Half alpha is 127 or 128 depending on rounding.
    EXPECT_NEAR(int(from_png.GetPixel(0, 0) >> 24), 128, 1);
    EXPECT_EQ(from_bmp.Width(), 3);
    EXPECT_EQ(from_bmp.Height(), 2);
    // An empty file name fails and adds one message.
    EXPECT_FALSE(SaveSurface(s, "", 0, 0, 4, 3));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Trying to save surface to empty image file name.");
    std::filesystem::remove_all(folder);
}
