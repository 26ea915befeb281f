// The display's dealings with the system: device resets after mode changes,
// cursor shapes, title-bar buttons, the vertical-blank wait and the
// transparent loading window.

#include <gtest/gtest.h>

#include <string>

#include "common/Game_Settings.h"
#include "graphics/Display_Device.h"
#include "graphics/Display_Load.h"
#include "graphics/Display_Window.h"
#include "graphics/Draw_Main.h"
#include "graphics/Function_Display.h"
#include "graphics/Surface_Main.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_PictureWindow.h"
#include "platform/Platform_Window.h"
#include "platform/Platform_Window_X11.h"
#include "script/Function_Registry.h"
#include "test_display_fixture.h"

namespace {

// ---- The vertical-blank wait ----------------------------------------------------------------

TEST(DisplayVsync, TheNextTickLiesAfterNowAndAtMostOnePeriodAway)
{
    // Each row holds a clock time in microseconds, a refresh rate, and the tick the wait must
    // reach. The ticks match floor(k × 1 000 000 / hz) rather than a sum of rounded periods. At 60
    // Hz that gives 16666, 33333. Far from the origin at 75 Hz, 3 000 000 000 000 is tick 225 000
    // 000, so the next tick is 3 000 000 013 333.
    struct Case {
        int64_t now;
        int32_t hz;
        int64_t tick;
    } cases[] = {
        {0, 60, 16666},
        {16665, 60, 16666},
        {16666, 60, 33333},  // at a tick: the next one
        {999, 1000, 1000},
        {1000, 1000, 2000},
        {19999, 50, 20000},
        {5, 0, 1000000},                             // a rate below 1 counts as 1 Hz
        {3'000'000'000'123, 75, 3'000'000'013'333},  // far from the origin
    };
    // The time and rate are streamed so that a failure names the row that broke.
    for (const Case& c : cases) EXPECT_EQ(NextTickMicros(c.now, c.hz), c.tick) << c.now << " " << c.hz;
}

TEST(DisplayVsync, TheVirtualClockMovesToTheNextTickWithoutWaiting)
{
    // Under the virtual clock, time moves only when the code moves it, so the wait can be checked
    // exactly.
    SetVirtualClock(true);
    AdvanceClock(5000);
    // From 5000 µs the wait jumps straight to the first 60 Hz tick, and a second wait goes on to
    // the one after.
    WaitVerticalBlank();
    EXPECT_EQ(ClockMicros(), 16666);  // 60 Hz under the virtual clock, whatever the display
    WaitVerticalBlank();
    EXPECT_EQ(ClockMicros(), 33333);
    // The real clock is restored so that later tests sleep in real time.
    SetVirtualClock(false);
}

TEST(DisplayVsync, TheRealClockWaitsUntilTheTick)
{
    // The tick is taken before sleeping. Only a lower bound is checked, because a real sleep may
    // overrun.
    const int64_t tick = NextTickMicros(ClockMicros(), 60);
    SleepUntilNextTick(60);
    EXPECT_GE(ClockMicros(), tick);
}

// ---- With the game window and its device (off screen) ---------------------------------------

class DisplaySystem : public GameDeviceTest {
  protected:
    // Each test starts with default window state, no surfaces and default render states, so
    // earlier tests leave no trace.
    void SetUp() override
    {
        GameDeviceTest::SetUp();
        // The base assertion failing means there is no device, so none of the resets below may
        // run.
        if (HasFatalFailure()) return;
        ResetWindowState();
        SurfaceDeleteAll();
        GameDevice().SetStates(RRenderStates{});
    }

    // Runs a registered built-in the way a script would: the reals go into argument slots, and the
    // handler gets no instances. An unknown name fails the test and returns a default value.
    static RValue Call(const char* name, std::initializer_list<double> args)
    {
        RValue slots[MAX_ARGUMENTS];
        int n = 0;
        for (double a : args) slots[n++] = RValue(a);
        RValue result;
        const int32_t id = FindBuiltin(name);
        EXPECT_GE(id, 0) << name;
        if (id >= 0) BuiltinEntry(id).handler(nullptr, nullptr, n, result, slots);
        return result;
    }

