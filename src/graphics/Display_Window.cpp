/*
 * Keeps one record of the game window's style, client geometry, region size and region scale, and
 * pushes it to the platform window through ApplyStyle and ApplyBounds. Each setter first calls
 * CaptureGeometry, so a move or resize the player made is kept, then changes the record and
 * re-applies it. The region scale turns client coordinates into region coordinates and back,
 * centring the drawn region in the client area. A fixed table of view entries then turns region
 * coordinates into room coordinates and back, including a rotation about each view's centre.
 */
#include "graphics/Display_Window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/Support_Numeric.h"
#include "graphics/Display_Device.h"

namespace {

// Client geometry here is in screen coordinates and only matches the real window after
// CaptureGeometry or an Apply call; the windowed geometry is kept while fullscreen, so leaving
// fullscreen restores it.
RWindowState g_state;
// Set while the style and bounds are re-applied, so the window's own reports
// of that work are not taken for the user's changes.
bool g_applying = false;

// A view rectangle in room coordinates, the port rectangle in region coordinates it was drawn
// into, and the view's angle in degrees; a default entry is inactive.
struct RViewEntry {
    bool active = false;
    double view_x = 0, view_y = 0, view_w = 0, view_h = 0;
    double port_x = 0, port_y = 0, port_w = 0, port_h = 0;
    double angle = 0;
};
RViewEntry g_views[VIEW_MAP_SIZE];

// A screen width of 0 or less falls back to 640, so centring and fullscreen sizes never divide
// into nothing.
int32_t ScreenW()
{
    const int32_t w = TPlatformWindow::ScreenWidth();
    return w > 0 ? w : 640;
}

int32_t ScreenH()
{
    const int32_t h = TPlatformWindow::ScreenHeight();
    return h > 0 ? h : 480;
}

void CaptureGeometry();

// The client size the drawing is fitted into, as the player may have made it.
void ClientSize(int32_t& w, int32_t& h)
{
    // Capturing first makes a resize by the player count before the size is read.
    CaptureGeometry();
    if (g_state.fullscreen) {
        w = ScreenW();
        h = ScreenH();
    } else {
        w = g_state.client_w;
        h = g_state.client_h;
    }
}

// The factor of a scale that is not 0; 0 when nothing can be fitted.
double Factor(int32_t cw, int32_t ch)
{
    // With a negative scale the fit factor is the smaller of the two ratios: region 640x480 in a
    // 1280x720 client gives min(2, 1.5) = 1.5.
    if (g_state.scale > 0) return g_state.scale;
    if (g_state.region_w < 1 || g_state.region_h < 1) return 0;
    return std::min(double(cw) / g_state.region_w, double(ch) / g_state.region_h);
}

void ApplyMinimumSize()
{
    TPlatformWindow& window = GameWindow();
    if (!window.Exists()) return;
    // With scale 2 and region 320x240 the window cannot be made smaller than 640x480; with a scale
    // of 0 or less any size down to 1x1 is allowed.
    if (g_state.scale > 0)
        window.SetMinimumClientSize(RoundToInt32(g_state.region_w * g_state.scale),
                                    RoundToInt32(g_state.region_h * g_state.scale));
    else
        window.SetMinimumClientSize(1, 1);
}

void ApplyStyle()
{
    TPlatformWindow& window = GameWindow();
    if (!window.Exists()) return;
    g_applying = true;
    RWindowStyle style;
    style.visible = g_state.visible;
    style.border = g_state.show_border;
    style.sizeable = g_state.sizeable;
    style.fullscreen = g_state.fullscreen;
    style.stay_on_top = g_state.stay_on_top;
    style.show_icons = g_state.show_icons;
    window.SetStyle(style);
    // In fullscreen the client rectangle is not sent, so the remembered windowed geometry survives
    // until fullscreen ends.
    if (!g_state.fullscreen)
        window.SetClientRect(g_state.client_x, g_state.client_y, g_state.client_w, g_state.client_h);
    window.SetCaption(g_state.caption);
    ApplyMinimumSize();
    g_applying = false;
}

void ApplyBounds()
{
    TPlatformWindow& window = GameWindow();
    if (!window.Exists() || g_state.fullscreen) return;
    g_applying = true;
    window.SetClientRect(g_state.client_x, g_state.client_y, g_state.client_w, g_state.client_h);
    ApplyMinimumSize();
    g_applying = false;
}

// Before each change the window's real place is taken over, since the
// player may have moved or resized it.
void CaptureGeometry()
{
    TPlatformWindow& window = GameWindow();
    // Skipped in fullscreen, so the screen-sized window does not overwrite the windowed geometry,
    // and while applying, since the window's place is then the one being set.
    if (!window.Exists() || g_state.fullscreen || g_applying) return;
    int32_t x, y, w, h;
    window.ClientRect(x, y, w, h);
    // A zero or negative reported size is ignored, so the record keeps its last usable size.
    if (w < 1 || h < 1) return;
    g_state.client_x = x;
    g_state.client_y = y;
    g_state.client_w = w;
    g_state.client_h = h;
}

// With a fixed scale the client never gets smaller than the scaled region.
void RaiseToScaledRegion()
{
    if (g_state.scale <= 0) return;
    g_state.client_w = std::max(g_state.client_w, RoundToInt32(g_state.region_w * g_state.scale));
    g_state.client_h = std::max(g_state.client_h, RoundToInt32(g_state.region_h * g_state.scale));
}

// With a fixed scale, adapt sets the client to exactly the scaled region; otherwise the client
// only grows. Example: region 320x240, scale 2, client 800x400 gives 640x480 with adapt and
// 800x480 without.
void AdaptToRegion(bool adapt)
{
    if (g_state.scale > 0) {
        const int32_t w = RoundToInt32(g_state.region_w * g_state.scale);
        const int32_t h = RoundToInt32(g_state.region_h * g_state.scale);
        if (adapt) {
            g_state.client_w = w;
            g_state.client_h = h;
        } else {
            g_state.client_w = std::max(g_state.client_w, w);
            g_state.client_h = std::max(g_state.client_h, h);
        }
    }
    ApplyBounds();
}

bool Usable(int32_t index)
{
    if (index < 0 || index >= VIEW_MAP_SIZE) return false;
    const RViewEntry& e = g_views[index];
    // A zero port or view size would divide by zero in the mappings, so such entries are passed
    // over.
    return e.active && e.port_w != 0 && e.port_h != 0 && e.view_w != 0 && e.view_h != 0;
}

// Region coordinates to room coordinates through one usable entry.
void RegionToView(const RViewEntry& e, double rx, double ry, int32_t& x, int32_t& y)
{
    // Example: port (0, 0, 320, 240) and view (100, 50, 640, 480); region x 160 gives dx = 160 ×
    // 640 / 320 = 320, so room x 420.
    const double dx = (rx - e.port_x) * e.view_w / e.port_w;
    const double dy = (ry - e.port_y) * e.view_h / e.port_h;
    if (std::fabs(e.angle) < 0.01) {
        x = RoundToInt32(e.view_x + dx);
        y = RoundToInt32(e.view_y + dy);
        return;
    }
    // Rotations under 0.01 degrees are treated as none; otherwise the offset is turned about the
    // view's centre (c, d) by the negated angle.
    const double c = e.view_w / 2, d = e.view_h / 2, u = dx - c, v = dy - d;
    const double t = -e.angle * std::numbers::pi / 180;
    x = RoundToInt32(e.view_x + c + u * std::cos(t) + v * std::sin(t));
    y = RoundToInt32(e.view_y + d - u * std::sin(t) + v * std::cos(t));
}

}  // namespace

