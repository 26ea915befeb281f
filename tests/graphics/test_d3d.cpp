/*
 * Runs the 3D built-ins through the function registry on a small off-screen game device, and
 * checks single pixels or the world transform afterwards. The areas covered are mode switching,
 * drawing depth, world transforms and their stack, hidden surfaces, lighting, fog, shading,
 * primitives, solids, models, projection and culling. The suite registers the functions and opens
 * the device once. Each SetUp leaves 3D mode, resets render states, lights, the world matrix, the
 * transform stack, draw state and projection, and clears colour and depth, so no test relies on
 * another. Script colours are in BGR order, so 255 is red, while captured pixels read as 0xRRGGBB.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/D3D_Mode.h"
#include "graphics/D3D_Model.h"
#include "graphics/D3D_Transform.h"
#include "graphics/Display_Device.h"
#include "graphics/Draw_Main.h"
#include "graphics/Function_D3D.h"
#include "graphics/Function_Draw.h"
#include "graphics/test_call.h"
#include "script/Function_Registry.h"

namespace {

// The area size in pixels; with DrawSetProjection(0, 0, kW, kH, 0) one room unit is one pixel, so
// room coordinates double as pixel coordinates in the checks.
constexpr int32_t kW = 64, kH = 48;

// The game device (64 × 48, one pixel a unit) with the 3D and drawing
// functions; every test starts in 2D mode with a black area.
class D3DTest : public testing::Test {
  protected:
    // Clearing first means only the 3D, model and drawing built-ins are registered for this suite.
    static void SetUpTestSuite()
    {
        ClearRegistry();
        RegisterD3DFunctions();
        RegisterD3DModelFunctions();
        RegisterDrawFunctions();
        std::string error;
        // A failed open is only recorded here; each test's SetUp asserts on s_error, so every test
        // reports the reason instead of crashing on a missing device.
        if (!OpenGameDevice(true, kW, kH, kW, kH, false, &error)) s_error = error;
    }
    static void TearDownTestSuite()
    {
        // Undoes the setup in reverse order; models created by a test are destroyed before the
        // device they draw on is released.
        ModelDestroyAll();
        ReleaseGameDevice();
        ClearRegistry();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_error.empty()) << "no device: " << s_error;
        // Leaving 3D mode comes first because switching mode resets the device (see
        // StartingTwiceResetsOnce); the clears below would otherwise be undone.
        Call("d3d_end", {});
        GameDevice().SetStates(RRenderStates{});
        GameDevice().ClearLights();
        GameDevice().SetTransform(ETransform::World, MatrixIdentity());
        TransformStackClear();
        DrawResetState();
        DrawSetProjection(0, 0, kW, kH, 0);
        DrawClear(0xFF000000);
        DrawClearDepth();
    }

    static RValue Call(const char* name, std::initializer_list<double> args)
    {
        return CallWithReals(name, args);
    }

    // Reads one captured pixel with alpha masked off; if the capture yields nothing it returns a
    // value above 0xFFFFFF, which no masked pixel can equal, so the comparison fails visibly.
    static uint32_t Pixel(int32_t x, int32_t y)
    {
        RPixelImage p;
        EXPECT_TRUE(GameDevice().Capture(x, y, 1, 1, p));
        return p.pixels.empty() ? 0xDEADBEEF : p.pixels[0] & 0xFFFFFF;
    }

    // A square over the whole area facing the viewer (normal towards -z), at z.
    static void FacingSquare(double z, int32_t colour)
    {
        Call("d3d_primitive_begin", {5});
        for (double corner : {0.0, 1.0, 2.0, 3.0}) {
            // Corners 0 to 3 become (0,0), (kW,0), (0,kH) and (kW,kH); kind 5 makes n − 2
            // triangles (7 vertices give 5 in the model tests), so these four give two covering
            // the area.
            const double x = corner == 1 || corner == 3 ? kW : 0, y = corner >= 2 ? kH : 0;
            Call("d3d_vertex_normal_color", {x, y, z, 0, 0, -1, double(colour), 1});
        }
        Call("d3d_primitive_end", {});
    }

    // Empty when the device opened; otherwise holds the device's error text.
    static inline std::string s_error;
};

// Splits a 0xRRGGBB pixel into channels; the tolerance absorbs rounding in lit or fogged colours.
void ExpectChannels(uint32_t got, int r, int g, int b, int tolerance, const std::string& what)
{
    EXPECT_NEAR(int(got >> 16 & 0xFF), r, tolerance) << what;
    EXPECT_NEAR(int(got >> 8 & 0xFF), g, tolerance) << what;
    EXPECT_NEAR(int(got & 0xFF), b, tolerance) << what;
}

// Maps a point through the current world matrix, so transform tests can check state without
// drawing anything.
RVector4 WorldOf(double x, double y, double z)
{
    return TransformPoint({float(x), float(y), float(z)}, WorldTransform());
}

}  // namespace

// A start while already in 3D still returns 1 but does not reset the device, so the red clear
// survives; leaving 3D does reset it, which turns the pixel black.
TEST_F(D3DTest, StartingTwiceResetsOnce)
{
    EXPECT_EQ(Call("d3d_start", {}).real, 1);
    EXPECT_TRUE(D3DMode());
    DrawClear(0xFFFF0000);
    EXPECT_EQ(Call("d3d_start", {}).real, 1);
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u) << "a second start leaves the device alone";
    EXPECT_EQ(Call("d3d_end", {}).real, 1);
    EXPECT_FALSE(D3DMode());
    EXPECT_EQ(Pixel(5, 5), 0u) << "switching resets the device, which clears it";
}

// In 3D the depth is clamped to ±16000 (20000 becomes 16000) and other values are kept; in 2D it
// is always 0. Each case switches mode before setting the depth.
TEST_F(D3DTest, DrawingDepthFollowsTheMode)
{
    struct Case {
        bool mode3d;
        double asked, got;
    };
    const Case cases[] = {{true, 20000, 16000},
                          {true, -20000, -16000},
                          {true, 123.5, 123.5},
                          {false, 20000, 0},
                          {false, -5, 0}};
    for (const Case& c : cases) {
        Call(c.mode3d ? "d3d_start" : "d3d_end", {});
        Call("d3d_set_depth", {c.asked});
        EXPECT_EQ(g_DrawState.depth, float(c.got)) << c.asked << (c.mode3d ? " in 3D" : " in 2D");
    }
}

// Each case replaces the world matrix with set, then add applies one more step after it. Example:
// translate (5,0,0) then rotate z by 90 sends (1,0,0) to (6,0,0) and then to (0,−6,0). In the
// other order it goes to (0,−1,0) and then to (5,−1,0).
TEST_F(D3DTest, WorldTransforms)
{
    struct Case {
        const char* what;
        const char* set;
        std::initializer_list<double> set_args;
        const char* add;  // or nullptr
        std::initializer_list<double> add_args;
        // Only x, y and z are compared; w is 1 for a point.
        RVector4 x_axis;  // where (1, 0, 0) goes
    };
    const Case cases[] = {
        {"z by 90 turns +x onto -y", "d3d_transform_set_rotation_z", {90}, nullptr, {}, {0, -1, 0, 1}},
        {"axis (0,0,2) as z", "d3d_transform_set_rotation_axis", {0, 0, 2, 90}, nullptr, {}, {0, -1, 0, 1}},
        {"y by 90 turns +x onto +z", "d3d_transform_set_rotation_y", {90}, nullptr, {}, {0, 0, 1, 1}},
        {"translation after rotation",
         "d3d_transform_set_rotation_z",
         {90},
         "d3d_transform_add_translation",
         {5, 0, 0},
         {5, -1, 0, 1}},
        {"rotation after translation",
         "d3d_transform_set_translation",
         {5, 0, 0},
         "d3d_transform_add_rotation_z",
         {90},
         {0, -6, 0, 1}},
        {"scaling then x by 90",
         "d3d_transform_set_scaling",
         {2, 3, 4},
         "d3d_transform_add_rotation_x",
         {90},
         {2, 0, 0, 1}},
        {"identity", "d3d_transform_set_identity", {}, nullptr, {}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // A set replaces the whole matrix, so nothing from the previous case carries over.
        Call(c.set, c.set_args);
        if (c.add) Call(c.add, c.add_args);
        const RVector4 p = WorldOf(1, 0, 0);
        EXPECT_NEAR(p.x, c.x_axis.x, 1e-5) << c.what;
        EXPECT_NEAR(p.y, c.x_axis.y, 1e-5) << c.what;
        EXPECT_NEAR(p.z, c.x_axis.z, 1e-5) << c.what;
    }
    // About x a positive angle turns +y onto -z.
    Call("d3d_transform_set_rotation_x", {90});
    EXPECT_NEAR(WorldOf(0, 1, 0).z, -1, 1e-5);
}

// On an empty stack, pop, top and discard return 0 and leave the world translation of 7 untouched.
// Exactly kTransformStackSize pushes succeed, and the next one returns 0.
TEST_F(D3DTest, TransformStack)
{
    EXPECT_EQ(Call("d3d_transform_stack_empty", {}).real, 1);
    for (const char* name :
         {"d3d_transform_stack_pop", "d3d_transform_stack_top", "d3d_transform_stack_discard"}) {
        Call("d3d_transform_set_translation", {7, 0, 0});
        EXPECT_EQ(Call(name, {}).real, 0) << name << " on an empty stack";
        EXPECT_NEAR(WorldOf(0, 0, 0).x, 7, 1e-5) << name << " changed the world on an empty stack";
    }
    Call("d3d_transform_set_translation", {1, 0, 0});
    EXPECT_EQ(Call("d3d_transform_stack_push", {}).real, 1);
    for (int i = 1; i < kTransformStackSize; ++i)
        ASSERT_EQ(Call("d3d_transform_stack_push", {}).real, 1) << i;
    EXPECT_EQ(Call("d3d_transform_stack_push", {}).real, 0) << "the 1002nd push";
    Call("d3d_transform_stack_clear", {});
    EXPECT_EQ(Call("d3d_transform_stack_empty", {}).real, 1);

    // The first push saves a translation of x + 1; the second saves x + 1 and y + 2.
    Call("d3d_transform_stack_push", {});  // x + 1
    Call("d3d_transform_add_translation", {0, 2, 0});
    Call("d3d_transform_stack_push", {});  // x + 1, y + 2
    Call("d3d_transform_set_identity", {});
    // Top loads the saved matrix and keeps it on the stack, replacing the identity just set.
    EXPECT_EQ(Call("d3d_transform_stack_top", {}).real, 1);
    EXPECT_NEAR(WorldOf(0, 0, 0).y, 2, 1e-5) << "top keeps the matrix";
    // Discard removes the top entry without loading it, so the following pop returns the first
    // matrix, x + 1 with y 0, and empties the stack.
    EXPECT_EQ(Call("d3d_transform_stack_discard", {}).real, 1);
    EXPECT_EQ(Call("d3d_transform_stack_pop", {}).real, 1);
    EXPECT_NEAR(WorldOf(0, 0, 0).x, 1, 1e-5);
    EXPECT_NEAR(WorldOf(0, 0, 0).y, 0, 1e-5) << "pop gives the first matrix back";
    EXPECT_EQ(Call("d3d_transform_stack_empty", {}).real, 1);
}

// Red is drawn at depth −10 and green at +10 afterwards. With hidden-surface removal on, the
// nearer red wins; with it off, the last draw wins. The depth buffer is cleared each pass so the
// first pass cannot block the second.
TEST_F(D3DTest, HiddenSurfaceRemoval)
{
    for (bool hidden : {true, false}) {
        Call("d3d_start", {});
        Call("d3d_set_hidden", {hidden ? 1.0 : 0.0});
        DrawClearDepth();
        Call("draw_set_color", {255});  // red, near
        Call("d3d_set_depth", {-10});
        Call("draw_rectangle", {0, 0, kW, kH, 0});
        Call("draw_set_color", {65280});  // green, far
        Call("d3d_set_depth", {10});
        Call("draw_rectangle", {0, 0, kW, kH, 0});
        EXPECT_EQ(Pixel(30, 20), hidden ? 0xFF0000u : 0x00FF00u) << (hidden ? "hidden on" : "hidden off");
    }
}

// Lighting is computed per vertex, and the centre pixel is interpolated from the four corners of a
// white square facing −z. A directional light pointing along +z, into the square, lights it fully,
// and one pointing along −z gives nothing. Defining a light without enabling it does nothing.
TEST_F(D3DTest, PerVertexLighting)
{
    struct Case {
        const char* what;
        void (*lights)();
        int r, g, b;
    };
    const Case cases[] = {
        {"no light", [] {}, 0, 0, 0},
        {"directional straight on",
         [] {
             Call("d3d_light_define_direction", {0, 0, 0, 1, 16777215});
             Call("d3d_light_enable", {0, 1});
         },
         255, 255, 255},
        {"directional at 60 degrees, coloured",
         [] {
             // Direction (0, √3, 1) makes a 60° angle with the light straight on, so cos is 0.5.
             // Colour 0x00FF80 in BGR is red 128, green 255, blue 0, which halves to 64, 128, 0.
             Call("d3d_light_define_direction", {3, 0, std::sqrt(3.0), 1, 0x00FF80});
             Call("d3d_light_enable", {3, 1});
         },
         64, 128, 0},
        {"directional from behind",
         [] {
             Call("d3d_light_define_direction", {0, 0, 0, -1, 16777215});
             Call("d3d_light_enable", {0, 1});
         },
         0, 0, 0},
        {"defined but not enabled",
         [] {
             Call("d3d_light_define_direction", {0, 0, 0, 1, 16777215});
         },
         0, 0, 0},
        // Lit at the corners, 107.7 away at cos 0.928: 0.928 / (1 + 4 × 107.7 / 400) of white.
        {"point light within range",
         [] {
             Call("d3d_light_define_point", {1, 32, 24, -100, 400, 16777215});
             Call("d3d_light_enable", {1, 1});
         },
         114, 114, 114},
        {"point light out of range",
         [] {
             // A range of 99 is short of both the corners (107.7 away) and the centre (100 away),
             // so nothing is lit.
             Call("d3d_light_define_point", {1, 32, 24, -100, 99, 16777215});
             Call("d3d_light_enable", {1, 1});
         },
         0, 0, 0},
        {"two lights add up and saturate",
         [] {
             // 0x808080 adds 128 to every channel, and 0x0000FF (red in BGR) adds 255 to red, so
             // red saturates at 255 while green and blue stay at 128.
             Call("d3d_light_define_direction", {0, 0, 0, 1, 0x808080});
             Call("d3d_light_define_direction", {1, 0, 0, 1, 0x0000FF});
             Call("d3d_light_enable", {0, 1});
             Call("d3d_light_enable", {1, 1});
         },
         255, 128, 128},
    };
    for (const Case& c : cases) {
        // Lights enabled by the previous case would otherwise add to this one.
        GameDevice().ClearLights();
        Call("d3d_start", {});
        Call("d3d_set_lighting", {1});
        c.lights();
        DrawClear(0xFF000000);
        DrawClearDepth();
        FacingSquare(0, 0xFFFFFF);
        ExpectChannels(Pixel(32, 24), c.r, c.g, c.b, 2, c.what);
    }
}

TEST_F(D3DTest, FogByEyeDepth)
{
    Call("d3d_start", {});
    Call("d3d_set_perspective", {0});
    DrawSetProjection(0, 0, kW, kH, 0);  // the eye is 16000 before the plane z = 0
    Call("d3d_set_fog", {1, 0xFF0000, 16000, 16100});
    // The square at z = 50 lies 16050 from the eye, half way between the fog start 16000 and end
    // 16100. White mixed half and half with 0xFF0000 (blue in BGR) gives 128, 128, 255.
    FacingSquare(50, 0xFFFFFF);
    ExpectChannels(Pixel(32, 24), 128, 128, 255, 2, "half way");
    Call("d3d_set_fog", {0, 0xFF0000, 16000, 16100});
    FacingSquare(50, 0xFFFFFF);
    ExpectChannels(Pixel(32, 24), 255, 255, 255, 0, "fog off");
}

// The vertices are red at (0,0), green at (128,0) and blue at (0,96), and pixel (20,20) lies near
// the red one. Flat shading uses the first vertex's colour exactly; smooth shading mixes in some
// green and blue.
TEST_F(D3DTest, FlatAndSmoothShading)
{
    for (bool smooth : {false, true}) {
        Call("d3d_set_shading", {smooth ? 1.0 : 0.0});
        Call("d3d_primitive_begin", {4});
        Call("d3d_vertex_color", {0, 0, 0, 255, 1});
        Call("d3d_vertex_color", {kW * 2, 0, 0, 65280, 1});
        Call("d3d_vertex_color", {0, kH * 2, 0, 16711680, 1});
        Call("d3d_primitive_end", {});
        const uint32_t p = Pixel(20, 20);
        if (smooth)
            EXPECT_TRUE((p >> 8 & 0xFF) > 0 && (p & 0xFF) > 0) << std::hex << p;
        else
            EXPECT_EQ(p, 0xFF0000u) << "flat: the first vertex's colour";
    }
}

TEST_F(D3DTest, PrimitivesThatDrawNothing)
{
    // Kinds 0, 7 and −1 make no triangles (PrimitiveCount is 0 for 0 and 7).
    for (double kind : {0.0, 7.0, -1.0}) {  // 0 is the kind before the first begin
        Call("d3d_primitive_begin", {kind});
        Call("d3d_vertex", {0, 0, 0});
        Call("d3d_vertex", {kW, 0, 0});
        Call("d3d_vertex", {0, kH, 0});
        Call("d3d_primitive_end", {});
    }
    // Two vertices are too few for kind 5.
    Call("d3d_primitive_begin", {5});
    Call("d3d_vertex", {0, 0, 0});
    Call("d3d_vertex", {kW, 0, 0});
    Call("d3d_primitive_end", {});
    Call("d3d_primitive_begin_texture", {4, 12345});  // a texture that does not exist
    Call("d3d_vertex_texture", {0, 0, 0, 0, 0});
    Call("d3d_primitive_end", {});
    EXPECT_EQ(Pixel(5, 5), 0u);
}

// Drawing a block or a wall may change texture repeat internally, but afterwards it must equal
// whatever was set before, for both false and true.
TEST_F(D3DTest, SolidsPutTextureRepeatBack)
{
    for (bool repeat : {false, true}) {
        GameDevice().SetTextureRepeat(repeat);
        Call("d3d_draw_block", {0, 0, 0, 10, 10, 10, -1, 1, 1});
        EXPECT_EQ(GameDevice().States().texture_repeat, repeat);
        Call("d3d_draw_wall", {5, 5, 0, 5, 5, 10, -1, 1, 1});
        EXPECT_EQ(GameDevice().States().texture_repeat, repeat);
    }
}

TEST_F(D3DTest, ModelsDrawAsTheirSolidsAndFollowTheColour)
{
    const int32_t m = int32_t(Call("d3d_model_create", {}).real);
    // Kind 4 makes a triangle per three vertices. The two plain vertices take the current drawing
    // colour each time the model is drawn, and the third is fixed green.
    Call("d3d_model_block", {double(m), 0, 0, 0, 10, 10, 10, 1, 1});
    Call("d3d_model_primitive_begin", {double(m), 4});
    Call("d3d_model_vertex", {double(m), 40, 0, 0});
    Call("d3d_model_vertex", {double(m), 60, 0, 0});
    Call("d3d_model_vertex_color", {double(m), 40, 20, 0, 65280, 1});
    Call("d3d_model_primitive_end", {double(m)});
    Call("draw_set_color", {255});
    // The model is drawn translated by (2,20), so the block covers x 2..12 and y 20..30 and the
    // triangle's plain corners land at (42,20) and (62,20).
    Call("d3d_model_draw", {double(m), 2, 20, 0, -1});
    EXPECT_EQ(Pixel(7, 25), 0xFF0000u) << "the block, moved by (2, 20)";
    EXPECT_EQ(Pixel(1, 25), 0u) << "left of the moved block";
    EXPECT_GT(int(Pixel(43, 21) >> 16), 220) << "near the red corners of the triangle";
    Call("draw_set_color", {16711680});
    Call("d3d_model_draw", {double(m), 2, 20, 0, -1});
    EXPECT_EQ(Pixel(7, 25), 0x0000FFu) << "drawn again in the new drawing colour";
    EXPECT_EQ(WorldOf(0, 0, 0).x, 0) << "the world transform is put back";
    Call("d3d_model_destroy", {double(m)});
    DrawClear(0xFF000000);
    Call("d3d_model_draw", {double(m), 2, 20, 0, -1});
    EXPECT_EQ(Pixel(7, 25), 0u) << "a destroyed model draws nothing";
}

TEST_F(D3DTest, RoomProjectionInPerspectiveKeepsTheSignOfY)
{
    struct Case {
        bool perspective;
        int32_t red_y, black_y;  // where the square of room y 5..15 shows, and where it does not
    };
    // With perspective on, the square at room y 5..15 is expected around pixel row 38 and absent
    // at row 10; orthographic gives the reverse.
    for (const Case& c : {Case{true, 38, 10}, Case{false, 10, 38}}) {
        Call("d3d_start", {});
        Call("d3d_set_perspective", {c.perspective ? 1.0 : 0.0});
        DrawSetProjection(0, 0, kW, kH, 0);
        DrawClear(0xFF000000);
        DrawClearDepth();
        Call("draw_set_color", {255});
        Call("draw_rectangle", {5, 5, 15, 15, 0});
        EXPECT_EQ(Pixel(10, c.red_y), 0xFF0000u) << (c.perspective ? "perspective" : "orthographic");
        EXPECT_EQ(Pixel(10, c.black_y), 0u) << (c.perspective ? "perspective" : "orthographic");
        // The plane z = 0 shows the whole rectangle: its corners stay at the edges.
        Call("draw_rectangle", {0, 0, kW, kH, 0});
        EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
        EXPECT_EQ(Pixel(kW - 1, kH - 1), 0xFF0000u);
    }
}

// Both triangles are in one kind-4 primitive. With culling off, both draw; with it on, only the
// one counter-clockwise on screen is dropped.
TEST_F(D3DTest, CullingDropsTrianglesCounterClockwiseOnScreen)
{
    for (bool cull : {false, true}) {
        Call("d3d_set_culling", {cull ? 1.0 : 0.0});
        DrawClear(0xFF000000);
        Call("draw_set_color", {255});
        Call("d3d_primitive_begin", {4});
        // Clockwise on screen (room y grows downwards): right, then down-left.
        Call("d3d_vertex", {0, 0, 0});
        Call("d3d_vertex", {40, 0, 0});
        Call("d3d_vertex", {0, 40, 0});
        // Counter-clockwise on screen.
        Call("d3d_vertex", {63, 47, 0});
        Call("d3d_vertex", {63, 10, 0});
        Call("d3d_vertex", {30, 47, 0});
        Call("d3d_primitive_end", {});
        EXPECT_EQ(Pixel(5, 5), 0xFF0000u) << "clockwise, culling " << cull;
        EXPECT_EQ(Pixel(60, 44), cull ? 0u : 0xFF0000u) << "counter-clockwise, culling " << cull;
    }
}
