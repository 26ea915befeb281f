#pragma once

#include <cstdint>
#include <string>

#include "graphics/BM32_Bitmap.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"

// The one game window and its drawing device. Both are opened by the graphics
// stage of preparing a game and live until the program releases them at the
// end of the run. Every unit that draws goes through GameDevice() and checks
// DeviceExists() first: without a device every drawing operation does nothing.
TPlatformWindow& GameWindow();
TPlatformDevice& GameDevice();
bool DeviceExists();

// Opens the window (client size w × h, hidden until the game shows it) and
// the device with a drawing area of area_w × area_h, and hands the device to
// drawing (SetDrawDevice). Head-less runs use the
// offscreen video driver. False with `error` set when either cannot be made.
// Also what tests call to get a device of their own.
bool OpenGameDevice(bool headless, int32_t w, int32_t h, int32_t area_w, int32_t area_h, bool vsync,
                    std::string* error);
// Drawing lets go of the device (its textures and surfaces go) and the window
// is hidden. The device and the window themselves stay until the process ends,
// and a later OpenGameDevice takes them up again.
void ReleaseGameDevice();

// The drawing area: each side clipped to the screen; when it changes, the
// viewport and the plain projection are set for (0, 0, w, h).
void SetAreaSize(int32_t w, int32_t h);
// The viewport of the current target, top-left origin.
void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
// The projection for the rectangle (0, 0, w, h) without a turn (turned
// views use DrawSetProjection of graphics/Draw_Main.h).
void SetPlainProjection(int32_t w, int32_t h);

// The frame cycle: the scene stays open between BeginScene and PresentFrame.
// PresentFrame shows the drawing area scaled into the window's destination
// rectangle; PresentAgain shows the last frame again (window repaints).
void BeginScene();
void PresentFrame();
void PresentAgain();

// The drawing area's pixels (x, y, w, h): x and y raised to 0, w and h cut to
// the area; false (and `out` untouched) for a rectangle that is left empty.
bool CaptureArea(int32_t x, int32_t y, int32_t w, int32_t h, TBitmap32& out);
// The colour (0x00BBGGRR) of one pixel of the drawing area; 0 when it cannot be read.
int32_t AreaPixel(int32_t x, int32_t y);

// What follows every display-mode change made by the game: the device is
// reset. Every surface ceases to exist (drawing goes back to the screen
// first), and the drawing area is cleared to black with a viewport over all
// of it; the render states and transforms stay as they were set. False
// without a device.
bool DeviceReset();

// Waits for the next vertical blank, as well as one can without presenting:
// until the next tick of the display's refresh rate counted from the
// clock's start, never longer than one refresh period. Under the virtual
// clock the time moves to that tick at once.
void WaitVerticalBlank();

// A frame kept by the runner (--screenshot) is taken from what was presented.
// `hook` runs after every PresentFrame with the number of frames presented so far.
using TPresentHook = void (*)(int64_t frame);
void SetPresentHook(TPresentHook hook);
bool PresentHookInstalled();
