#include <cmath>
#include <numbers>

#include "graphics/Texture_Draw.h"
#include "test_draw_fixture.h"

using namespace draw_test;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

class TextureTest : public DrawTest {
  protected:
    void TearDown() override
    {
        TextureTableClear();
        DrawTest::TearDown();
    }

    void ExpectPixels(std::initializer_list<std::tuple<int32_t, int32_t, uint32_t>> cases, const char* what)
    {
        for (auto [x, y, want] : cases) EXPECT_EQ(Pixel(x, y), want) << what << " at " << x << "," << y;
    }
};

}  // namespace

TEST_F(TextureTest, SizesArePaddedToPowersOfTwoAndScalesGiveTheFilledFraction)
{
    const struct {
        int32_t w, h, tex_w, tex_h;
    } cases[] = {{33, 17, 64, 32}, {32, 16, 32, 16}, {1, 1, 1, 1}, {5, 100, 8, 128}};
    for (auto& c : cases) {
        const int32_t id = TextureFromImage(TBitmap32(c.w, c.h));
        ASSERT_GE(id, 0) << c.w << "x" << c.h;
        EXPECT_EQ(TextureTexWidth(id), c.tex_w);
        EXPECT_EQ(TextureTexHeight(id), c.tex_h);
        EXPECT_DOUBLE_EQ(TextureUScale(id), double(c.w) / c.tex_w);
        EXPECT_DOUBLE_EQ(TextureVScale(id), double(c.h) / c.tex_h);
        EXPECT_DOUBLE_EQ(Call("texture_get_width", {double(id)}).real, double(c.w) / c.tex_w);
        EXPECT_DOUBLE_EQ(Call("texture_get_height", {double(id)}).real, double(c.h) / c.tex_h);
        TextureFree(id);
    }
}

TEST_F(TextureTest, TableReusesFreedSlotsAndRefusesImpossibleSizes)
{
    const int32_t a = TextureCreate(4, 4, false), b = TextureCreate(4, 4, false);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    TextureFree(a);
    EXPECT_FALSE(TextureExists(a));
    EXPECT_EQ(Call("texture_exists", {double(a)}).real, 0);
    EXPECT_EQ(Call("texture_exists", {double(b)}).real, 1);
    EXPECT_EQ(TextureCreate(8, 8, false), a);

    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-3, 5}, {100000, 4}, {4, 100000}, {16000, 16000}})
        EXPECT_EQ(TextureCreate(w, h, false), -1) << w << "x" << h;
    EXPECT_EQ(TextureFromImage(TBitmap32()), -1);
    // A texture that does not exist fills nothing, scales by 1 and draws nothing.
    EXPECT_FALSE(TextureFill(99, nullptr));
    EXPECT_DOUBLE_EQ(TextureUScale(99), 1.0);
    EXPECT_DOUBLE_EQ(TextureVScale(-1), 1.0);
    TextureDraw(99, 0, 0);
    TextureDraw(-1, 0, 0);
    EXPECT_EQ(Pixel(0, 0), kBlack);
}

TEST_F(TextureTest, PaddingRepeatsTheLastColumnAndRow)
{
    // A 3 × 3 picture in a 4 × 4 texture: drawn over the whole texture without
    // filtering, the fourth column and row show the border copies.
    const int32_t id = TextureFromImage(Picture(3, 3,
                                                {kRed, kRed, kGreen,  //
                                                 kRed, kRed, kGreen,  //
                                                 kBlue, kBlue, kWhite}));
    ASSERT_GE(id, 0);
    const RVertex quad[4] = {{-0.5f, -0.5f, 0, kWhite, 0, 0},
                             {3.5f, -0.5f, 0, kWhite, 1, 0},
                             {3.5f, 3.5f, 0, kWhite, 1, 1},
                             {-0.5f, 3.5f, 0, kWhite, 0, 1}};
    DrawTexturedVertices(id, EPrimitive::TriangleFan, 2, quad);
    ExpectPixels(
        {{2, 0, kGreen}, {3, 0, kGreen}, {3, 1, kGreen}, {0, 3, kBlue}, {1, 3, kBlue}, {3, 3, kWhite}},
        "border");
}

TEST_F(TextureTest, PlainDrawingPutsEveryTexelOnItsPixel)
{
    const int32_t id = TextureFromImage(Picture(2, 2, {kRed, kGreen, kBlue, kWhite}));
    ASSERT_GE(id, 0);
    DrawSetColour(0x00FF00);  // the current colour does not tint plain drawing
    DrawSetAlpha(0.2);
    TextureDraw(id, 5, 7);
    ExpectPixels({{5, 7, kRed},
                  {6, 7, kGreen},
                  {5, 8, kBlue},
                  {6, 8, kWhite},
                  {4, 7, kBlack},
                  {7, 8, kBlack},
                  {5, 9, kBlack}},
                 "plain");
}

