/*
 * Draws sprites, backgrounds and paths through the script built-ins and reads the pixels back, on
 * top of DrawTest. SetUp fills sprite 0 with three coloured 2 × 2 frames and its origin at (1, 1),
 * sprite 1 with no frames, and background 0 with four colours. It also sets a room of 20 × 20.
 * TearDown clears the room size query, the lists and the texture table, so each test starts from
 * the same state.
 */
#include <memory>

#include "graphics/test_draw_fixture.h"
#include "resources/Draw_Resource.h"
#include "resources/Function_Draw_Resource.h"
#include "resources/Function_Path.h"
#include "resources/Resource_Main.h"
#include "script/Code_Instance.h"

using namespace draw_test;

namespace {

constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Sprite 0: three 2 × 2 frames, red, green and blue, origin (1, 1). Sprite 1:
// no frames. Background 0: 2 × 2 with four colours.
class DrawResourceTest : public DrawTest {
  protected:
    static void SetUpTestSuite()
    {
        DrawTest::SetUpTestSuite();
        // Registration is guarded by a lookup, so running the suite set-up again does not register
        // the built-ins twice.
        if (FindBuiltin("draw_sprite") < 0) RegisterDrawResourceFunctions();
        if (FindBuiltin("draw_path") < 0) RegisterPathFunctions();
    }

    void SetUp() override
    {
        DrawTest::SetUp();
        g_Sprites.Clear();
        g_Backgrounds.Clear();
        auto sprite = std::make_unique<CSprite>();
        std::vector<TBitmap32> frames;
        for (uint32_t c : {kRed, kGreen, kBlue}) frames.push_back(Picture(2, 2, {c, c, c, c}));
        sprite->SetFrames(std::move(frames));
        sprite->SetOrigin(1, 1);
        g_Sprites.Set(0, std::move(sprite), "spr_blocks");
        g_Sprites.Set(1, std::make_unique<CSprite>(), "spr_empty");
        auto background = std::make_unique<CBackground>();
        background->SetFromBitmap(Picture(2, 2, {kRed, kGreen, kBlue, kWhite}), false, false);
        g_Backgrounds.Set(0, std::move(background), "back");
        // The room size matters only to tiled drawing, which stops at the room's edges.
        SetRoomSizeQuery([](int32_t& w, int32_t& h) { w = h = 20; });
    }

    void TearDown() override
    {
        SetRoomSizeQuery(nullptr);
        g_Sprites.Clear();
        g_Backgrounds.Clear();
        TextureTableClear();
        DrawTest::TearDown();
    }
};

}  // namespace

TEST_F(DrawResourceTest, TexturesAreMadeOnceAndSubimagesWrapAround)
{
    CSprite& sprite = *g_Sprites.Get(0);
    // A sprite has no texture, -1, until the textures are made.
    EXPECT_EQ(sprite.Textures()[0], -1);
    ASSERT_TRUE(EnsureAllResourceTextures());
    const std::vector<int32_t> made = sprite.Textures();
    for (int32_t t : made) EXPECT_TRUE(TextureExists(t));
    EXPECT_TRUE(TextureExists(g_Backgrounds.Get(0)->Texture()));
    EXPECT_TRUE(EnsureSpriteTextures(sprite));
    EXPECT_EQ(sprite.Textures(), made);  // nothing made twice

    const struct {
        int32_t subimage, frame;
    } cases[] = {{0, 0}, {2, 2}, {3, 0}, {7, 1}, {-1, 2}, {-4, 2}};
    for (auto& c : cases) EXPECT_EQ(SpriteTexture(0, c.subimage), made[size_t(c.frame)]) << c.subimage;
    EXPECT_EQ(SpriteTexture(1, 0), -1);
    // Both a sprite without frames and a sprite that does not exist give -1.
    EXPECT_EQ(SpriteTexture(5, 0), -1);

    // Frames changed at run time get their textures on first use.
    sprite.AddFrame(Picture(2, 2, {kWhite, kWhite, kWhite, kWhite}), false, false);
    EXPECT_EQ(sprite.Textures()[3], -1);
    EXPECT_TRUE(TextureExists(SpriteTexture(0, 3)));
}