const RWindowState& WindowState()
{
    CaptureGeometry();
    return g_state;
}

void ResetWindowState()
{
    // Resetting also clears the applying flag, puts the cursor back to the default shape and
    // empties the view map, so a new run starts with no stale views.
    g_state = RWindowState();
    g_applying = false;
    GameWindow().SetCursorShape(CursorShapeOf(g_state.cursor));
    ViewMapClearAll();
}

void AttachWindow()
{
    ApplyStyle();
}

void SetFullscreen(bool on)
{
    // Asking for the current mode does nothing, so the style is not re-applied for no change.
    if (on == g_state.fullscreen) return;
    CaptureGeometry();
    g_state.fullscreen = on;
    ApplyStyle();
}

void SetShowBorder(bool on)
{
    CaptureGeometry();
    g_state.show_border = on;
    ApplyStyle();
}

void SetShowIcons(bool on)
{
    CaptureGeometry();
    g_state.show_icons = on;
    ApplyStyle();
}

void SetSizeable(bool on)
{
    CaptureGeometry();
    g_state.sizeable = on;
    ApplyStyle();
}

void SetStayOnTop(bool on)
{
    CaptureGeometry();
    g_state.stay_on_top = on;
    ApplyStyle();
}

void SetWindowVisible(bool on)
{
    CaptureGeometry();
    g_state.visible = on;
    ApplyStyle();
}