TEST_F(TextureTest, ExtendedDrawingScalesAboutTheOriginTintsAndTurns)
{
    const int32_t id = TextureFromImage(Picture(2, 1, {kWhite, kGreen}));
    ASSERT_GE(id, 0);
    // Scale 2 about origin (1, 0): texel 0 covers x 8..9, texel 1 x 10..11; tinted
    // with the colour 0x0000FF (red) at full alpha.
    TextureDrawExt(id, 0x0000FF, 1, 0, 10, 20, 2, 2, 1, 0);
    ExpectPixels({{8, 20, kRed}, {9, 21, kRed}, {10, 20, kBlack}, {7, 20, kBlack}, {8, 22, kBlack}},
                 "scaled");
    // Half alpha over black halves the colour.
    TextureDrawExt(id, 0xFFFFFF, 0.5, 0, 30, 30, 1, 1, 0, 0);
    ExpectNear(Pixel(30, 30), 0xFF808080, 1, "half alpha");
    // A quarter turn counter-clockwise puts the second texel above the first.
    TextureDrawExt(id, 0xFFFFFF, 1, std::numbers::pi / 2, 40, 10, 1, 1, 0, 0);
    ExpectPixels({{40, 10, kWhite}, {40, 9, kGreen}, {41, 10, kBlack}}, "turned");
}

TEST_F(TextureTest, PartAndGeneralDrawingTakeTheirRectangle)
{
    const int32_t id = TextureFromImage(Picture(4, 1, {kRed, kRed, kGreen, kBlue}));
    ASSERT_GE(id, 0);
    TextureDrawPartExt(id, 0xFFFFFF, 1, 0, 2, 0, 2, 1, 0, 0, 1, 1);
    ExpectPixels({{0, 0, kGreen}, {1, 0, kBlue}, {2, 0, kBlack}}, "part");
    // One colour per corner: a white picture takes the corner colours.
    const int32_t white = TextureFromImage(Picture(2, 2, {kWhite, kWhite, kWhite, kWhite}));
    TextureDrawGeneral(white, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1, 0, 0, 0, 2, 2, 20, 20, 10, 10);
    ExpectNear(Pixel(20, 20), kRed, 40, "top-left corner");
    ExpectNear(Pixel(39, 20), kGreen, 40, "top-right corner");
    ExpectNear(Pixel(39, 39), kBlue, 40, "bottom-right corner");
}

TEST_F(TextureTest, TiledDrawingStartsLeftOfTheRegionAndRepeatsOnlyWhereAsked)
{
    const int32_t id = TextureFromImage(Picture(2, 2, {kRed, kGreen, kBlue, kWhite}));
    ASSERT_GE(id, 0);
    // Across only: columns at -1, 1, 3, ... (x = 5 mod 2 is 1, one tile further
    // left); the one row stays at y = 3.
    TextureDrawTiled(id, true, false, 1, 0xFFFFFF, 0, 0, kAreaW, kAreaH, 5, 3, 1, 1, 0, 0);
    ExpectPixels({{0, 3, kGreen}, {1, 3, kRed}, {kAreaW - 1, 4, kBlue}, {0, 5, kBlack}, {0, 2, kBlack}},
                 "across");
    DrawClear(kBlack);
    // Both ways over a region that starts far right: tiles still meet it.
    TextureDrawTiled(id, true, true, 1, 0xFFFFFF, 30, 20, 10, 10, 0, 0, 1, 1, 0, 0);
    ExpectPixels({{30, 20, kRed}, {39, 29, kWhite}, {kAreaW - 1, kAreaH - 1, kBlack}}, "region");
    // Scaled tiles smaller than a pixel draw nothing.
    DrawClear(kBlack);
    TextureDrawTiled(id, true, true, 1, 0xFFFFFF, 0, 0, kAreaW, kAreaH, 0, 0, 0.2, 0.2, 0, 0);
    EXPECT_EQ(Pixel(0, 0), kBlack);
}

TEST_F(TextureTest, AlphaSheetsAreWhiteWithTheirAlpha)
{
    const uint8_t alpha[] = {255, 0, 128, 255};
    const int32_t id = TextureFromAlpha(2, 2, alpha);
    ASSERT_GE(id, 0);
    DrawClear(0xFF000000);
    TextureDraw(id, 0, 0);
    EXPECT_EQ(Pixel(0, 0), kWhite);
    EXPECT_EQ(Pixel(1, 0), kBlack);
    ExpectNear(Pixel(0, 1), 0xFF808080, 1, "half alpha");
}
