#include "graphics/Draw_Colour.h"
#include "graphics/Draw_Shapes.h"
#include "test_draw_fixture.h"

using namespace draw_test;

namespace {

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class DrawShapes : public DrawTest {
  protected:
    // Pixels of one colour along a row, from x0 up to (not including) x1.
    static int32_t Span(int32_t y, int32_t x0, int32_t x1, uint32_t colour)
    {
        int32_t n = 0;
        for (int32_t x = x0; x < x1 && Pixel(x, y) == colour; ++x) ++n;
        return n;
    }
};

}  // namespace

TEST(DrawState, DeviceColoursSwapRedAndBlueAndLimitTheAlpha)
{
    const struct {
        int32_t colour;
        double alpha;
        uint32_t want;
    } cases[] = {
        {255, 1, 0xFFFF0000},       {0xFF0000, 0.5, 0x800000FF}, {0x123456, 0, 0x00563412},
        {0x00FF00, -3, 0x0000FF00}, {0x00FF00, 7, 0xFF00FF00},   {0x7FFFFFFF, 1, 0xFFFFFFFF},
    };
    for (auto& c : cases) EXPECT_EQ(DeviceColour(c.colour, c.alpha), c.want) << c.colour << " " << c.alpha;
}

TEST(DrawState, CirclePrecisionIsAMultipleOfFourFrom4To64)
{
    for (auto [asked, got] : {std::pair{3, 4}, {65, 64}, {30, 28}, {24, 24}, {-100, 4}, {1000, 64}}) {
        DrawSetCirclePrecision(asked);
        EXPECT_EQ(g_DrawState.circle_precision, got) << asked;
        EXPECT_DOUBLE_EQ(g_DrawState.circle_cos[got], 1.0);
        EXPECT_NEAR(g_DrawState.circle_sin[got / 4], 1.0, 1e-12);
    }
    DrawResetState();
}

TEST(DrawState, HealthBarColourMixesThroughTheMiddle)
{
    // The middle of red and green is (128, 128, 0); at 75 the bar is halfway from there to green.
    EXPECT_EQ(MergeColour(255, 0x00FF00, 0.5), 128 + 128 * 256);
    EXPECT_EQ(MergeColour(128 + 128 * 256, 0x00FF00, 0.5), 64 + 192 * 256);
}

TEST_F(DrawShapes, RectangleRightAndBottomEdgesLandOnTheirPixels)
{
    const uint32_t c = DeviceColour(0xFFFFFF, 1);
    DrawRectangle(20, 20, 10, 10, c, c, c, c, false);  // corners in any order
    EXPECT_EQ(Span(15, 0, kAreaW, kBlack), 10);
    EXPECT_EQ(Span(15, 10, kAreaW, kWhite), 11);  // 10..20: the whole-number edge is moved onto pixel 20
    EXPECT_EQ(Pixel(15, 20), kWhite);
    EXPECT_EQ(Pixel(15, 21), kBlack);
    DrawClear(kBlack);
    DrawRectangle(30, 30, 39.5, 39.5, c, c, c, c, false);  // a fractional edge stays where it is
    EXPECT_EQ(Pixel(39, 35), kWhite);
    EXPECT_EQ(Pixel(40, 35), kBlack);
    DrawClear(kBlack);
    DrawRectangle(10, 10, 20, 20, c, c, c, c, true);
    EXPECT_EQ(Pixel(10, 15), kWhite);
    EXPECT_EQ(Pixel(20, 15), kWhite);
    EXPECT_EQ(Pixel(15, 20), kWhite);
    EXPECT_EQ(Pixel(15, 15), kBlack);
}

