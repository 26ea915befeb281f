// The display, window and screen family: thin wrappers over the window state
// and the device.

#include "graphics/Function_Display.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "common/Game_Settings.h"
#include "graphics/Display_Device.h"
#include "graphics/Display_Window.h"
#include "graphics/Save_Secure.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace {

// Last value given to set_synchronization, kept apart from the device so the request is remembered
// even when no device exists. SynchronizationOn reports it.
bool g_vsync = false;

// ---- Display modes --------------------------------------------------------------------------

// Every display the runner can draw on is shown 32 bits deep: the device's
// back buffer has 8 bits per channel whatever the desktop reports.
constexpr int32_t kDisplayDepth = 32;

// The desktop belongs to the player, so the runner never switches its mode.
// A request succeeds only when it asks for nothing the display does not
// already have (an argument below 1 leaves its field out), as an empty
// change does; any real change is refused, as the system refuses a mode it
// cannot set.
bool DisplayChange(int32_t w, int32_t h, int32_t frequency, int32_t depth)
{
    // A field is checked only when its argument is 1 or more. On a 1920x1080 screen,
    // display_set_size(1920, 1080) passes and returns true, while (1280, 720) returns false here;
    // 0 for a field skips its check.
    if (w >= 1 && w != TPlatformWindow::ScreenWidth()) return false;
    if (h >= 1 && h != TPlatformWindow::ScreenHeight()) return false;
    if (frequency >= 1 && frequency != TPlatformWindow::ScreenFrequency()) return false;
    // Depth is compared with the fixed 32, not with the desktop. So display_set_colordepth(32)
    // succeeds and 16 fails.
    if (depth >= 1 && depth != kDisplayDepth) return false;
    return true;
}

BUILTIN(F_DisplayGetWidth)
{
    result.SetReal(TPlatformWindow::ScreenWidth());
}

BUILTIN(F_DisplayGetHeight)
{
    result.SetReal(TPlatformWindow::ScreenHeight());
}

BUILTIN(F_DisplayGetColordepth)
{
    result.SetReal(kDisplayDepth);
}

BUILTIN(F_DisplayGetFrequency)
{
    result.SetReal(TPlatformWindow::ScreenFrequency());
}

// Every change the game asks for, made or refused, is followed by a device
// reset, as a real mode change would need one.
void SetModeAndReset(RValue& result, int32_t w, int32_t h, int32_t frequency, int32_t depth)
{
    // The reset follows whether the change was accepted or refused. Every display_set_* call
    // therefore costs a device reset.
    result.SetReal(DisplayChange(w, h, frequency, depth) ? 1 : 0);
    DeviceReset();
}

BUILTIN(F_DisplaySetSize)
{
    // Frequency and depth are passed as 0 so DisplayChange leaves them unchecked. Likewise the
    // other single-field setters zero out what they do not set.
    SetModeAndReset(result, ValueToInt(args[0]), ValueToInt(args[1]), 0, 0);
}

BUILTIN(F_DisplaySetColordepth)
{
    SetModeAndReset(result, 0, 0, 0, ValueToInt(args[0]));
}

BUILTIN(F_DisplaySetFrequency)
{
    SetModeAndReset(result, 0, 0, ValueToInt(args[0]), 0);
}

BUILTIN(F_DisplaySetAll)
{
    SetModeAndReset(result, ValueToInt(args[0]), ValueToInt(args[1]), ValueToInt(args[2]),
                    ValueToInt(args[3]));
}

BUILTIN(F_DisplayTestAll)
{
    // Runs the same test as the setters but skips the device reset. This lets a game ask whether a
    // mode would be accepted without side effects.
    result.SetReal(
        DisplayChange(ValueToInt(args[0]), ValueToInt(args[1]), ValueToInt(args[2]), ValueToInt(args[3]))
            ? 1
            : 0);
}

BUILTIN(F_DisplayReset)
{
    // The mode was never changed, so only the device is reset.
    DeviceReset();
}

BUILTIN(F_DisplayMouseGetX)
{
    // GlobalMouse fills both coordinates in desktop space, and only x is kept. The window variants
    // below instead go through MouseInWindow.
    int32_t x, y;
    TPlatformWindow::GlobalMouse(x, y);
    result.SetReal(x);
}

BUILTIN(F_DisplayMouseGetY)
{
    int32_t x, y;
    TPlatformWindow::GlobalMouse(x, y);
    result.SetReal(y);
}