void SetWindowCaption(const std::string& caption)
{
    // Only the caption is sent; the rest of the style is left as it is.
    if (caption == g_state.caption) return;
    g_state.caption = caption;
    GameWindow().SetCaption(caption);
}

ECursorShape CursorShapeOf(int32_t cursor)
{
    // The system cursors have no drag, help, start-up or splitter shapes; each
    // of these takes the closest one (see docs/compatibility.md). The default,
    // the arrow, drag, multiple drag, help and unknown kinds are the arrow.
    static constexpr struct {
        int32_t kind;
        ECursorShape shape;
    } kShapes[] = {
        {-1, ECursorShape::Hidden},     {-3, ECursorShape::Crosshair}, {-4, ECursorShape::IBeam},
        {-6, ECursorShape::SizeNESW},   {-7, ECursorShape::SizeNS},    {-8, ECursorShape::SizeNWSE},
        {-9, ECursorShape::SizeWE},     {-10, ECursorShape::SizeNS},   {-11, ECursorShape::Wait},
        {-13, ECursorShape::No},        {-14, ECursorShape::SizeNS},   {-15, ECursorShape::SizeWE},
        {-17, ECursorShape::WaitArrow}, {-18, ECursorShape::No},       {-19, ECursorShape::WaitArrow},
        {-21, ECursorShape::Hand},      {-22, ECursorShape::SizeAll},
    };
    // A linear search: 0, and any kind not in the table, gives the arrow.
    for (const auto& entry : kShapes)
        if (entry.kind == cursor) return entry.shape;
    return ECursorShape::Arrow;
}

void SetWindowCursor(int32_t cursor)
{
    g_state.cursor = cursor;
    GameWindow().SetCursorShape(CursorShapeOf(cursor));
}

void SetWindowColour(int32_t colour)
{
    // Only stored; the window itself is not repainted here.
    g_state.colour = colour;
}

int32_t WindowColour()
{
    return g_state.colour;
}

void SetWindowPosition(int32_t x, int32_t y)
{
    CaptureGeometry();
    g_state.client_x = x;
    g_state.client_y = y;
    ApplyBounds();
}

void SetWindowSize(int32_t w, int32_t h)
{
    CaptureGeometry();
    g_state.client_w = w;
    g_state.client_h = h;
    // A requested size below the scaled region is raised to it before being applied.
    RaiseToScaledRegion();
    ApplyBounds();
}

void SetWindowRectangle(int32_t x, int32_t y, int32_t w, int32_t h)
{
    CaptureGeometry();
    g_state.client_x = x;
    g_state.client_y = y;
    g_state.client_w = w;
    g_state.client_h = h;
    RaiseToScaledRegion();
    ApplyBounds();
}

void CenterWindow()
{
    CaptureGeometry();
    // Integer halves of the free space; a window larger than the screen gets a negative position.
    g_state.client_x = (ScreenW() - g_state.client_w) / 2;
    g_state.client_y = (ScreenH() - g_state.client_h) / 2;
    ApplyBounds();
}