TEST_F(DrawShapes, CirclesEllipsesAndRoundedRectanglesFillOrOutline)
{
    const uint32_t c = DeviceColour(0xFFFFFF, 1);
    DrawCircle(20, 20, 10, c, c, false);
    EXPECT_EQ(Pixel(20, 20), kWhite);
    EXPECT_EQ(Pixel(28, 20), kWhite);
    EXPECT_EQ(Pixel(28, 28), kBlack);  // outside the radius along the diagonal
    DrawClear(kBlack);
    DrawCircle(20, 20, 10, c, c, true);
    EXPECT_EQ(Pixel(20, 20), kBlack);
    EXPECT_EQ(Pixel(30, 20), kWhite);
    DrawClear(kBlack);
    // Centre colour to rim colour.
    DrawEllipse(10, 10, 50, 30, DeviceColour(0x0000FF, 1), DeviceColour(0x000000, 1), false);
    ExpectNear(Pixel(30, 20), kRed, 12, "centre");
    EXPECT_LT(Pixel(48, 20) >> 16 & 0xFF, 40u);
    DrawClear(kBlack);
    // The rounded corner leaves the very corner pixel empty; the edges are full.
    DrawRoundRect(10, 10, 40, 30, c, c, false);
    EXPECT_EQ(Pixel(10, 10), kBlack);
    EXPECT_EQ(Pixel(25, 10), kWhite);
    EXPECT_EQ(Pixel(10, 20), kWhite);
    EXPECT_EQ(Pixel(25, 20), kWhite);
    DrawClear(kBlack);
    DrawRoundRect(10, 10, 40, 30, c, c, true);
    EXPECT_EQ(Pixel(25, 20), kBlack);
    EXPECT_EQ(Pixel(25, 10), kWhite);
}

TEST_F(DrawShapes, WideLinesArrowsAndDegenerateGeometry)
{
    const uint32_t c = DeviceColour(0xFFFFFF, 1);
    DrawLineWidth(10, 20, 40, 20, 4, c, c);
    EXPECT_EQ(Pixel(25, 19), kWhite);
    EXPECT_EQ(Pixel(25, 21), kWhite);
    EXPECT_EQ(Pixel(25, 23), kBlack);
    DrawClear(kBlack);
    DrawArrow(10, 20, 40, 20, 12, c);
    EXPECT_EQ(Pixel(20, 20), kWhite);  // the shaft
    EXPECT_EQ(Pixel(33, 22), kWhite);  // the head is wider than the shaft
    EXPECT_EQ(Pixel(20, 22), kBlack);
    DrawClear(kBlack);
    DrawLineWidth(10, 10, 10, 10, 8, c, c);
    DrawArrow(10, 10, 10, 10, 8, c);
    EXPECT_EQ(Pixel(10, 10), kBlack);
}

TEST_F(DrawShapes, ButtonsAndHealthBars)
{
    DrawSetColour(0x0000FF);
    Call("draw_button", {10, 10, 40, 30, 1});
    EXPECT_EQ(Pixel(10, 10), kWhite);
    EXPECT_EQ(Pixel(39, 29), 0xFF808080);
    EXPECT_EQ(Pixel(25, 20), kRed);
    Call("draw_button", {10, 10, 40, 30, 0});
    EXPECT_EQ(Pixel(10, 10), 0xFF808080);
    DrawClear(kBlack);
    // Amount 75 of red to green, growing right, with a back and a border.
    Call("draw_healthbar", {0, 0, 40, 10, 75, 0xFF0000, 255, 0x00FF00, 0, 1, 1});
    EXPECT_EQ(Pixel(15, 5), 0xFF40C000);
    EXPECT_EQ(Pixel(35, 5), 0xFF0000FF);  // the blue back beyond 75 %
    EXPECT_EQ(Pixel(0, 5), kBlack);       // the border
    DrawClear(kBlack);
    // Direction 3 grows upwards from the bottom; amounts are limited to 0..100.
    Call("draw_healthbar", {0, 0, 10, 40, 150, 0, 255, 0x00FF00, 3, 0, 0});
    EXPECT_EQ(Pixel(5, 1), 0xFF00FF00);
}

