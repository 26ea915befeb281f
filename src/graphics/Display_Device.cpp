#include "graphics/Display_Device.h"

#include <algorithm>

#include "graphics/Display_Window.h"
#include "graphics/Draw_Main.h"
#include "graphics/Surface_Main.h"
#include "graphics/Texture_Main.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Image.h"

namespace {

// Made once and kept until the process ends: Mesa's software rasteriser loses
// a few bytes whenever a drawing context is destroyed, which the leak checker
// would report for every run and test. The operating system takes both back.
TPlatformWindow& g_window = *new TPlatformWindow;
TPlatformDevice& g_device = *new TPlatformDevice;
TPresentHook g_presentHook = nullptr;
int64_t g_framesPresented = 0;

}  // namespace

TPlatformWindow& GameWindow()
{
    return g_window;
}

TPlatformDevice& GameDevice()
{
    return g_device;
}

bool DeviceExists()
{
    return g_device.Exists();
}

bool OpenGameDevice(bool headless, int32_t w, int32_t h, int32_t area_w, int32_t area_h, bool vsync,
                    std::string* error)
{
    if (!TPlatformWindow::StartVideo(headless, error)) return false;
    RWindowStyle style;
    style.visible = false;
    if (!g_window.Exists() && !g_window.Create("", -1, -1, w, h, style, error)) return false;
    if (g_device.Exists()) {
        g_device.SetVSync(vsync);
        g_device.SetAreaSize(area_w, area_h);
        g_device.SetStates(RRenderStates{});
    } else if (!g_device.Create(g_window, area_w, area_h, vsync, error)) {
        return false;
    }
    SetDrawDevice(&g_device);
    return true;
}

void ReleaseGameDevice()
{
    SetDrawDevice(nullptr);
    RWindowStyle hidden = g_window.Style();
    hidden.visible = false;
    g_window.SetStyle(hidden);
    g_framesPresented = 0;
}

void SetAreaSize(int32_t w, int32_t h)
{
    if (!g_device.Exists()) return;
    const int32_t sw = TPlatformWindow::ScreenWidth(), sh = TPlatformWindow::ScreenHeight();
    if (sw > 0) w = std::min(w, sw);
    if (sh > 0) h = std::min(h, sh);
    if (w == g_device.AreaWidth() && h == g_device.AreaHeight()) return;
    g_device.SetAreaSize(w, h);
    SetViewport(0, 0, g_device.AreaWidth(), g_device.AreaHeight());
    SetPlainProjection(g_device.AreaWidth(), g_device.AreaHeight());
}

void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (g_device.Exists()) g_device.SetViewport(x, y, w, h);
}

void SetPlainProjection(int32_t w, int32_t h)
{
    DrawSetProjection(0, 0, w, h, 0);
}

void BeginScene()
{
    // The device keeps one open scene; nothing has to be started for the next frame.
}

void PresentFrame()
{
    PresentAgain();
    ++g_framesPresented;
    if (g_presentHook) g_presentHook(g_framesPresented);
}

void PresentAgain()
{
    if (!g_device.Exists()) return;
    int32_t x, y, w, h;
    DestinationRect(x, y, w, h);
    const int32_t c = WindowColour();
    // The device wants 0x00RRGGBB; the window colour is 0x00BBGGRR.
    const uint32_t margin = (uint32_t(c) & 0xFF) << 16 | (uint32_t(c) & 0xFF00) | (uint32_t(c) >> 16 & 0xFF);
    g_device.Present(x, y, w, h, margin);
}

bool CaptureArea(int32_t x, int32_t y, int32_t w, int32_t h, TBitmap32& out)
{
    if (!g_device.Exists()) return false;
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, g_device.AreaWidth() - x);
    h = std::min(h, g_device.AreaHeight() - y);
    if (w < 1 || h < 1) return false;
    RPixelImage image;
    if (!g_device.Capture(x, y, w, h, image)) return false;
    out = TBitmap32(std::move(image));
    return true;
}

int32_t AreaPixel(int32_t x, int32_t y)
{
    TBitmap32 pixel;
    if (!CaptureArea(x, y, 1, 1, pixel)) return 0;
    const uint32_t p = pixel.GetPixel(0, 0);
    return int32_t((p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16);
}

bool DeviceReset()
{
    if (!g_device.Exists()) return false;
    // Render targets would not survive a real reset, so no surface does.
    SurfaceTargetReset();
    SurfaceDeleteAll();
    SetViewport(0, 0, g_device.AreaWidth(), g_device.AreaHeight());
    g_device.Clear(0xFF000000u);
    // The OpenGL context keeps every render state, texture and transform
    // through a mode change, so re-applying the remembered states would change
    // nothing: the device is left as it is.
    return true;
}

void WaitVerticalBlank()
{
    // Under the virtual clock the rate must not depend on the machine's display.
    const int32_t hz = VirtualClock() ? 0 : TPlatformWindow::ScreenFrequency();
    SleepUntilNextTick(hz > 0 ? hz : 60);
}

void SetPresentHook(TPresentHook hook)
{
    g_presentHook = hook;
}

bool PresentHookInstalled()
{
    return g_presentHook != nullptr;
}