void DefaultWindowSize()
{
    CaptureGeometry();
    // With a scale of 0 or less the region size is used as it is. Example: region 320x240, scale
    // 2, screen 1920x1080 gives 640x480 at (640, 300).
    int32_t w = g_state.region_w, h = g_state.region_h;
    if (g_state.scale > 0) {
        w = RoundToInt32(w * g_state.scale);
        h = RoundToInt32(h * g_state.scale);
    }
    g_state.client_w = w;
    g_state.client_h = h;
    g_state.client_x = (ScreenW() - w) / 2;
    g_state.client_y = (ScreenH() - h) / 2;
    ApplyBounds();
}

int32_t ClientX()
{
    // In fullscreen the client area starts at the screen origin, and no geometry is captured.
    return g_state.fullscreen ? 0 : WindowState().client_x;
}

int32_t ClientY()
{
    return g_state.fullscreen ? 0 : WindowState().client_y;
}

int32_t ClientWidth()
{
    return g_state.fullscreen ? ScreenW() : WindowState().client_w;
}

int32_t ClientHeight()
{
    return g_state.fullscreen ? ScreenH() : WindowState().client_h;
}

void SetRegionSize(int32_t w, int32_t h, bool adapt)
{
    CaptureGeometry();
    // A dimension below 1 keeps its old value, so (0, 300) changes only the height.
    if (w >= 1) g_state.region_w = w;
    if (h >= 1) g_state.region_h = h;
    AdaptToRegion(adapt);
}

void SetRegionScale(double scale, bool adapt)
{
    CaptureGeometry();
    g_state.scale = scale;
    AdaptToRegion(adapt);
}

void DestinationRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h)
{
    int32_t cw, ch;
    ClientSize(cw, ch);
    // Scale 0 stretches the region over the whole client area.
    if (g_state.scale == 0) {
        x = y = 0;
        w = cw;
        h = ch;
        return;
    }
    const double f = Factor(cw, ch);
    w = RoundToInt32(f * g_state.region_w);
    h = RoundToInt32(f * g_state.region_h);
    // The drawn region is centred. With region 640x480, client 1280x720 and factor 1.5 it is
    // 960x720 at (160, 0).
    x = (cw - w) / 2;
    y = (ch - h) / 2;
}

void WindowToRegion(int32_t wx, int32_t wy, int32_t& rx, int32_t& ry)
{
    int32_t cw, ch;
    ClientSize(cw, ch);
    if (g_state.scale == 0) {
        // The inverse of the stretch; a zero client width is taken as 1 so nothing divides by
        // zero.
        rx = RoundToInt32(double(wx) * g_state.region_w / std::max(cw, 1));
        ry = RoundToInt32(double(wy) * g_state.region_h / std::max(ch, 1));
        return;
    }
    const double f = Factor(cw, ch);
    if (f == 0) {
        rx = ry = 0;
        return;
    }
    // The margin is taken off, then the factor divided out. With the 1.5 example, window x 160
    // gives region x 0 and window x 1120 gives 640.
    rx = RoundToInt32((wx - (cw - RoundToInt32(g_state.region_w * f)) / 2) / f);
    ry = RoundToInt32((wy - (ch - RoundToInt32(g_state.region_h * f)) / 2) / f);
}

void RegionToWindow(int32_t rx, int32_t ry, int32_t& wx, int32_t& wy)
{
    int32_t cw, ch;
    ClientSize(cw, ch);
    if (g_state.scale == 0) {
        wx = RoundToInt32(double(rx) * cw / std::max(g_state.region_w, 1));
        wy = RoundToInt32(double(ry) * ch / std::max(g_state.region_h, 1));
        return;
    }
    const double f = Factor(cw, ch);
    // The exact inverse of WindowToRegion up to rounding: region x 640 at factor 1.5 gives 960 +
    // 160 = 1120.
    wx = RoundToInt32(rx * f) + (cw - RoundToInt32(g_state.region_w * f)) / 2;
    wy = RoundToInt32(ry * f) + (ch - RoundToInt32(g_state.region_h * f)) / 2;
}

void MouseInWindow(int32_t& x, int32_t& y)
{
    // The global cursor minus the client origin, which ClientX and ClientY give as 0 in
    // fullscreen.
    TPlatformWindow::GlobalMouse(x, y);
    x -= ClientX();
    y -= ClientY();
}