TEST_F(DrawShapes, BlendModes)
{
    const struct {
        const char* name;
        int32_t mode;
        uint32_t background;
        int32_t colour;
        double alpha;
        uint32_t want;
    } cases[] = {
        {"normal", 0, 0xFFFFFFFF, 0x0000FF, 0.5, 0xFFFF7F7F},
        {"unknown mode is normal", 7, 0xFFFFFFFF, 0x0000FF, 0.5, 0xFFFF7F7F},
        {"add", 1, 0xFF404040, 0x002040, 0.5, 0xFF605040},
        {"max", 2, 0xFF808080, 0x0000FF, 1, 0xFFFF8080},
        {"subtract", 3, 0xFF808080, 0x0080FF, 1, 0xFF004080},
    };
    for (auto& c : cases) {
        Call("draw_set_blend_mode", {0});
        DrawClear(c.background);
        Call("draw_set_blend_mode", {double(c.mode)});
        Call("draw_set_color", {double(c.colour)});
        Call("draw_set_alpha", {c.alpha});
        Call("draw_rectangle", {0, 0, 4, 4, 0});
        ExpectNear(Pixel(1, 1), c.want, 1, c.name);
    }
    // The extended form takes the factors as given: one, zero replaces.
    Call("draw_set_blend_mode_ext", {2, 1});
    Call("draw_set_alpha", {0});
    Call("draw_set_color", {0x563412});
    Call("draw_rectangle", {0, 0, 4, 4, 0});
    EXPECT_EQ(Pixel(1, 1), 0xFF123456);
}

TEST_F(DrawShapes, DepthTestingHidesWhatLiesBehind)
{
    // The screen gets its depth buffer only when depth testing is first turned on.
    auto square = [](float z, uint32_t colour) {
        const RVertex v[4] = {{0, 0, z, colour, 0, 0},
                              {8, 0, z, colour, 0, 0},
                              {8, 8, z, colour, 0, 0},
                              {0, 8, z, colour, 0, 0}};
        dev().BindTexture(0);
        dev().DrawPrimitive(EPrimitive::TriangleFan, 2, v);
    };
    dev().SetDepthTest(true);
    dev().Clear(0xFF000000, true, true);
    square(-8000, 0xFFFF0000);
    square(8000, 0xFF0000FF);
    EXPECT_EQ(Pixel(4, 4), kRed);
    dev().SetDepthTest(false);
    square(8000, 0xFF0000FF);
    EXPECT_EQ(Pixel(4, 4), kBlue);
}

TEST_F(DrawShapes, TheScreenStaysOpaqueForDestinationAlpha)
{
    // A translucent rectangle must not leave a translucent screen behind: with
    // (destination alpha, zero) white comes out white only where the screen is opaque.
    DrawClear(0xFF000000);
    Call("draw_set_color", {0xFF0000});
    Call("draw_set_alpha", {0.5});
    Call("draw_rectangle", {0, 0, 8, 8, 0});
    Call("draw_set_blend_mode_ext", {7, 1});
    Call("draw_set_alpha", {1});
    Call("draw_set_color", {0xFFFFFF});
    Call("draw_rectangle", {0, 0, 8, 8, 0});
    EXPECT_EQ(Pixel(2, 2), kWhite);
}

TEST_F(DrawShapes, ColourFormsUseTheCurrentAlphaAndPerCornerColours)
{
    Call("draw_set_alpha", {0.5});
    Call("draw_set_color", {0x00FF00});
    Call("draw_point", {3, 3});
    ExpectNear(Pixel(3, 3), 0xFF008000, 1, "point with current colour and alpha");
    Call("draw_point_color", {5, 3, 0x0000FF});
    ExpectNear(Pixel(5, 3), 0xFF800000, 1, "point with its colour and the current alpha");
    Call("draw_set_alpha", {1});
    Call("draw_line_color", {10, 10, 50, 10, 0x0000FF, 0xFF0000});
    EXPECT_GT(Pixel(11, 10) >> 16 & 0xFF, 0xE0u);  // red at the first point
    EXPECT_GT(Pixel(49, 10) & 0xFF, 0xE0u);        // blue at the second
    Call("draw_triangle_color", {10, 20, 40, 20, 10, 40, 0x0000FF, 0x0000FF, 0x0000FF, 0});
    EXPECT_EQ(Pixel(12, 22), kRed);
    EXPECT_EQ(Pixel(38, 38), kBlack);
}