BUILTIN(F_DisplayMouseSet)
{
    // Desktop coordinates, with no client offset added, unlike window_mouse_set.
    TPlatformWindow::SetGlobalMouse(ValueToInt(args[0]), ValueToInt(args[1]));
}

// ---- Window flags ---------------------------------------------------------------------------

template <void (*Set)(bool)>
BUILTIN(F_SetFlag)
{
    // One instance per window flag in the table. Each passes its argument, read as a bool, to the
    // setter named in the template.
    Set(ValueToBool(args[0]));
}

template <bool RWindowState::*Field>
BUILTIN(F_GetFlag)
{
    // Reads the flag straight from the window state through the member pointer and reports it as 1
    // or 0. The getters therefore reflect the stored state, not a query of the window.
    result.SetReal(WindowState().*Field ? 1 : 0);
}

BUILTIN(F_WindowSetCaption)
{
    SetWindowCaption(ArgText(args[0]));
}

BUILTIN(F_WindowGetCaption)
{
    // The caption is returned from the stored window state, so it is what was last set rather than
    // read back from the window.
    result.SetString(RString(WindowState().caption));
}

// The game window is made once per run, so its number names it for the whole run.
BUILTIN(F_WindowHandle)
{
    result.SetReal(GameWindow().Id());
}

BUILTIN(F_WindowSetCursor)
{
    const int32_t cursor = ValueToInt(args[0]);
    // The cursor is handed to the window first. The settings flag below is then derived from the
    // same value, with -1 counting as no cursor.
    SetWindowCursor(cursor);
    // The game start reads this flag to choose between the arrow and no cursor.
    g_Settings.show_cursor = cursor != -1;
}

BUILTIN(F_WindowGetCursor)
{
    result.SetReal(WindowState().cursor);
}

BUILTIN(F_WindowSetColor)
{
    SetWindowColour(ValueToInt(args[0]));
}

BUILTIN(F_WindowGetColor)
{
    result.SetReal(WindowColour());
}

// ---- Window geometry ------------------------------------------------------------------------

BUILTIN(F_WindowSetPosition)
{
    SetWindowPosition(ValueToInt(args[0]), ValueToInt(args[1]));
}

BUILTIN(F_WindowSetSize)
{
    SetWindowSize(ValueToInt(args[0]), ValueToInt(args[1]));
}

BUILTIN(F_WindowSetRectangle)
{
    SetWindowRectangle(ValueToInt(args[0]), ValueToInt(args[1]), ValueToInt(args[2]), ValueToInt(args[3]));
}

BUILTIN(F_WindowCenter)
{
    CenterWindow();
}

BUILTIN(F_WindowDefault)
{
    DefaultWindowSize();
}

// Shares one body among the window_get_x, _y, _width and _height entries, each wrapping a
// no-argument getter.
template <int32_t (*Get)()>
BUILTIN(F_GetInt)
{
    result.SetReal(Get());
}

BUILTIN(F_WindowSetRegionSize)
{
    SetRegionSize(ValueToInt(args[0]), ValueToInt(args[1]), ValueToBool(args[2]));
}

BUILTIN(F_WindowGetRegionWidth)
{
    result.SetReal(WindowState().region_w);
}

BUILTIN(F_WindowGetRegionHeight)
{
    result.SetReal(WindowState().region_h);
}

BUILTIN(F_WindowSetRegionScale)
{
    SetRegionScale(args[0].real, ValueToBool(args[1]));
}

BUILTIN(F_WindowGetRegionScale)
{
    result.SetReal(WindowState().scale);
}

// ---- The cursor relative to the window and through the views --------------------------------

BUILTIN(F_WindowMouseGetX)
{
    int32_t x, y;
    MouseInWindow(x, y);
    result.SetReal(x);
}

BUILTIN(F_WindowMouseGetY)
{
    int32_t x, y;
    MouseInWindow(x, y);
    result.SetReal(y);
}

BUILTIN(F_WindowMouseSet)
{
    // Window coordinates become desktop ones by adding the client area's origin. With the client
    // at (100, 50), window_mouse_set(10, 20) moves the cursor to (110, 70).
    TPlatformWindow::SetGlobalMouse(ClientX() + ValueToInt(args[0]), ClientY() + ValueToInt(args[1]));
}