void ViewMapSet(int32_t index, double view_x, double view_y, double view_w, double view_h, double port_x,
                double port_y, double port_w, double port_h, double angle)
{
    if (index < 0 || index >= VIEW_MAP_SIZE) return;
    // Setting an entry always makes it active; indices outside the table are ignored.
    g_views[index] = {true, view_x, view_y, view_w, view_h, port_x, port_y, port_w, port_h, angle};
}

void ViewMapClear(int32_t index)
{
    if (index >= 0 && index < VIEW_MAP_SIZE) g_views[index] = RViewEntry();
}

void ViewMapClearAll()
{
    for (RViewEntry& e : g_views) e = RViewEntry();
}

void WindowToView(int32_t index, int32_t wx, int32_t wy, int32_t& x, int32_t& y)
{
    WindowToRegion(wx, wy, x, y);
    // When the entry cannot be used, the region coordinates are returned unchanged.
    if (Usable(index)) RegionToView(g_views[index], x, y, x, y);
}

void WindowToViews(int32_t wx, int32_t wy, int32_t& x, int32_t& y)
{
    int32_t rx, ry;
    WindowToRegion(wx, wy, rx, ry);
    x = rx;
    y = ry;
    // The highest view whose own rectangle holds the result wins; otherwise
    // the last one tried (the lowest active index) stands.
    for (int32_t i = VIEW_MAP_SIZE - 1; i >= 0; --i) {
        if (!g_views[i].active) continue;
        x = rx;
        y = ry;
        // An active entry that cannot be used is tested with the region coordinates unchanged.
        if (Usable(i)) RegionToView(g_views[i], rx, ry, x, y);
        const RViewEntry& e = g_views[i];
        // A half-open test: a point on a view's right or bottom edge belongs to the next view
        // tried.
        if (e.view_x <= x && x < e.view_x + e.view_w && e.view_y <= y && y < e.view_y + e.view_h) return;
    }
}

void ViewToWindow(int32_t index, int32_t x, int32_t y, int32_t& wx, int32_t& wy)
{
    double rx = x, ry = y;
    if (Usable(index)) {
        const RViewEntry& e = g_views[index];
        // The inverse of RegionToView: the sine terms change sign to turn the other way, then the
        // view offset is scaled back into the port.
        double dx = x - e.view_x, dy = y - e.view_y;
        if (std::fabs(e.angle) >= 0.01) {
            const double c = e.view_w / 2, d = e.view_h / 2, px = dx - c, py = dy - d;
            const double t = -e.angle * std::numbers::pi / 180;
            dx = c + px * std::cos(t) - py * std::sin(t);
            dy = d + px * std::sin(t) + py * std::cos(t);
        }
        rx = e.port_x + dx * e.port_w / e.view_w;
        ry = e.port_y + dy * e.port_h / e.view_h;
    }
    RegionToWindow(RoundToInt32(rx), RoundToInt32(ry), wx, wy);
}

void ViewsToWindow(int32_t x, int32_t y, int32_t& wx, int32_t& wy)
{
    // The lowest active index is used whether or not its point lies inside that view; with no
    // active entry the coordinates are taken as region coordinates.
    for (int32_t i = 0; i < VIEW_MAP_SIZE; ++i)
        if (g_views[i].active) return ViewToWindow(i, x, y, wx, wy);
    RegionToWindow(x, y, wx, wy);
}

void FitRegion(int32_t w, int32_t h)
{
    // Each dimension is limited to 1 up to the screen size: a width of 5000 on a 1920-wide screen
    // becomes 1920.
    w = std::min(std::max(w, 1), ScreenW());
    h = std::min(std::max(h, 1), ScreenH());
    // Only a changed size resizes the region and resets the window to its default size and place;
    // the drawing area is set on every call.
    if (w != g_state.region_w || h != g_state.region_h) {
        SetRegionSize(w, h, true);
        DefaultWindowSize();
    }
    SetAreaSize(w, h);
}
