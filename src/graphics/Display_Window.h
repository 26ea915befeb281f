#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform_Window.h"

// The game window's geometry, style and region, and the mapping between
// window, region and room coordinates through the views.
//
// The region is what room drawing fills: the room, or the union of the view
// ports. The region scale decides where the drawn region lands in the client
// area: greater than 0 a fixed factor, 0 stretched to the whole client area,
// below 0 the largest factor that fits with the aspect ratio kept.

struct RWindowState {
    bool show_icons = true;
    bool sizeable = true;
    bool fullscreen = false;
    bool show_border = true;
    bool stay_on_top = false;
    bool visible = false;
    int32_t client_x = 100, client_y = 100;
    int32_t client_w = 640, client_h = 480;
    int32_t region_w = 640, region_h = 480;
    double scale = 1.0;
    int32_t colour = 0;  // 0x00BBGGRR: the margins, and the clear colour when views are on
    int32_t cursor = 0;  // the cr_* constant last set; -1 none
    std::string caption;
};

// The state as it stands (client geometry as last captured or set).
const RWindowState& WindowState();
// Back to the initial state (tests and the start of a run).
void ResetWindowState();

// Hooks the window's resize limit and applies the style; called once the
// window exists.
void AttachWindow();

void SetFullscreen(bool on);
void SetShowBorder(bool on);
void SetShowIcons(bool on);
void SetSizeable(bool on);
void SetStayOnTop(bool on);
void SetWindowVisible(bool on);
void SetWindowCaption(const std::string& caption);
// The window's cursor by its cr_* kind (0 the default arrow, -1 none).
void SetWindowCursor(int32_t cursor);
// The system cursor shown for a cr_* kind.
ECursorShape CursorShapeOf(int32_t cursor);
void SetWindowColour(int32_t colour);
int32_t WindowColour();

// Client geometry (screen coordinates of the client area).
void SetWindowPosition(int32_t x, int32_t y);
void SetWindowSize(int32_t w, int32_t h);
void SetWindowRectangle(int32_t x, int32_t y, int32_t w, int32_t h);
void CenterWindow();
void DefaultWindowSize();
int32_t ClientX();
int32_t ClientY();
int32_t ClientWidth();
int32_t ClientHeight();

void SetRegionSize(int32_t w, int32_t h, bool adapt);
void SetRegionScale(double scale, bool adapt);

// Where the drawing area goes in the client area.
void DestinationRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h);
void WindowToRegion(int32_t wx, int32_t wy, int32_t& rx, int32_t& ry);
void RegionToWindow(int32_t rx, int32_t ry, int32_t& wx, int32_t& wy);

// The cursor relative to the client area.
void MouseInWindow(int32_t& x, int32_t& y);

// The view map: what each view showed in the last frame, for the mouse.
enum : int32_t { VIEW_MAP_SIZE = 32 };
void ViewMapSet(int32_t index, double view_x, double view_y, double view_w, double view_h, double port_x,
                double port_y, double port_w, double port_h, double angle);
void ViewMapClear(int32_t index);
void ViewMapClearAll();
// Window coordinates to room coordinates through view `index`; through the
// view under the point; and back.
void WindowToView(int32_t index, int32_t wx, int32_t wy, int32_t& x, int32_t& y);
void WindowToViews(int32_t wx, int32_t wy, int32_t& x, int32_t& y);
void ViewToWindow(int32_t index, int32_t x, int32_t y, int32_t& wx, int32_t& wy);
void ViewsToWindow(int32_t x, int32_t y, int32_t& wx, int32_t& wy);

// The region each frame: when the room or its views need another size, the
// region, the window and the drawing area follow.
void FitRegion(int32_t w, int32_t h);
