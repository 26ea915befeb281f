// Sprites and backgrounds made from a surface on a head-less device, and the
// textures of a changed or deleted sprite given back.

#include "graphics/test_draw_fixture.h"
#include "resources/Draw_Resource.h"
#include "resources/Function_Background.h"
#include "resources/Function_Sprite.h"
#include "resources/Resource_Main.h"

using namespace draw_test;

namespace {

// draw_clear takes its colour as this number; pixels read back from the cleared surface are
// expected to equal kOpaqueRed.
constexpr double kRed = 255;
constexpr uint32_t kOpaqueRed = 0xFFFF0000;

class ResourceFromSurface : public DrawTest {
  protected:
    static void SetUpTestSuite()
    {
        DrawTest::SetUpTestSuite();
        // Both families are registered only when sprite_add is not yet found, so a later suite in
        // the same process does not add the same names a second time.
        if (FindBuiltin("sprite_add") < 0) {
            RegisterSpriteFunctions();
            RegisterBackgroundFunctions();
        }
    }

    void SetUp() override
    {
        // Emptying both lists before each test makes every index a test sees depend only on its
        // own calls, which the check that the next sprite gets s + 1 relies on.
        DrawTest::SetUp();
        g_Sprites.Clear();
        g_Backgrounds.Clear();
    }

    // An 8 × 6 surface cleared to opaque red.
    static double RedSurface()
    {
        const double surface = Call("surface_create", {8, 6}).real;
        Call("surface_set_target", {surface});
        Call("draw_clear", {kRed});
        Call("surface_reset_target", {});
        return surface;
    }
};

TEST_F(ResourceFromSurface, SpriteFramesComeFromTheRectangle)
{
    const double surface = RedSurface();
    // A 4 × 6 rectangle from the top-left corner; the last two arguments become the origin (1, 2).
    const double s = Call("sprite_create_from_surface", {surface, 0, 0, 4, 6, 0, 0, 1, 2}).real;
    ASSERT_TRUE(g_Sprites.Exists(int32_t(s)));
    const CSprite& sprite = *g_Sprites.Get(int32_t(s));
    EXPECT_EQ(sprite.FrameCount(), 1);
    EXPECT_EQ(sprite.Width(), 4);
    EXPECT_EQ(sprite.Height(), 6);
    EXPECT_EQ(sprite.XOrigin(), 1);
    EXPECT_EQ(sprite.YOrigin(), 2);
    EXPECT_EQ(sprite.Frame(0).GetPixel(3, 5), kOpaqueRed);

    // A wider capture is added as a frame of the sprite's size.
    Call("sprite_add_from_surface", {s, surface, 0, 0, 8, 6, 0, 0});
    ASSERT_EQ(sprite.FrameCount(), 2);
    EXPECT_EQ(sprite.Frame(1).Width(), 4);
    EXPECT_EQ(sprite.Frame(1).GetPixel(0, 0), kOpaqueRed);

    // A surface that does not exist still leaves an empty sprite behind.
    const double empty = Call("sprite_create_from_surface", {99, 0, 0, 4, 4, 0, 0, 0, 0}).real;
    EXPECT_EQ(empty, s + 1);
    EXPECT_EQ(g_Sprites.Get(int32_t(empty))->FrameCount(), 0);

    // Asked for 10 × 10 from (2, 1) on an 8 × 6 surface, the background is cut to what lies on it:
    // 8 − 2 = 6 wide and 6 − 1 = 5 high.
    const double b = Call("background_create_from_surface", {surface, 2, 1, 10, 10, 0, 0}).real;
    ASSERT_TRUE(g_Backgrounds.Exists(int32_t(b)));
    EXPECT_EQ(g_Backgrounds.Get(int32_t(b))->Width(), 6);
    EXPECT_EQ(g_Backgrounds.Get(int32_t(b))->Height(), 5);
}

TEST_F(ResourceFromSurface, ChangedAndDeletedSpritesGiveTheirTexturesBack)
{
    const double surface = RedSurface();
    const double s = Call("sprite_create_from_surface", {surface, 0, 0, 4, 6, 0, 0, 0, 0}).real;
    // A non-negative number means frame 0 has a texture on the device.
    const int32_t before = SpriteTexture(int32_t(s), 0);
    ASSERT_GE(before, 0);
    // Adding a frame gives the texture of the old frame back, so its number no longer exists.
    Call("sprite_add_from_surface", {s, surface, 0, 0, 4, 6, 0, 0});
    EXPECT_FALSE(TextureExists(before));

    const int32_t after = SpriteTexture(int32_t(s), 1);
    ASSERT_GE(after, 0);
    Call("sprite_delete", {s});
    EXPECT_FALSE(TextureExists(after));

    // A 4 × 4 background in the same red, to see that deleting a background also gives back its
    // texture.
    const double b = Call("background_create_color", {4, 4, kRed}).real;
    const int32_t texture = BackgroundTexture(int32_t(b));
    ASSERT_GE(texture, 0);
    Call("background_delete", {b});
    EXPECT_FALSE(TextureExists(texture));
}

}  // namespace