TEST_F(DrawResourceTest, SpritesDrawAtTheirOriginAndNegativeSubimagesFollowTheInstance)
{
    // Subimage 1 is green. With the origin at (1, 1), the 2 × 2 frame covers (9,9) to (10,10), so
    // (11,10) stays black.
    Call("draw_sprite", {0, 1, 10, 10});
    EXPECT_EQ(Pixel(9, 9), kGreen);
    EXPECT_EQ(Pixel(10, 10), kGreen);
    EXPECT_EQ(Pixel(11, 10), kBlack);

    CInstance self;
    self.image_index = 2.7;
    Call("draw_sprite", {0, -1, 20, 20}, &self);
    EXPECT_EQ(Pixel(20, 20), kBlue);  // image 2.7 draws subimage 2
    // 3e12 is a multiple of 3, so adding 1 lands on frame 1.
    self.image_index = 3e12 + 1;      // far beyond the integers: still frame 1
    Call("draw_sprite", {0, -1, 20, 40}, &self);
    EXPECT_EQ(Pixel(20, 40), kGreen);
    // The stretched form takes the positive remainder instead: -2 is subimage 1.
    self.image_index = 0;
    Call("draw_sprite_stretched", {0, -2, 30, 30, 4, 4}, &self);
    EXPECT_EQ(Pixel(30, 30), kGreen);
    EXPECT_EQ(Pixel(33, 33), kGreen);
    EXPECT_EQ(Pixel(34, 34), kBlack);
    // Scaled about the origin, and tinted: red × half red.
    Call("draw_sprite_ext", {0, 2, 40, 30, 2, 2, 0, 0xFFFFFF, 1});
    EXPECT_EQ(Pixel(38, 28), kBlue);
    EXPECT_EQ(Pixel(41, 31), kBlue);
    EXPECT_EQ(Pixel(42, 32), kBlack);
    Call("draw_sprite_ext", {0, 0, 50, 10, 1, 1, 0, 0x000080, 1});
    // Red 0xFF times a tint of 0x80 gives 0x80 in red.
    EXPECT_EQ(Pixel(49, 9), 0xFF800000);
    // A sprite without frames draws nothing and says nothing.
    Call("draw_sprite", {1, 0, 50, 40});
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DrawResourceTest, MissingResourcesReportTheirMessage)
{
    const struct {
        const char* name;
        std::initializer_list<double> args;
        const char* message;
    } cases[] = {
        {"draw_sprite", {5, 0, 0, 0}, "Trying to draw non-existing sprite."},
        {"draw_sprite_tiled_ext", {-1, 0, 0, 0, 1, 1, 0, 1}, "Trying to draw non-existing sprite."},
        {"draw_background", {3, 0, 0}, "Trying to draw non-existing background."},
        {"draw_background_general",
         {9, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1},
         "Trying to draw non-existing background."},
        {"sprite_get_texture", {8, 0}, "Trying to get texture from non-existing sprite."},
        {"background_get_texture", {8}, "Trying to get texture from non-existing background."},
    };
    // Every case returns 0 and reports exactly one message, and nothing is drawn at (0, 0).
    for (auto& c : cases) {
        Errors().clear();
        EXPECT_EQ(Call(c.name, c.args).real, 0) << c.name;
        ASSERT_EQ(Errors().size(), 1u) << c.name;
        EXPECT_EQ(Errors()[0], c.message);
    }
    EXPECT_EQ(Pixel(0, 0), kBlack);
    EXPECT_EQ(Call("sprite_get_texture", {1, 0}).real, -1);  // no subimages: -1, no message
    EXPECT_TRUE(TextureExists(int32_t(Call("background_get_texture", {0}).real)));
}

TEST_F(DrawResourceTest, BackgroundsDrawWholePartOrTiledOverTheRoom)
{
    Call("draw_background", {0, 4, 4});
    EXPECT_EQ(Pixel(4, 4), kRed);
    EXPECT_EQ(Pixel(5, 5), kWhite);
    DrawClear(kBlack);
    // This takes column 1, rows 0 to 1 (green over white), and scales it 3 wide at (10, 10). It
    // covers x 10 to 12 and y 10 to 11, so (13, 10) stays black.
    Call("draw_background_part_ext", {0, 1, 0, 1, 2, 10, 10, 3, 1, 0xFFFFFF, 1});
    EXPECT_EQ(Pixel(10, 10), kGreen);
    EXPECT_EQ(Pixel(12, 11), kWhite);
    EXPECT_EQ(Pixel(13, 10), kBlack);
    DrawClear(kBlack);
    // The room is 20 × 20 here: tiles from (1, 1) cover it and stop there.
    Call("draw_background_tiled", {0, 1, 1});
    // Tiling also runs left and up from (1, 1): (0, 0) is the white corner of the tile at (-1,
    // -1).
    EXPECT_EQ(Pixel(0, 0), kWhite);
    EXPECT_EQ(Pixel(1, 1), kRed);
    EXPECT_EQ(Pixel(19, 19), kRed);  // the last tile starts inside the room
    EXPECT_EQ(Pixel(20, 20), kWhite);
    EXPECT_EQ(Pixel(22, 5), kBlack);
    DrawClear(kBlack);
    // A tint of 0x0000FF is red in the 0x00BBGGRR order. Red stays red, green times red turns
    // black, and the white corner turns red.
    Call("draw_background_stretched_ext", {0, 30, 30, 4, 4, 0x0000FF, 1});
    EXPECT_EQ(Pixel(30, 30), kRed);
    EXPECT_EQ(Pixel(33, 30), kBlack);  // green × red tint
    EXPECT_EQ(Pixel(33, 33), kRed);
}

TEST_F(DrawResourceTest, PathsAreDrawnWhereTheyAreOrMovedToAStart)
{
    auto path = std::make_unique<CPath>();
    path->AddPoint(0, 0, 100);
    path->AddPoint(40, 0, 100);
    g_Paths.Set(0, std::move(path), "path");
    auto tiny = std::make_unique<CPath>();
    tiny->AddPoint(0, 10, 100);
    tiny->AddPoint(1, 10, 100);  // a length of 1: no points at all
    g_Paths.Set(1, std::move(tiny), "tiny");
    Call("draw_set_color", {0x0000FF});
    // With a last argument of 0, the path is moved to start at (10, 20) and runs along y = 20 to x
    // = 50. With 1 it is drawn at its own points, along y = 0.
    Call("draw_path", {0, 10, 20, 0});
    EXPECT_EQ(Pixel(30, 20), kRed);
    EXPECT_EQ(Pixel(5, 20), kBlack);
    EXPECT_EQ(Pixel(30, 0), kBlack);
    Call("draw_path", {0, 10, 20, 1});
    EXPECT_EQ(Pixel(30, 0), kRed);
    // A path too short to have points draws nothing and reports nothing.
    Call("draw_path", {1, 0, 0, 1});
    EXPECT_EQ(Pixel(0, 10), kBlack);
    EXPECT_TRUE(Errors().empty());
    Call("draw_path", {4, 0, 0, 1});
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Trying to drawn non-existing path.");
    g_Paths.Clear();
}
