#include "graphics/Display_Start.h"

#include <cstdio>
#include <string>

#include "common/Game_Settings.h"
#include "graphics/Display_Device.h"
#include "graphics/Display_Window.h"
#include "platform/Platform_Dialogs.h"

bool StartDisplay(bool headless)
{
    const RGameSettings& s = g_Settings;
    ResetWindowState();
    std::string error;
    // The window exists before its style is applied, like a form handed to the
    // display; it stays hidden until the first room shows it.
    if (!OpenGameDevice(headless, 640, 480, 640, 480, s.vsync, &error)) {
        ShowPlainMessage(
            "Failed to initialize drawing surfaces. Please check that your graphics card meets the minimum "
            "requirements and that your drivers are up-to-date. If your graphics card has little memory, try "
            "switching your computer to a lower resolution.");
        // What the platform said goes where a developer looks, beside the player's message.
        if (!error.empty()) std::fprintf(stderr, "orvana: %s\n", error.c_str());
        ReleaseGameDevice();
        return false;
    }
    AttachWindow();
    SetRegionSize(8, 8, true);
    SetRegionScale(s.scaling / 100.0, false);
    SetSizeable(s.sizeable);
    SetStayOnTop(s.stay_on_top);
    SetWindowColour(s.window_colour);
    SetShowBorder(!s.no_border);
    SetShowIcons(!s.no_buttons);
    SetFullscreen(s.start_fullscreen);
    // The arrow or no cursor, as the game asked; it shows once the window does.
    SetWindowCursor(s.show_cursor ? 0 : -1);
    GameDevice().SetInterpolation(s.interpolate);
    GameDevice().Clear(0xFF000000u);
    BeginScene();
    return true;
}

void StopDisplay()
{
    ReleaseGameDevice();
    ResetWindowState();
}
