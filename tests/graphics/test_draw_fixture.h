#pragma once

// A head-less drawing device for tests that draw and read the pixels back:
// SDL's offscreen video driver, served by Mesa's software rasteriser. The room
// rectangle (0, 0, kAreaW, kAreaH) fills the drawing area, one pixel a unit.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/BM32_Bitmap.h"
#include "graphics/Draw_Main.h"
#include "graphics/Function_Draw.h"
#include "graphics/Function_Surface.h"
#include "graphics/Function_Texture.h"
#include "graphics/Surface_Main.h"
#include "graphics/Texture_Main.h"
#include "graphics/test_call.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"
#include "script/Code_Error.h"
#include "script/Function_Registry.h"

namespace draw_test {

constexpr int32_t kAreaW = 64, kAreaH = 48;

inline std::vector<std::string>& Errors()
{
    static std::vector<std::string> errors;
    return errors;
}

class DrawTest : public testing::Test {
  protected:
    // One window and device for the whole program, never destroyed: Mesa's
    // software rasteriser loses a few bytes with every drawing context it
    // destroys, which the leak checker would report for every test.
    static void SetUpTestSuite()
    {
        if (s_device) {
            SetDrawDevice(s_device);
            return;
        }
        std::string error;
        if (!TPlatformWindow::StartVideo(true, &error)) {
            s_error = error;
            return;
        }
        s_window = new TPlatformWindow;
        RWindowStyle style;
        style.visible = false;
        if (!s_window->Create("drawing test", -1, -1, kAreaW, kAreaH, style, &error)) {
            s_error = error;
            return;
        }
        TPlatformDevice* device = new TPlatformDevice;
        if (!device->Create(*s_window, kAreaW, kAreaH, false, &error)) {
            s_error = error;
            return;
        }
        s_device = device;
        SetDrawDevice(s_device);
        if (FindBuiltin("draw_set_color") < 0) {
            RegisterDrawFunctions();
            RegisterTextureFunctions();
            RegisterSurfaceFunctions();
        }
    }

    static void TearDownTestSuite() { SetDrawDevice(nullptr); }

    void SetUp() override
    {
        ASSERT_TRUE(s_error.empty()) << "no device: " << s_error;
        SurfaceDeleteAll();
        dev().SetStates(RRenderStates{});
        DrawTextureAddressChanged();
        DrawResetState();
        dev().SetTransform(ETransform::World, MatrixIdentity());
        DrawSetProjection(0, 0, kAreaW, kAreaH, 0);
        DrawClear(0xFF000000);
        Errors().clear();
        SetErrorWindow([](const std::string& text, bool) {
            Errors().push_back(text);
            return false;
        });
    }

    void TearDown() override { SetErrorWindow(nullptr); }

    static TPlatformDevice& dev() { return *s_device; }

    // The screen pixel as 0xAARRGGBB (alpha always 255).
    static uint32_t Pixel(int32_t x, int32_t y)
    {
        RPixelImage p;
        EXPECT_TRUE(dev().Capture(x, y, 1, 1, p)) << x << "," << y;
        return p.pixels.empty() ? 0xDEADBEEF : p.pixels[0];
    }

    // Calls a registered built-in with real arguments.
    static RValue Call(const char* name, std::initializer_list<double> args, CInstance* self = nullptr)
    {
        return CallWithReals(name, args, self);
    }

    static inline std::string s_error;
    static inline TPlatformWindow* s_window = nullptr;
    static inline TPlatformDevice* s_device = nullptr;
};

// Each channel within `tolerance`.
inline void ExpectNear(uint32_t got, uint32_t want, int tolerance, const std::string& what)
{
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int(got >> shift & 0xFF), int(want >> shift & 0xFF), tolerance)
            << what << std::hex << ": got " << got << ", want " << want;
}

// A picture given row by row (0xAARRGGBB).
inline TBitmap32 Picture(int32_t w, int32_t h, std::initializer_list<uint32_t> pixels)
{
    TBitmap32 b(w, h);
    std::copy(pixels.begin(), pixels.end(), b.Pixels());
    return b;
}

}  // namespace draw_test