TEST_F(DrawShapes, ClearingKeepsTheViewport)
{
    Call("draw_clear", {0x0000FF});
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(kAreaW - 1, kAreaH - 1), kRed);
    // A port smaller than the area clears only itself.
    dev().SetViewport(10, 12, 8, 6);
    Call("draw_clear", {0xFF0000});
    EXPECT_EQ(Pixel(10, 12), kBlue);
    EXPECT_EQ(Pixel(17, 17), kBlue);
    EXPECT_EQ(Pixel(9, 12), kRed);
    EXPECT_EQ(Pixel(18, 17), kRed);
    EXPECT_EQ(Pixel(10, 18), kRed);
    dev().SetViewport(0, 0, kAreaW, kAreaH);
}

TEST_F(DrawShapes, PrimitiveBuilderDrawsWholePrimitivesOnly)
{
    // Kind 4 with 7 vertices: two triangles, the seventh vertex is left over.
    Call("draw_primitive_begin", {4});
    Call("draw_set_color", {0xFFFFFF});
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {0, 10}, {20, 20}, {30, 20}, {20, 30}, {60, 40}})
        Call("draw_vertex", {double(x), double(y)});
    Call("draw_primitive_end", {});
    EXPECT_EQ(Pixel(2, 2), kWhite);
    EXPECT_EQ(Pixel(22, 22), kWhite);
    EXPECT_EQ(Pixel(40, 30), kBlack);
    DrawClear(kBlack);
    // A line strip through the builder with per-vertex colours; an unknown kind draws nothing.
    Call("draw_primitive_begin", {3});
    Call("draw_vertex_color", {5, 5, 0x0000FF, 1});
    Call("draw_vertex_color", {30, 5, 0x0000FF, 1});
    Call("draw_vertex_color", {30, 30, 0x0000FF, 1});
    Call("draw_primitive_end", {});
    EXPECT_EQ(Pixel(15, 5), kRed);
    EXPECT_EQ(Pixel(30, 15), kRed);
    DrawClear(kBlack);
    Call("draw_primitive_begin", {9});
    Call("draw_vertex", {0, 0});
    Call("draw_vertex", {10, 10});
    Call("draw_primitive_end", {});
    EXPECT_EQ(Pixel(5, 5), kBlack);
}

TEST_F(DrawShapes, TexturedPrimitivesUseTheCoordinatesAsGiven)
{
    const int32_t id =
        TextureFromImage(Picture(2, 2, {kRed, kRed, kWhite, kWhite}));  // a 2 × 2 texture: u, v 0..1
    Call("draw_set_color", {0xFFFFFF});
    Call("draw_primitive_begin_texture", {6, double(id)});
    Call("draw_vertex_texture", {-0.5, -0.5, 0, 0});
    Call("draw_vertex_texture", {19.5, -0.5, 1, 0});
    Call("draw_vertex_texture", {19.5, 19.5, 1, 1});
    Call("draw_vertex_texture_color", {-0.5, 19.5, 0, 1, 0xFFFFFF, 1});
    Call("draw_primitive_end", {});
    EXPECT_EQ(Pixel(5, 2), kRed);
    EXPECT_EQ(Pixel(15, 16), kWhite);
    EXPECT_EQ(Pixel(20, 5), kBlack);
    TextureFree(id);
}
