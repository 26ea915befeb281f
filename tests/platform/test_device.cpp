/*
 * Tests the platform layer against a real OpenGL device: one hidden window and device are created
 * for the whole suite, and each test resets render states and a pixel-exact projection before
 * drawing. Quad builds fans whose edges sit on pixel boundaries, and Pixel and Capture read
 * results back, so each check compares exact or near colours. The cases cover quad coverage, blend
 * factors, texture modulation, repeat and filtering, alpha test, culling, primitive kinds, render
 * targets and copies, capture clipping, texture validation, and window caption, size and event
 * pumping.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"

// These open a real OpenGL device; a head-less run uses SDL's offscreen video
// driver, which Mesa serves with its software rasteriser.

namespace {

constexpr int32_t kAreaW = 64, kAreaH = 48;

struct RQuad {
    std::array<RVertex, 4> v;
};

// The corners the drawing code uses: half a pixel up and left, so that a w × h
// quad at (x, y) covers exactly the pixels x..x+w−1, y..y+h−1.
RQuad Quad(float x, float y, float w, float h, uint32_t colour, float u0 = 0, float v0 = 0, float u1 = 1,
           float v1 = 1)
{
    // A quad at (10, 5) of size 10 × 10 spans −0.5 offsets from 9.5 to 19.5, so the pixel centres
    // 10..19 are inside and 9 and 20 are not.
    float l = x - 0.5f, t = y - 0.5f, r = l + w, b = t + h;
    return {{{{l, t, 0, colour, u0, v0},
              {r, t, 0, colour, u1, v0},
              {r, b, 0, colour, u1, v1},
              {l, b, 0, colour, u0, v1}}}};
}

class DeviceTest : public testing::Test {
  protected:
    // Runs once for the suite, since opening video and a GL context is costly. Any failure is
    // stored in s_error rather than aborting, and SetUp turns it into a failed test.
    static void SetUpTestSuite()
    {
        std::string error;
        if (!TPlatformWindow::StartVideo(true, &error)) {
            s_error = error;
            return;
        }
        s_window = std::make_unique<TPlatformWindow>();
        RWindowStyle style;
        style.visible = false;
        if (!s_window->Create("device test", -1, -1, kAreaW, kAreaH, style, &error)) {
            s_error = error;
            return;
        }
        s_device = std::make_unique<TPlatformDevice>();
        if (!s_device->Create(*s_window, kAreaW, kAreaH, false, &error)) s_error = error;
    }

    static void TearDownTestSuite()
    {
        // The device goes before the window it was created on, and video is stopped last.
        s_device.reset();
        s_window.reset();
        TPlatformWindow::StopVideo();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_error.empty()) << "no device: " << s_error;
        // Resets states, target and texture so that no test inherits another's settings.
        dev().SetStates(RRenderStates{});
        dev().SetRenderTarget(0);
        dev().BindTexture(0);
        // The room projection: the area's rectangle seen from in front, y downwards.
        dev().SetTransform(ETransform::World, MatrixIdentity());
        // The camera sits at −16000 looking at the area's centre. Orthographic height −48 flips y
        // so that it grows downwards, and the 1..32000 depth range puts z = 0 in the middle.
        dev().SetTransform(ETransform::View, MatrixLookAtLH({kAreaW / 2.0f, kAreaH / 2.0f, -16000},
                                                            {kAreaW / 2.0f, kAreaH / 2.0f, 0}, {0, 1, 0}));
        dev().SetTransform(ETransform::Projection, MatrixOrthoLH(kAreaW, -kAreaH, 1, 32000));
        dev().Clear(0xFF000000);
    }

    TPlatformDevice& dev() { return *s_device; }

    void Draw(const RQuad& q) { dev().DrawPrimitive(EPrimitive::TriangleFan, 2, q.v.data()); }

    uint32_t Pixel(int32_t x, int32_t y)
    {
        RPixelImage p;
        EXPECT_TRUE(dev().Capture(x, y, 1, 1, p));
        // An empty capture returns a marker value rather than indexing an empty vector.
        return p.pixels.empty() ? 0xDEADBEEF : p.pixels[0];
    }

    uint32_t Texture(int32_t w, int32_t h, std::vector<uint32_t> pixels)
    {
        uint32_t t = dev().CreateTexture(w, h, false);
        EXPECT_NE(t, 0u);
        EXPECT_TRUE(dev().FillTexture(t, 0, 0, w, h, pixels.data()));
        return t;
    }

    static inline std::string s_error;
    static inline std::unique_ptr<TPlatformWindow> s_window;
    static inline std::unique_ptr<TPlatformDevice> s_device;
};

// Compares each of the four bytes of a 32-bit colour separately, each within the tolerance, and
// reports both colours in hex.
void ExpectNear(uint32_t got, uint32_t want, int tolerance, const std::string& what)
{
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int(got >> shift & 0xFF), int(want >> shift & 0xFF), tolerance)
            << what << std::hex << ": got " << got << ", want " << want;
}

}  // namespace

TEST_F(DeviceTest, QuadCoversExactlyItsPixels)
{
    dev().Clear(0xFF000080);
    Draw(Quad(10, 5, 10, 10, 0xFFFF0000));
    const struct {
        int x, y;
        uint32_t want;
    } cases[] = {
        {10, 5, 0xFFFF0000}, {19, 14, 0xFFFF0000}, {9, 5, 0xFF000080}, {20, 14, 0xFF000080},
        {10, 4, 0xFF000080}, {10, 15, 0xFF000080}, {0, 0, 0xFF000080}, {kAreaW - 1, kAreaH - 1, 0xFF000080},
    };
    for (auto& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.want) << c.x << "," << c.y;
}

// Worked cases: half red over white keeps red at 255 and makes green 255 × (1 − 0x80/255) ≈ 0x7F.
// Add puts 0x80/255 of 0x402000 onto 0x404040, giving 0x605040. Subtract scales 0x808080 by one
// minus the source, giving 0x00, 0x40 and 0x80. Dest colour multiplies 0xFF4000 by 0x80/255,
// giving 0x802000.
TEST_F(DeviceTest, BlendFactors)
{
    const struct {
        const char* name;
        int32_t src, dest;
        uint32_t background, colour, want;
    } cases[] = {
        {"normal: half red over white", kBlendSrcAlpha, kBlendInvSrcAlpha, 0xFFFFFFFF, 0x80FF0000,
         0xFFFF7F7F},
        {"add", kBlendSrcAlpha, kBlendOne, 0xFF404040, 0x80402000, 0xFF605040},
        {"subtract", kBlendZero, kBlendInvSrcColour, 0xFF808080, 0xFFFF8000, 0xFF004080},
        {"one, zero replaces", kBlendOne, kBlendZero, 0xFF123456, 0x00ABCDEF, 0xFFABCDEF},
        {"dest colour", kBlendDestColour, kBlendZero, 0xFF808080, 0xFFFF4000, 0xFF802000},
    };
    for (auto& c : cases) {
        // Clearing under normal blending first, so that the background is exactly c.background
        // before the tested factors apply.
        dev().SetBlendFactors(kBlendSrcAlpha, kBlendInvSrcAlpha);
        dev().Clear(c.background);
        dev().SetBlendFactors(c.src, c.dest);
        Draw(Quad(0, 0, 4, 4, c.colour));
        ExpectNear(Pixel(1, 1), c.want, 1, c.name);
    }
}

TEST_F(DeviceTest, TexturedQuadsModulateAndBlend)
{
    const std::vector<uint32_t> pattern = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                           0xFF102030, 0xFF405060, 0x80FFFFFF, 0x00FFFFFF};
    uint32_t tex = Texture(4, 2, pattern);
    uint32_t other = Texture(1, 1, {0xFF00FFFF});
    dev().Clear(0xFF000000);
    dev().BindTexture(tex);
    Draw(Quad(20, 20, 4, 2, 0xFFFFFFFF));
    Draw(Quad(30, 20, 4, 2, 0xFF808080));  // tinted grey: every channel halved
    dev().BindTexture(other);
    Draw(Quad(40, 20, 2, 2, 0xFFFFFFFF));
    dev().BindTexture(0);
    Draw(Quad(44, 20, 2, 2, 0xFF00FF00));  // no texture: the vertex colour

    RPixelImage shot;
    ASSERT_TRUE(dev().Capture(20, 20, 4, 2, shot));
    // Drawn over black, 0x80FFFFFF blends to half grey and the fully transparent texel leaves
    // black.
    const std::vector<uint32_t> over_black = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                              0xFF102030, 0xFF405060, 0xFF808080, 0xFF000000};
    for (size_t i = 0; i < over_black.size(); ++i) ExpectNear(shot.pixels[i], over_black[i], 1, "plain");
    ExpectNear(Pixel(30, 20), 0xFF800000, 1, "tinted red");
    ExpectNear(Pixel(33, 20), 0xFF808080, 1, "tinted white");
    EXPECT_EQ(Pixel(41, 21), 0xFF00FFFFu);
    EXPECT_EQ(Pixel(45, 21), 0xFF00FF00u);

    // Without modulation the texture is drawn as it is, whatever the vertex colour.
    dev().SetTextureBlending(false);
    dev().BindTexture(tex);
    Draw(Quad(50, 20, 4, 2, 0xFF000000));
    EXPECT_EQ(Pixel(50, 20), 0xFFFF0000u);
    dev().FreeTexture(tex);
    dev().FreeTexture(other);
}

TEST_F(DeviceTest, RepeatInterpolationAndAlphaTest)
{
    uint32_t tex = Texture(2, 1, {0xFF000000, 0xFFFFFFFF});
    dev().BindTexture(tex);
    // Texture coordinates 0..2 over 4 pixels: repeat shows the pattern twice,
    // clamp stretches the first copy and holds the last texel.
    dev().SetTextureRepeat(true);
    Draw(Quad(0, 0, 4, 1, 0xFFFFFFFF, 0, 0, 2, 1));
    dev().SetTextureRepeat(false);
    Draw(Quad(0, 2, 4, 1, 0xFFFFFFFF, 0, 0, 2, 1));
    RPixelImage wrap, clamp;
    ASSERT_TRUE(dev().Capture(0, 0, 4, 1, wrap));
    ASSERT_TRUE(dev().Capture(0, 2, 4, 1, clamp));
    EXPECT_EQ(wrap.pixels, (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}));
    EXPECT_EQ(clamp.pixels, (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));

    // Stretched to 8 pixels: nearest texels give only black and white, filtering gives greys.
    auto greys = [&](bool interpolate) {
        dev().SetInterpolation(interpolate);
        Draw(Quad(0, 4, 8, 1, 0xFFFFFFFF));
        RPixelImage row;
        EXPECT_TRUE(dev().Capture(0, 4, 8, 1, row));
        int count = 0;
        for (uint32_t p : row.pixels) count += (p & 0xFF) != 0 && (p & 0xFF) != 0xFF;
        return count;
    };
    EXPECT_EQ(greys(false), 0);
    EXPECT_GT(greys(true), 0);
    dev().SetInterpolation(false);

    uint32_t alpha = Texture(2, 1, {0x30FFFFFF, 0x90FFFFFF});
    dev().BindTexture(alpha);
    // The threshold is 0x40: the 0x30 texel is discarded, and the 0x90 texel passes and blends
    // over black to 0x90 grey.
    dev().SetAlphaTest(true, 0x40);
    Draw(Quad(0, 6, 2, 1, 0xFFFFFFFF));
    EXPECT_EQ(Pixel(0, 6), 0xFF000000u) << "alpha 0x30 is not above 0x40";
    ExpectNear(Pixel(1, 6), 0xFF909090, 1, "alpha 0x90 passes and blends");
    dev().SetAlphaTest(false, 0);
    dev().FreeTexture(tex);
    dev().FreeTexture(alpha);
}

TEST_F(DeviceTest, CullingDropsCounterClockwiseTriangles)
{
    dev().SetCulling(true);
    // On screen, with y downwards: (0,0) → (8,0) → (0,8) runs clockwise.
    const RVertex clockwise[] = {
        {-0.5f, -0.5f, 0, 0xFFFF0000}, {7.5f, -0.5f, 0, 0xFFFF0000}, {-0.5f, 7.5f, 0, 0xFFFF0000}};
    // In y-down screen space, (20,0) → (20,8) → (28,0) runs counter-clockwise, so culling drops it
    // until culling is turned off.
    const RVertex counter[] = {{20, 0, 0, 0xFF00FF00}, {20, 8, 0, 0xFF00FF00}, {28, 0, 0, 0xFF00FF00}};
    dev().DrawPrimitive(EPrimitive::TriangleList, 1, clockwise);
    dev().DrawPrimitive(EPrimitive::TriangleList, 1, counter);
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(Pixel(21, 1), 0xFF000000u);
    dev().SetCulling(false);
    dev().DrawPrimitive(EPrimitive::TriangleList, 1, counter);
    EXPECT_EQ(Pixel(21, 1), 0xFF00FF00u);
}

TEST_F(DeviceTest, PrimitiveKinds)
{
    const uint32_t c = 0xFFFFFFFF;
    // A strip and a fan each drawing the 4 × 4 square at (x, 0); points and lines on pixel centres.
    const RVertex strip[] = {
        {9.5f, -0.5f, 0, c}, {13.5f, -0.5f, 0, c}, {9.5f, 3.5f, 0, c}, {13.5f, 3.5f, 0, c}};
    const RQuad fan = Quad(20, 0, 4, 4, c);
    const RVertex points[] = {{30, 1, 0, c}, {32, 1, 0, c}};
    const RVertex line[] = {{40, 1, 0, c}, {44, 1, 0, c}, {44, 3, 0, c}};
    dev().DrawPrimitive(EPrimitive::TriangleStrip, 2, strip);
    dev().DrawPrimitive(EPrimitive::TriangleFan, 2, fan.v.data());
    dev().DrawPrimitive(EPrimitive::PointList, 2, points);
    dev().DrawPrimitive(EPrimitive::LineStrip, 2, line);
    // The strip and fan each fill x..x+3 and stop before x+4. The points light 30 and 32 but not
    // 31. The two line segments light (42,1) and (44,2) but not (42,2).
    for (auto [x, y] : {std::pair{10, 0}, {13, 3}, {20, 0}, {23, 3}, {30, 1}, {32, 1}, {42, 1}, {44, 2}})
        EXPECT_EQ(Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
    for (auto [x, y] : {std::pair{14, 0}, {24, 3}, {31, 1}, {42, 2}})
        EXPECT_EQ(Pixel(x, y), 0xFF000000u) << x << "," << y;
}

TEST_F(DeviceTest, RenderTargetKeepsRowsTopFirst)
{
    uint32_t target = dev().CreateTexture(16, 8, true);
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(dev().SetRenderTarget(target));
    dev().SetTransform(ETransform::View, MatrixLookAtLH({8, 4, -16000}, {8, 4, 0}, {0, 1, 0}));
    dev().SetTransform(ETransform::Projection, MatrixOrthoLH(16, -8, 1, 32000));
    // Under One, Zero, the quad's alpha 0xC0 is written as it is, so the read-back shows that the
    // target stores alpha.
    dev().Clear(0x8000FF00);
    dev().SetBlendFactors(kBlendOne, kBlendZero);
    Draw(Quad(0, 0, 4, 2, 0xC0FF0000));
    RPixelImage inside;
    ASSERT_TRUE(dev().ReadPixels(target, 0, 0, 16, 8, inside));
    EXPECT_EQ(inside.pixels[0], 0xC0FF0000u) << "a target keeps its alpha";
    // Index 3 + 16 is pixel (3, 1) inside the quad, 4 is (4, 0) just right of it, and 16 * 2 is
    // (0, 2) just below it.
    EXPECT_EQ(inside.pixels[3 + 16], 0xC0FF0000u);
    EXPECT_EQ(inside.pixels[4], 0x8000FF00u);
    EXPECT_EQ(inside.pixels[16 * 2], 0x8000FF00u);

    // Drawn back onto the screen, the target's top row is at the top.
    ASSERT_TRUE(dev().SetRenderTarget(0));
    // Rerunning SetUp restores the screen projection and state after the 16 × 8 target's own
    // projection.
    SetUp();
    dev().BindTexture(target);
    dev().SetBlendFactors(kBlendOne, kBlendZero);
    Draw(Quad(10, 10, 16, 8, 0xFFFFFFFF));
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
    // Row 0 of the target is red at y = 10 and row 7 is green at y = 17, so no vertical flip
    // happens on the way back.
    EXPECT_EQ(Pixel(10, 17), 0xFF00FF00u);

    // Copies between targets and the back buffer.
    uint32_t copy = dev().CreateTexture(4, 4, true);
    // Copies a 3 × 3 block from (2, 0) of the target to (1, 1) of copy. The block's first pixel is
    // red, and its third, (4, 0) of the target, is green.
    ASSERT_TRUE(dev().CopyRect(copy, 1, 1, target, 2, 0, 3, 3));
    RPixelImage copied;
    ASSERT_TRUE(dev().ReadPixels(copy, 1, 1, 3, 3, copied));
    EXPECT_EQ(copied.pixels[0], 0xC0FF0000u);
    EXPECT_EQ(copied.pixels[2], 0x8000FF00u);
    // Starting at (2, 2), a 3 × 3 block would reach x = 4 and y = 4, past the 4 × 4 destination.
    EXPECT_FALSE(dev().CopyRect(copy, 2, 2, target, 0, 0, 3, 3)) << "outside the destination";
    dev().FreeTexture(copy);

    // Freeing the current target sends drawing back to the screen.
    ASSERT_TRUE(dev().SetRenderTarget(target));
    dev().FreeTexture(target);
    EXPECT_EQ(dev().RenderTarget(), 0u);
    EXPECT_FALSE(dev().SetRenderTarget(target));
}

TEST_F(DeviceTest, CaptureClipsToTheArea)
{
    dev().Clear(0xFF336699);
    RPixelImage shot;
    // A request from (−5, −3) sized 10 × 10 is clipped to x 0..4 and y 0..6, giving 5 × 7. From
    // (62, 47), only 2 × 1 pixels remain inside the 64 × 48 area.
    ASSERT_TRUE(dev().Capture(-5, -3, 10, 10, shot));
    EXPECT_EQ(shot.width, 5);
    EXPECT_EQ(shot.height, 7);
    ASSERT_TRUE(dev().Capture(kAreaW - 2, kAreaH - 1, 10, 10, shot));
    EXPECT_EQ(shot.width, 2);
    EXPECT_EQ(shot.height, 1);
    EXPECT_EQ(shot.pixels[0], 0xFF336699u);
    EXPECT_FALSE(dev().Capture(kAreaW, 0, 4, 4, shot));
    EXPECT_FALSE(dev().Capture(0, 0, 0, 4, shot));

    // Presenting shows the frame and keeps the back buffer as it was.
    dev().Present(0, 0, kAreaW, kAreaH, 0x000000);
    EXPECT_EQ(Pixel(3, 3), 0xFF336699u);
}

TEST_F(DeviceTest, TexturesRejectBadRequests)
{
    EXPECT_EQ(dev().CreateTexture(0, 4, false), 0u);
    EXPECT_EQ(dev().CreateTexture(4, dev().MaxTextureSize() + 1, false), 0u);
    uint32_t t = dev().CreateTexture(4, 4, false);
    std::vector<uint32_t> pixels(16, 0xFFFFFFFF);
    EXPECT_FALSE(dev().FillTexture(t, 2, 0, 4, 4, pixels.data()));
    RPixelImage read;
    EXPECT_FALSE(dev().ReadPixels(t, 0, 0, 4, 4, read)) << "not a render target";
    dev().FreeTexture(t);
    EXPECT_FALSE(dev().TextureExists(t));
    EXPECT_FALSE(dev().FillTexture(t, 0, 0, 4, 4, pixels.data()));
    // TextureSide rounds each size up to a power of two: 33 gives 64, 17 gives 32, and 65 gives
    // 128.
    const std::pair<int32_t, int32_t> sides[] = {{1, 1}, {2, 2}, {33, 64}, {17, 32}, {64, 64}, {65, 128}};
    for (auto [size, side] : sides) EXPECT_EQ(TPlatformDevice::TextureSide(size), side) << size;
}

TEST_F(DeviceTest, WindowCaptionSizeAndEvents)
{
    TPlatformWindow& window = *s_window;
    window.SetCaption("Orvana – a game");
    EXPECT_EQ(window.Caption(), "Orvana – a game");
    window.SetClientRect(10, 20, 200, 150);
    int32_t x, y, w, h;
    window.ClientRect(x, y, w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 150);
    RWindowStyle style = window.Style();
    style.sizeable = true;
    window.SetStyle(style);
    EXPECT_TRUE(window.Style().sizeable);

    // Events pushed from outside arrive through the pump in order; unknown ones are skipped.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.keysym.sym = SDLK_a;
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    // Draining the queue first stops events from the resize above from showing up among the pushed
    // ones.
    window.PumpEvents(nullptr);  // whatever the resize above queued
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_EQ(SDL_PushEvent(&user), 1);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::vector<RWindowEvent> seen;
    window.PumpEvents([&](const RWindowEvent& e) { seen.push_back(e); });
    // The user event is skipped, so only the key and the quit arrive, in push order. The final
    // pump returns 0 once the queue is empty.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, RWindowEvent::KeyDown);
    EXPECT_EQ(seen[0].a, int32_t(SDL_SCANCODE_A));
    EXPECT_EQ(seen[0].b, int32_t(SDLK_a));
    EXPECT_EQ(seen[1].kind, RWindowEvent::Quit);
    EXPECT_EQ(window.PumpEvents(nullptr), 0);
    EXPECT_GT(TPlatformWindow::ScreenWidth(), 0);
}