BUILTIN(F_WindowViewMouseGetX)
{
    int32_t wx, wy, x, y;
    // Two steps: the cursor is first made relative to the window, then mapped into the view
    // numbered by args[0].
    MouseInWindow(wx, wy);
    WindowToView(ValueToInt(args[0]), wx, wy, x, y);
    result.SetReal(x);
}

BUILTIN(F_WindowViewMouseGetY)
{
    int32_t wx, wy, x, y;
    MouseInWindow(wx, wy);
    WindowToView(ValueToInt(args[0]), wx, wy, x, y);
    result.SetReal(y);
}

BUILTIN(F_WindowViewMouseSet)
{
    int32_t wx, wy;
    // The reverse of the getters: the view position is mapped to window coordinates first, then
    // the client origin is added to reach desktop space.
    ViewToWindow(ValueToInt(args[0]), ValueToInt(args[1]), ValueToInt(args[2]), wx, wy);
    TPlatformWindow::SetGlobalMouse(ClientX() + wx, ClientY() + wy);
}

BUILTIN(F_WindowViewsMouseGetX)
{
    int32_t wx, wy, x, y;
    MouseInWindow(wx, wy);
    // Same two steps as the single-view getters, but WindowToViews takes no view number.
    WindowToViews(wx, wy, x, y);
    result.SetReal(x);
}

BUILTIN(F_WindowViewsMouseGetY)
{
    int32_t wx, wy, x, y;
    MouseInWindow(wx, wy);
    WindowToViews(wx, wy, x, y);
    result.SetReal(y);
}

BUILTIN(F_WindowViewsMouseSet)
{
    int32_t wx, wy;
    // Like window_view_mouse_set but through ViewsToWindow, so only two arguments are read.
    ViewsToWindow(ValueToInt(args[0]), ValueToInt(args[1]), wx, wy);
    TPlatformWindow::SetGlobalMouse(ClientX() + wx, ClientY() + wy);
}

// ---- The screen -----------------------------------------------------------------------------

BUILTIN(F_SetSynchronization)
{
    // The choice is stored before the device check so it is kept even when no device exists yet.
    // The device is only told when one exists.
    g_vsync = ValueToBool(args[0]);
    if (DeviceExists()) GameDevice().SetVSync(g_vsync);
}

BUILTIN(F_ScreenRefresh)
{
    // Presents again rather than drawing a new frame.
    PresentAgain();
}

BUILTIN(F_ScreenWaitVsync)
{
    WaitVerticalBlank();
}

BUILTIN(F_ScreenSave)
{
    // Saves the whole drawing area, from (0, 0) to the device's area width and height. GameDevice
    // is used without a DeviceExists check here.
    SaveScreen(ArgText(args[0]), 0, 0, GameDevice().AreaWidth(), GameDevice().AreaHeight());
}

BUILTIN(F_ScreenSavePart)
{
    // Arguments go to SaveScreen unchanged; the rectangle is not checked here before the capture.
    SaveScreen(ArgText(args[0]), ValueToInt(args[1]), ValueToInt(args[2]), ValueToInt(args[3]),
               ValueToInt(args[4]));
}

BUILTIN(F_DrawGetpixel)
{
    // Reads one pixel of the drawing area at the rounded coordinates.
    result.SetReal(AreaPixel(ValueToInt(args[0]), ValueToInt(args[1])));
}

