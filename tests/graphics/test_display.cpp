#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/Display_Device.h"
#include "graphics/Display_Window.h"
#include "graphics/Draw_Main.h"
#include "graphics/Function_Display.h"
#include "script/Code_Error.h"
#include "script/Function_Registry.h"
#include "test_display_fixture.h"

namespace fs = std::filesystem;

namespace {

// ---- Region, scale and the destination rectangle (no window needed) -------------------------

struct RFit {
    double scale;
    int32_t region_w, region_h, client_w, client_h;
    int32_t x, y, w, h;  // the destination rectangle
};

TEST(DisplayWindow, TheScaleDecidesWhereTheRegionLands)
{
    const RFit cases[] = {
        {1, 320, 240, 320, 240, 0, 0, 320, 240},     // fixed factor 1
        {2, 100, 50, 300, 200, 50, 50, 200, 100},    // fixed factor 2, centred in a larger client
        {0, 320, 240, 500, 300, 0, 0, 500, 300},     // stretched over the whole client
        {-1, 100, 100, 400, 200, 100, 0, 200, 200},  // square region in a wide client: equal margins
        {-1, 200, 100, 300, 300, 0, 75, 300, 150},   // keeps the aspect ratio
        {-1, 100, 100, 301, 100, 100, 0, 100, 100},  // margins divide with truncation
    };
    for (const RFit& c : cases) {
        ResetWindowState();
        SetRegionScale(c.scale, false);
        SetRegionSize(c.region_w, c.region_h, false);
        SetWindowSize(c.client_w, c.client_h);
        int32_t x, y, w, h;
        DestinationRect(x, y, w, h);
        EXPECT_EQ(x, c.x) << c.scale << " " << c.client_w;
        EXPECT_EQ(y, c.y) << c.scale << " " << c.client_w;
        EXPECT_EQ(w, c.w) << c.scale << " " << c.client_w;
        EXPECT_EQ(h, c.h) << c.scale << " " << c.client_w;
    }
}

TEST(DisplayWindow, AFixedScaleKeepsTheClientAtLeastTheScaledRegion)
{
    ResetWindowState();
    SetRegionSize(100, 80, false);
    SetRegionScale(2, true);
    EXPECT_EQ(ClientWidth(), 200);
    EXPECT_EQ(ClientHeight(), 160);
    SetWindowSize(50, 300);  // too narrow: raised to twice the region
    EXPECT_EQ(ClientWidth(), 200);
    EXPECT_EQ(ClientHeight(), 300);
    // Without adapting, a new region only grows the client.
    SetRegionSize(50, 50, false);
    EXPECT_EQ(ClientWidth(), 200);
    SetRegionSize(150, 50, false);
    EXPECT_EQ(ClientWidth(), 300);
    // With adapting it takes the scaled size exactly.
    SetRegionSize(40, 30, true);
    EXPECT_EQ(ClientWidth(), 80);
    EXPECT_EQ(ClientHeight(), 60);
}

TEST(DisplayWindow, WindowAndRegionCoordinatesMapBothWays)
{
    struct Case {
        double scale;
        int32_t client_w, client_h, wx, wy, rx, ry;
    } cases[] = {
        {1, 200, 100, 30, 40, 30, 40},
        {2, 300, 200, 70, 60, 10, 5},      // margins of 50 on each side
        {0, 400, 200, 200, 100, 100, 50},  // stretched: halves on each axis
        {-1, 400, 200, 150, 100, 50, 100},
    };
    for (const Case& c : cases) {
        ResetWindowState();
        SetRegionScale(c.scale, false);
        SetRegionSize(c.scale == 2 ? 100 : 200, c.scale == 2 ? 50 : 100, false);
        if (c.scale == -1) SetRegionSize(200, 200, false);
        SetWindowSize(c.client_w, c.client_h);
        int32_t rx, ry, wx, wy;
        WindowToRegion(c.wx, c.wy, rx, ry);
        EXPECT_EQ(rx, c.rx) << c.scale;
        EXPECT_EQ(ry, c.ry) << c.scale;
        RegionToWindow(rx, ry, wx, wy);
        EXPECT_EQ(wx, c.wx) << c.scale;
        EXPECT_EQ(wy, c.wy) << c.scale;
    }
}

// ---- The view map ---------------------------------------------------------------------------

class DisplayViews : public testing::Test {
  protected:
    void SetUp() override
    {
        ResetWindowState();
        SetRegionSize(400, 300, true);  // scale 1: window and region coordinates agree
    }
};

TEST_F(DisplayViews, OverlappingPortsAnswerThroughTheHigherView)
{
    ViewMapSet(0, 0, 0, 200, 150, 0, 0, 400, 300, 0);          // whole region, zoomed in
    ViewMapSet(3, 1000, 2000, 100, 100, 50, 50, 100, 100, 0);  // a small port on top
    int32_t x, y;
    WindowToViews(60, 70, x, y);
    EXPECT_EQ(x, 1010);
    EXPECT_EQ(y, 2020);
    // Outside the small port the point lands outside view 3's rectangle, so view 0 answers.
    WindowToViews(10, 20, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 10);
    // Through one named view, whichever port the point is in.
    WindowToView(0, 60, 70, x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 35);
}

TEST_F(DisplayViews, TurnedViewsRotateAboutTheViewCentre)
{
    struct Case {
        double angle;
        int32_t wx, wy, x, y;
    } cases[] = {
        {0.005, 0, 0, 0, 0},  // below 0.01 degrees: no turn at all
        {90, 0, 0, 100, 0},   // a quarter turn: the port's top edge shows the view's right edge
        {90, 100, 0, 100, 100},
        {180, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        ViewMapSet(0, 0, 0, 100, 100, 0, 0, 100, 100, c.angle);
        int32_t x, y, wx, wy;
        WindowToView(0, c.wx, c.wy, x, y);
        EXPECT_EQ(x, c.x) << c.angle << " at " << c.wx;
        EXPECT_EQ(y, c.y) << c.angle << " at " << c.wx;
        ViewToWindow(0, x, y, wx, wy);
        EXPECT_EQ(wx, c.wx) << c.angle;
        EXPECT_EQ(wy, c.wy) << c.angle;
    }
}

TEST_F(DisplayViews, UnusableEntriesLeaveRegionCoordinates)
{
    ViewMapSet(1, 500, 500, 0, 100, 0, 0, 100, 100, 0);  // zero view width
    int32_t x, y;
    for (int32_t index : {-1, 1, 2, 32}) {
        WindowToView(index, 12, 34, x, y);
        EXPECT_EQ(x, 12) << index;
        EXPECT_EQ(y, 34) << index;
    }
    ViewMapClearAll();
    WindowToViews(12, 34, x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
}

// ---- Display modes and screen capture (a real device, off screen) ---------------------------

std::string g_lastError;
bool CaptureError(const std::string& text, bool)
{
    g_lastError = text;
    return false;
}

class DisplayDevice : public GameDeviceTest {
  protected:
    void SetUp() override
    {
        GameDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        ResetWindowState();
        SetErrorWindow(CaptureError);
        g_lastError.clear();
        m_dir = fs::temp_directory_path() / (std::string("orvana_display_") +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        SetErrorWindow(nullptr);
        fs::remove_all(m_dir);
    }

    static RValue Call(const char* name, std::initializer_list<RValue> args)
    {
        RValue slots[MAX_ARGUMENTS];
        int n = 0;
        for (const RValue& a : args) slots[n++] = a;
        RValue result;
        BuiltinEntry(FindBuiltin(name)).handler(nullptr, nullptr, n, result, slots);
        return result;
    }

    static std::string Head(const fs::path& file, size_t n)
    {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(n, '\0');
        in.read(bytes.data(), std::streamsize(n));
        return bytes.substr(0, size_t(in.gcount()));
    }

    fs::path m_dir;
};

TEST_F(DisplayDevice, ModeChangesAreRefusedUnlessNothingChanges)
{
    EXPECT_EQ(Call("display_set_all", {0.0, 0.0, 0.0, 0.0}).real, 1);  // an empty change succeeds
    EXPECT_EQ(Call("display_test_all", {0.0, 0.0, 0.0, 0.0}).real, 1);
    EXPECT_EQ(Call("display_set_size", {123.0, 45.0}).real, 0);
    EXPECT_EQ(Call("display_set_colordepth", {16.0}).real, 0);
    const double w = Call("display_get_width", {}).real, h = Call("display_get_height", {}).real;
    EXPECT_GT(w, 0);
    EXPECT_EQ(Call("display_set_size", {w, h}).real, 1);  // the mode the display already has
}

TEST_F(DisplayDevice, ScreenSaveWritesPngByExtensionAndBitmapsOtherwise)
{
    SetViewport(0, 0, 64, 48);
    DrawClear(DeviceColour(0x0000FF, 1));  // red
    EXPECT_EQ(AreaPixel(10, 10), 0x0000FF);
    EXPECT_EQ(Call("draw_getpixel", {10.0, 10.0}).real, 0x0000FF);

    const fs::path png = m_dir / "SHOT.PNG", bmp = m_dir / "shot.bmp", other = m_dir / "shot.dat";
    Call("screen_save", {png.string()});
    Call("screen_save_part", {bmp.string(), 4.0, 4.0, 8.0, 6.0});
    Call("screen_save", {other.string()});
    EXPECT_EQ(Head(png, 4), "\x89PNG");
    EXPECT_EQ(Head(bmp, 2), "BM");
    EXPECT_EQ(Head(other, 2), "BM");
    TBitmap32 part;
    ASSERT_TRUE(part.LoadFromFile(bmp.string()));
    EXPECT_EQ(part.Width(), 8);
    EXPECT_EQ(part.Height(), 6);
    TBitmap32 whole;
    ASSERT_TRUE(whole.LoadFromFile(png.string()));
    EXPECT_EQ(whole.GetPixel(0, 0), 0xFFFF0000u);  // red, opaque
    EXPECT_TRUE(g_lastError.empty()) << g_lastError;
}

TEST_F(DisplayDevice, ScreenSaveRefusesAnEmptyNameAndEmptyRectangles)
{
    Call("screen_save", {std::string()});
    EXPECT_EQ(g_lastError, "Trying to save screen to empty image file name.");
    const fs::path file = m_dir / "none.png";
    Call("screen_save_part", {file.string(), 70.0, 0.0, 10.0, 10.0});  // right of the area
    Call("screen_save_part", {file.string(), 0.0, 0.0, 0.0, 10.0});
    EXPECT_FALSE(fs::exists(file));
    // Right of the area nothing is left to read; left of it the corner is raised to 0.
    SetViewport(0, 0, 64, 48);
    DrawClear(DeviceColour(0x00FF00, 1));
    EXPECT_EQ(Call("draw_getpixel", {64.0, 0.0}).real, 0);
    EXPECT_EQ(Call("draw_getpixel", {-5.0, 0.0}).real, 0x00FF00);
}

}  // namespace
