#include "io/Dialog_Panel.h"

#include <chrono>
#include <thread>

#include "graphics/Display_Device.h"
#include "io/Dialog_Info.h"
#include "io/Dialog_Splash.h"
#include "io/Input_Pump.h"
#include "platform/Platform_Input.h"

RPanelWindowStyle GameWindowCover(bool cursor)
{
    RPanelWindowStyle style;
    style.border = false;
    style.cursor = cursor;
    if (GameWindow().Exists()) {
        GameWindow().ClientRect(style.x, style.y, style.width, style.height);
        style.on_top = true;
    } else {
        style.fullscreen = true;
    }
    return style;
}

void WaitWhile(bool (*open)())
{
    while (open()) {
        ProcessMessages();
        ServiceDialogWindows();
        // Frames of a video come at most every 10 ms or so; nothing else is hurried.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ServiceDialogWindows()
{
    ServiceSplash();
    ServiceGameInformation();
}

void PaintCloseButton(uint32_t* pixels, int32_t w, int32_t h, int32_t x0, int32_t y0)
{
    const int32_t n = kCloseButtonSize;
    auto put = [&](int32_t x, int32_t y, uint32_t p) {
        x += x0;
        y += y0;
        if (x >= 0 && y >= 0 && x < w && y < h) pixels[size_t(y) * size_t(w) + size_t(x)] = p;
    };
    // A raised grey face: light edges at the top and left, dark at the bottom and right.
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            uint32_t p = 0xFFD4D0C8;
            if (x == 0 || y == 0) p = 0xFFFFFFFF;
            if (x == n - 1 || y == n - 1)
                p = 0xFF404040;
            else if (x == n - 2 || y == n - 2)
                p = x == 0 || y == 0 ? p : 0xFF808080;
            put(x, y, p);
        }
    // The cross: two strokes two pixels thick, inset by 7.
    for (int32_t i = 7; i <= n - 8; ++i)
        for (int32_t t = 0; t < 2; ++t) {
            put(i + t, i, 0xFF000000);
            put(n - 1 - i - t, i, 0xFF000000);
        }
}

int32_t PanelKey(const RWindowEvent& event)
{
    return VirtualKeyOf(event.a, event.b, false);
}