// The number in each row is the count of arguments its builtin reads.
const RFunctionEntry kDisplayFunctions[] = {
    {"display_get_width", F_DisplayGetWidth, 0},
    {"display_get_height", F_DisplayGetHeight, 0},
    {"display_get_colordepth", F_DisplayGetColordepth, 0},
    {"display_get_frequency", F_DisplayGetFrequency, 0},
    {"display_set_size", F_DisplaySetSize, 2},
    {"display_set_colordepth", F_DisplaySetColordepth, 1},
    {"display_set_frequency", F_DisplaySetFrequency, 1},
    {"display_set_all", F_DisplaySetAll, 4},
    {"display_test_all", F_DisplayTestAll, 4},
    {"display_reset", F_DisplayReset, 0},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0},
    {"display_mouse_set", F_DisplayMouseSet, 2},
    {"window_set_visible", F_SetFlag<SetWindowVisible>, 1},
    {"window_get_visible", F_GetFlag<&RWindowState::visible>, 0},
    {"window_set_fullscreen", F_SetFlag<SetFullscreen>, 1},
    {"window_get_fullscreen", F_GetFlag<&RWindowState::fullscreen>, 0},
    {"window_set_showborder", F_SetFlag<SetShowBorder>, 1},
    {"window_get_showborder", F_GetFlag<&RWindowState::show_border>, 0},
    {"window_set_showicons", F_SetFlag<SetShowIcons>, 1},
    {"window_get_showicons", F_GetFlag<&RWindowState::show_icons>, 0},
    {"window_set_stayontop", F_SetFlag<SetStayOnTop>, 1},
    {"window_get_stayontop", F_GetFlag<&RWindowState::stay_on_top>, 0},
    {"window_set_sizeable", F_SetFlag<SetSizeable>, 1},
    {"window_get_sizeable", F_GetFlag<&RWindowState::sizeable>, 0},
    {"window_set_caption", F_WindowSetCaption, 1},
    {"window_handle", F_WindowHandle, 0},
    {"window_get_caption", F_WindowGetCaption, 0},
    {"window_set_cursor", F_WindowSetCursor, 1},
    {"window_get_cursor", F_WindowGetCursor, 0},
    {"window_set_color", F_WindowSetColor, 1},
    {"window_get_color", F_WindowGetColor, 0},
    {"window_set_position", F_WindowSetPosition, 2},
    {"window_set_size", F_WindowSetSize, 2},
    {"window_set_rectangle", F_WindowSetRectangle, 4},
    {"window_center", F_WindowCenter, 0},
    {"window_default", F_WindowDefault, 0},
    {"window_get_x", F_GetInt<ClientX>, 0},
    {"window_get_y", F_GetInt<ClientY>, 0},
    {"window_get_width", F_GetInt<ClientWidth>, 0},
    {"window_get_height", F_GetInt<ClientHeight>, 0},
    {"window_set_region_size", F_WindowSetRegionSize, 3},
    {"window_get_region_width", F_WindowGetRegionWidth, 0},
    {"window_get_region_height", F_WindowGetRegionHeight, 0},
    {"window_set_region_scale", F_WindowSetRegionScale, 2},
    {"window_get_region_scale", F_WindowGetRegionScale, 0},
    {"window_mouse_get_x", F_WindowMouseGetX, 0},
    {"window_mouse_get_y", F_WindowMouseGetY, 0},
    {"window_mouse_set", F_WindowMouseSet, 2},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
    {"window_view_mouse_set", F_WindowViewMouseSet, 3},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
    {"window_views_mouse_set", F_WindowViewsMouseSet, 2},
    {"set_synchronization", F_SetSynchronization, 1},
    {"screen_refresh", F_ScreenRefresh, 0},
    {"screen_wait_vsync", F_ScreenWaitVsync, 0},
    {"screen_save", F_ScreenSave, 1},
    {"screen_save_part", F_ScreenSavePart, 5},
    {"draw_getpixel", F_DrawGetpixel, 2},
};

}  // namespace

bool SaveScreen(const std::string& file_name, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The empty name is checked before PictureSaveAllowed, so that case always shows an error. A
    // refused name or a failed capture instead returns false with no report from this function.
    if (file_name.empty()) {
        ShowError("Trying to save screen to empty image file name.", false);
        return false;
    }
    if (!PictureSaveAllowed(file_name)) return false;
    TBitmap32 picture;
    if (!CaptureArea(x, y, w, h, picture)) return false;
    std::string extension;
    // The extension counts only if its dot comes after the last slash of either kind. For
    // "shots.v2/pic" the dot belongs to a folder name, no extension is taken, and a bitmap is
    // written.
    const size_t dot = file_name.find_last_of('.'), slash = file_name.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || slash < dot))
        extension = file_name.substr(dot);
    // Lower-casing means ".PNG" and ".Png" also select PNG; any other extension, or none, falls
    // through to the bitmap.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".png") {
        // Forces every pixel's top byte to 0xFF so the PNG is fully opaque whatever alpha the
        // capture left. The bitmap path skips this.
        for (int32_t row = 0; row < picture.Height(); ++row) {
            uint32_t* p = picture.Row(row);
            for (int32_t col = 0; col < picture.Width(); ++col) p[col] |= 0xFF000000u;
        }
        return picture.SavePng(file_name);
    }
    return picture.SaveBmp(file_name);
}

bool SynchronizationOn()
{
    return g_vsync;
}

void RegisterDisplayFunctions()
{
    // Adds every entry of kDisplayFunctions to the script's function registry in one call.
    RegisterFamily(kDisplayFunctions);
}