    // The viewport is widened to the whole 64 × 48 area first, so the clear covers every pixel.
    // The colour is in script order: 0x0000FF is red.
    static void ClearArea(int32_t colour)
    {
        SetViewport(0, 0, 64, 48);
        DrawClear(DeviceColour(colour, 1));
    }
};

TEST_F(DisplaySystem, ModeChangesAndDisplayResetResetTheDevice)
{
    // Each row names a built-in that changes the display mode or resets it, with its arguments and
    // the result it returns.
    struct Case {
        const char* name;
        std::initializer_list<double> args;
        double result;
    } cases[] = {
        {"display_set_size", {123, 45}, 0},  // refused, reset all the same
        {"display_set_colordepth", {16}, 0},
        {"display_set_frequency", {1}, 0},
        {"display_set_all", {0, 0, 0, 0}, 1},  // an empty change succeeds
        {"display_reset", {}, 0},
    };
    // Before each call the screen is red, and the render states are set away from their defaults.
    // Two surfaces exist, one of them the drawing target. The reset must remove both surfaces and
    // return drawing to the screen (-1). It must clear the area to black but keep the render
    // states.
    for (const Case& c : cases) {
        ClearArea(0x0000FF);
        GameDevice().SetInterpolation(true);
        GameDevice().SetBlendFactors(kBlendOne, kBlendZero);
        const int32_t kept = SurfaceNew(8, 8), target = SurfaceNew(16, 16);
        ASSERT_GE(kept, 0);
        ASSERT_TRUE(SurfaceTargetSet(target));

        EXPECT_EQ(Call(c.name, c.args).real, c.result) << c.name;
        EXPECT_FALSE(SurfaceExists(kept)) << c.name;
        EXPECT_FALSE(SurfaceExists(target)) << c.name;
        EXPECT_EQ(SurfaceTarget(), -1) << c.name;
        EXPECT_EQ(AreaPixel(10, 10), 0) << c.name << ": the area is cleared to black";
        EXPECT_EQ(AreaPixel(63, 47), 0) << c.name;
        EXPECT_TRUE(GameDevice().States().interpolation) << c.name << ": render states stay as set";
        EXPECT_EQ(GameDevice().States().src_blend, kBlendOne) << c.name;
        EXPECT_EQ(GameDevice().States().dest_blend, kBlendZero) << c.name;
        // The states go back to default so that each row sets them afresh.
        GameDevice().SetStates(RRenderStates{});
    }
    // Drawing goes on: on the screen and into a new surface.
    ClearArea(0x00FF00);
    // After all the resets the device still draws, both to the screen and to a newly made surface.
    EXPECT_EQ(AreaPixel(5, 5), 0x00FF00);
    const int32_t fresh = SurfaceNew(8, 8);
    ASSERT_GE(fresh, 0);
    EXPECT_TRUE(SurfaceTargetSet(fresh));
    EXPECT_TRUE(SurfaceTargetReset());
}

TEST_F(DisplaySystem, TestingAModeResetsNothing)
{
    ClearArea(0x0000FF);
    const int32_t s = SurfaceNew(8, 8);
    ASSERT_TRUE(SurfaceTargetSet(s));
    // Only the answer differs: an empty change is possible (1), and a 1 × 1 mode is not (0).
    EXPECT_EQ(Call("display_test_all", {0, 0, 0, 0}).real, 1);
    EXPECT_EQ(Call("display_test_all", {1, 1, 0, 0}).real, 0);
    EXPECT_TRUE(SurfaceExists(s));
    EXPECT_EQ(SurfaceTarget(), s);
    SurfaceTargetReset();
    // The red cleared before the tests survives, because testing a mode never resets the device.
    EXPECT_EQ(AreaPixel(10, 10), 0x0000FF);
}

TEST_F(DisplaySystem, EveryCursorKindShowsASystemShape)
{
    struct Case {
        int32_t kind;
        ECursorShape shape;
    } cases[] = {
        {0, ECursorShape::Arrow},       {-1, ECursorShape::Hidden},     {-2, ECursorShape::Arrow},
        {-3, ECursorShape::Crosshair},  {-4, ECursorShape::IBeam},      {-6, ECursorShape::SizeNESW},
        {-7, ECursorShape::SizeNS},     {-8, ECursorShape::SizeNWSE},   {-9, ECursorShape::SizeWE},
        {-10, ECursorShape::SizeNS},    {-11, ECursorShape::Wait},      {-12, ECursorShape::Arrow},
        {-13, ECursorShape::No},        {-14, ECursorShape::SizeNS},    {-15, ECursorShape::SizeWE},
        {-16, ECursorShape::Arrow},     {-17, ECursorShape::WaitArrow}, {-18, ECursorShape::No},
        {-19, ECursorShape::WaitArrow}, {-20, ECursorShape::Arrow},     {-21, ECursorShape::Hand},
        {-22, ECursorShape::SizeAll},   {-5, ECursorShape::Arrow},      {7, ECursorShape::Arrow},
    };
    // The kind reads back exactly as set, even for kinds with no shape of their own such as -5 and
    // 7, which show an arrow. Only -1 turns the shown cursor off.
    for (const Case& c : cases) {
        Call("window_set_cursor", {double(c.kind)});
        EXPECT_EQ(Call("window_get_cursor", {}).real, c.kind) << "the kind set is what reads back";
        EXPECT_EQ(GameWindow().CursorShape(), c.shape) << c.kind;
        EXPECT_EQ(g_Settings.show_cursor, c.kind != -1) << c.kind;
    }
    // Restores the setting left by the last row, so that later tests see a shown cursor.
    g_Settings.show_cursor = true;
}

TEST(DisplayCursor, AShapeSetBeforeTheWindowIsMadeIsKept)
{
    std::string error;
    ASSERT_TRUE(TPlatformWindow::StartVideo(true, &error)) << error;
    // Never destroyed: Mesa loses a little memory with every OpenGL window it
    // lets go of, which the leak checker would report.
    static TPlatformWindow* window = new TPlatformWindow;
    // The shape is set while the window does not exist yet, so creating the window has to apply
    // the stored shape.
    window->SetCursorShape(ECursorShape::IBeam);
    RWindowStyle style;
    style.visible = false;
    ASSERT_TRUE(window->Create("cursor", -1, -1, 32, 32, style, &error)) << error;
    EXPECT_EQ(window->CursorShape(), ECursorShape::IBeam);
}

TEST_F(DisplaySystem, IconsAndSizingDecideTheTitleBarButtonsOnX11)
{
    uint32_t functions = 0, decorations = 0;
    // The hints can be read only from an X11 window, so elsewhere the test skips.
    if (!GameWindow().WindowManagerHints(functions, decorations))
        GTEST_SKIP() << "not an X11 window: the window manager alone decides its buttons";
    // Each row gives icons, sizeable and border, with the expected Motif function and decoration
    // bits. Move and close are always allowed. Sizing adds resize and its handles. Icons add the
    // menu and minimise, and also maximise when sizeable. With no icons and no border there are no
    // decorations at all.
    struct Case {
        bool icons, sizeable, border;
        uint32_t functions, decorations;
    } cases[] = {
        {true, true, true,
         MWM_FUNC_MOVE | MWM_FUNC_CLOSE | MWM_FUNC_RESIZE | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE,
         MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_RESIZEH | MWM_DECOR_MENU | MWM_DECOR_MINIMIZE |
             MWM_DECOR_MAXIMIZE},
        {true, false, true, MWM_FUNC_MOVE | MWM_FUNC_CLOSE | MWM_FUNC_MINIMIZE,
         MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_MENU | MWM_DECOR_MINIMIZE},
        {false, true, true, MWM_FUNC_MOVE | MWM_FUNC_CLOSE | MWM_FUNC_RESIZE,
         MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_RESIZEH},
        {false, false, false, MWM_FUNC_MOVE | MWM_FUNC_CLOSE, 0},
    };
    // All three settings are applied before the hints are read back for the row.
    for (const Case& c : cases) {
        Call("window_set_sizeable", {c.sizeable ? 1.0 : 0.0});
        Call("window_set_showborder", {c.border ? 1.0 : 0.0});
        Call("window_set_showicons", {c.icons ? 1.0 : 0.0});
        EXPECT_EQ(Call("window_get_showicons", {}).real, c.icons ? 1 : 0);
        ASSERT_TRUE(GameWindow().WindowManagerHints(functions, decorations));
        EXPECT_EQ(functions, c.functions) << c.icons << c.sizeable << c.border;
        EXPECT_EQ(decorations, c.decorations) << c.icons << c.sizeable << c.border;
    }
}

// ---- The transparent loading window ---------------------------------------------------------

TEST(LoadWindowTransparency, TheKeyIsThePicturesBottomLeftPixel)
{
    // Without a picture: the colour the plain panel shows there.
    const RLoadLayout plain = MakeLoadLayout(RGameSettings{}, false);
    // With no picture, the key is whatever the composed panel shows at its bottom-left corner at
    // zero progress with no text.
    EXPECT_EQ(LoadKeyPixel(plain), ComposeLoadWindow(plain, 0, "").GetPixel(0, plain.height - 1));
    RLoadLayout layout;
    // In a 4 × 3 picture, row 2 is the bottom row. Only its first pixel differs from the pixel at
    // the top-left.
    layout.image.SetSizeAndFill(4, 3, 0xFF102030u);
    layout.image.Row(2)[0] = 0xFFFF00FFu;  // bottom-left
    layout.image.Row(0)[0] = 0xFF00FF00u;  // top-left: not the key
    EXPECT_EQ(LoadKeyPixel(layout), 0xFFFF00FFu);
}

TEST(LoadWindowTransparency, WithoutShapedWindowsAPlainWindowIsShownAndTheReasonSaid)
{
    std::string error;
    // The offscreen driver has no shaped windows (unless another driver was chosen).
    ASSERT_TRUE(TPlatformWindow::StartVideo(true, &error)) << error;
    // A small shaped-window probe finds out whether the driver supports shapes. It is painted with
    // key-coloured pixels and then destroyed before the real loading window opens.
    TPictureWindow probe;
    ASSERT_TRUE(probe.Create(8, 8, &error, true)) << error;
    const bool shaped = probe.Shaped();
    probe.SetColourKey(0xFFFF00FFu);
    const uint32_t pixels[4] = {0xFFFF00FFu, 0xFF000000u, 0xFF000000u, 0xFFFF00FFu};
    probe.Paint(pixels, 2, 2);
    probe.Destroy();

    RGameSettings settings;
    settings.load_transparent = true;
    // Standard error is captured so that the reason for falling back to a plain window can be
    // checked.
    testing::internal::CaptureStderr();
    ShowLoadWindow(settings, false, false);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(LoadWindowOpen()) << "the fallback is not a failure";
    SetLoadProgress(50, "Loading");
    CloseLoadWindow();
    // With shaped windows nothing is said. Without them, the load-window message must appear,
    // while the window still opens.
    if (shaped)
        EXPECT_EQ(said, "");
    else
        EXPECT_NE(said.find("orvana: [load window] "), std::string::npos) << said;
}

}  // namespace
