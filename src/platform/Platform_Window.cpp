/*
 * Runs SDL's video subsystem for the whole process and one OpenGL-capable SDL window per
 * TPlatformWindow object. StartVideo and StopVideo set and clear g_video_started. Every static
 * screen and mouse query checks that flag first, so each returns zeros or does nothing before the
 * start. StopVideo also frees the cursors that SystemCursor has cached. Create makes the window
 * hidden and passes the style to SetStyle, which applies fullscreen, border, Motif hints, resizing
 * and stacking before it shows or hides the window and reapplies the cursor. PumpEvents drains
 * SDL's queue into RWindowEvent values, while PeekStopRequest only looks at the queue.
 */
#include "platform/Platform_Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Platform_Window_X11.h"

namespace {

// Set only after SDL_InitSubSystem succeeds, so a failed start can be tried again; StopVideo
// clears it.
bool g_video_started = false;

// System cursors are made on first use and kept until the video system stops.
constexpr int kCursorShapes = int(ECursorShape::Hand) + 1;
// One slot per ECursorShape value, indexed by the enum's integer; each stays null until
// SystemCursor first creates that shape.
SDL_Cursor* g_cursors[kCursorShapes] = {};

SDL_Cursor* SystemCursor(ECursorShape shape)
{
    // Ordered like ECursorShape. The Hidden slot holds the arrow only to keep the indices aligned,
    // because ApplyCursor returns before it would ask for Hidden.
    static const SDL_SystemCursor kSystem[kCursorShapes] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_IBEAM,
        SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_WAITARROW,
        SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW,  SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEALL,   SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_HAND,
    };
    SDL_Cursor*& cursor = g_cursors[int(shape)];
    // When SDL cannot create the cursor the slot stays null, so the caller gets null and a later
    // call tries again.
    if (!cursor) cursor = SDL_CreateSystemCursor(kSystem[int(shape)]);
    return cursor;
}

void FreeSystemCursors()
{
    // Called from StopVideo before the subsystem quits, while the cursors are still valid; each
    // slot is reset so that a later start creates its cursors afresh.
    for (SDL_Cursor*& cursor : g_cursors) {
        if (cursor) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
}

// The title-bar buttons and the user's powers over the window, as the Motif
// hints express them. Close and move stay allowed in every case: the player
// must be able to end the game and place its window.
void ApplyWindowManagerHints(SDL_Window* window, const RWindowStyle& style)
{
    // Move and close form the base set; resize is added only for a sizeable window, and maximise
    // only when the window is also sizeable.
    uint32_t functions = MWM_FUNC_MOVE | MWM_FUNC_CLOSE;
    uint32_t decorations = 0;
    if (style.sizeable) functions |= MWM_FUNC_RESIZE;
    if (style.show_icons) functions |= MWM_FUNC_MINIMIZE | (style.sizeable ? MWM_FUNC_MAXIMIZE : 0u);
    // Example: border on, not fullscreen, not sizeable, icons shown gives functions 4|32|8 = 44
    // and decorations 2|8|16|32 = 58. Fullscreen or no border leaves decorations at 0.
    if (style.border && !style.fullscreen) {
        decorations = MWM_DECOR_BORDER | MWM_DECOR_TITLE | (style.sizeable ? MWM_DECOR_RESIZEH : 0u);
        if (style.show_icons)
            decorations |= MWM_DECOR_MENU | MWM_DECOR_MINIMIZE | (style.sizeable ? MWM_DECOR_MAXIMIZE : 0u);
    }
    // Other drivers have no such hints: there the window manager alone decides.
    SetMotifHints(window, functions, decorations);
}

}  // namespace

bool TPlatformWindow::StartVideo(bool headless, std::string* error)
{
    // Repeated calls succeed at once without touching SDL again.
    if (g_video_started) return true;
    // An SDL_VIDEODRIVER variable set by the user wins over the offscreen choice; without
    // head-less, SDL's own driver choice stands.
    if (headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    g_video_started = true;
    return true;
}

void TPlatformWindow::StopVideo()
{
    // Does nothing if video never started; cursors are freed before the subsystem quits.
    if (!g_video_started) return;
    FreeSystemCursors();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_video_started = false;
}

std::string TPlatformWindow::VideoDriver()
{
    // SDL names no driver before the start, and null becomes the empty string.
    const char* name = g_video_started ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

int32_t TPlatformWindow::ScreenWidth()
{
    SDL_DisplayMode mode;
    // Reads display 0's desktop mode, not the window's mode; gives 0 when video is not started or
    // SDL cannot read the mode. Height and frequency use the same query.
    return g_video_started && SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.w : 0;
}

int32_t TPlatformWindow::ScreenHeight()
{
    SDL_DisplayMode mode;
    return g_video_started && SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.h : 0;
}

int32_t TPlatformWindow::ScreenFrequency()
{
    SDL_DisplayMode mode;
    return g_video_started && SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0;
}

void TPlatformWindow::GlobalMouse(int32_t& x, int32_t& y)
{
    // Zeros are written first, so the caller gets 0, 0 when video has not started.
    x = y = 0;
    if (g_video_started) SDL_GetGlobalMouseState(&x, &y);
}

void TPlatformWindow::SetGlobalMouse(int32_t x, int32_t y)
{
    if (g_video_started) SDL_WarpMouseGlobal(x, y);
}

TPlatformWindow::~TPlatformWindow()
{
    Destroy();
}

bool TPlatformWindow::Create(const std::string& caption, int32_t x, int32_t y, int32_t w, int32_t h,
                             const RWindowStyle& style, std::string* error)
{
    // Calling Create again replaces the existing window instead of adding a second one.
    Destroy();
    // The device asks for this profile; SDL needs it before the window exists.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window starts hidden. SetStyle shows it only when style.visible, and only after border,
    // hints and fullscreen are applied, so it first appears with its final decorations.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    // Any negative coordinate, not only −1, centres the window on that axis. A size below 1
    // becomes 1, so 0 × 480 asks for 1 × 480.
    m_window =
        SDL_CreateWindow(caption.c_str(), x < 0 ? int(SDL_WINDOWPOS_CENTERED) : x,
                         y < 0 ? int(SDL_WINDOWPOS_CENTERED) : y, std::max(w, 1), std::max(h, 1), flags);
    if (!m_window) {
        if (error) *error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    SetStyle(style);
    return true;
}

void TPlatformWindow::Destroy()
{
    // Without a window it does nothing, which lets Create and the destructor call it
    // unconditionally.
    if (!m_window) return;
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
}

void TPlatformWindow::SetCaption(const std::string& caption)
{
    if (m_window) SDL_SetWindowTitle(m_window, caption.c_str());
}

uint32_t TPlatformWindow::Id() const
{
    return m_window ? SDL_GetWindowID(m_window) : 0;
}

std::string TPlatformWindow::Caption() const
{
    return m_window ? SDL_GetWindowTitle(m_window) : "";
}

void TPlatformWindow::SetClientRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!m_window) return;
    // Size is clamped to at least 1 as in Create; the size is set before the position.
    SDL_SetWindowSize(m_window, std::max(w, 1), std::max(h, 1));
    SDL_SetWindowPosition(m_window, x, y);
}

void TPlatformWindow::ClientRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const
{
    x = y = w = h = 0;
    if (!m_window) return;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &w, &h);
}

void TPlatformWindow::BorderSize(int32_t& w, int32_t& h) const
{
    w = h = 0;
    if (!m_window) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // When SDL cannot report the borders, both results stay 0. Example: top 30, left 2, bottom 2
    // and right 2 give w 4 and h 32.
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) == 0) {
        w = left + right;
        h = top + bottom;
    }
}

void TPlatformWindow::SetMinimumClientSize(int32_t w, int32_t h)
{
    if (m_window) SDL_SetWindowMinimumSize(m_window, std::max(w, 1), std::max(h, 1));
}

void TPlatformWindow::SetStyle(const RWindowStyle& style)
{
    // The style is kept even without a window; Style() returns it and ApplyCursor reads its
    // visibility.
    m_style = style;
    if (!m_window) return;
    SDL_SetWindowFullscreen(m_window, style.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Fullscreen turns the border off whatever style.border says, matching the decorations
    // ApplyWindowManagerHints computes.
    SDL_SetWindowBordered(m_window, style.border && !style.fullscreen ? SDL_TRUE : SDL_FALSE);
    // After the border: SDL writes the same hints when the border changes.
    ApplyWindowManagerHints(m_window, style);
    SDL_SetWindowResizable(m_window, style.sizeable ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(m_window, style.stay_on_top ? SDL_TRUE : SDL_FALSE);
    if (style.visible)
        SDL_ShowWindow(m_window);
    else
        SDL_HideWindow(m_window);
    // Reapplied because visibility may just have changed, and ApplyCursor does nothing while the
    // window is invisible.
    ApplyCursor();
}

void TPlatformWindow::SetCursorShape(ECursorShape shape)
{
    m_cursor = shape;
    ApplyCursor();
}

void TPlatformWindow::ApplyCursor() const
{
    // For an invisible window the program-wide cursor is left alone, while m_cursor keeps the
    // shape for when the window is shown.
    if (!m_window || !m_style.visible) return;
    if (m_cursor == ECursorShape::Hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // When the driver gives no system cursor, the current cursor stays but is still made visible.
    if (SDL_Cursor* cursor = SystemCursor(m_cursor)) SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

bool TPlatformWindow::WindowManagerHints(uint32_t& functions, uint32_t& decorations) const
{
    // Returns false without reading when there is no window, because X11Window rejects a null
    // window.
    return ReadMotifHints(m_window, functions, decorations);
}

void PeekStopRequest(bool& close, bool& escape)
{
    close = escape = false;
    // Without SDL's event subsystem there is no queue to inspect, so both flags stay false.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    // Pumping moves pending system events into SDL's queue. SDL_PEEKEVENT then copies events
    // without removing them, so PumpEvents later sees the same events.
    SDL_PumpEvents();
    SDL_Event events[64];
    close = SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    // At most 64 window events and 64 key-down events are examined; a close or an Escape beyond
    // the first 64 of its kind is not seen.
    const int windows = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < windows; ++i)
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) close = true;
    const int keys = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < keys; ++i)
        if (events[i].key.keysym.sym == SDLK_ESCAPE) escape = true;
}

int TPlatformWindow::PumpEvents(const std::function<void(const RWindowEvent&)>& handler)
{
    int count = 0;
    SDL_Event e;
    // Each queued event is taken off once. Event types not listed, and window events other than
    // the five handled, are dropped and not counted.
    while (SDL_PollEvent(&e)) {
        RWindowEvent out;
        bool known = true;
        switch (e.type) {
            case SDL_QUIT:
                out.kind = RWindowEvent::Quit;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        // A click on the window's close button and a system quit reach the handler
                        // as the same Quit kind.
                        out.kind = RWindowEvent::Quit;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        out.kind = RWindowEvent::Resized;
                        out.a = e.window.data1;
                        out.b = e.window.data2;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        out.kind = RWindowEvent::Exposed;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out.kind = RWindowEvent::FocusGained;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.kind = RWindowEvent::FocusLost;
                        break;
                    default:
                        known = false;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.kind = e.type == SDL_KEYDOWN ? RWindowEvent::KeyDown : RWindowEvent::KeyUp;
                out.a = e.key.keysym.scancode;
                out.b = e.key.keysym.sym;
                out.repeat = e.key.repeat != 0;
                break;
            case SDL_TEXTINPUT:
                out.kind = RWindowEvent::Text;
                out.text = e.text.text;
                break;
            case SDL_MOUSEMOTION:
                out.kind = RWindowEvent::MouseMove;
                out.a = e.motion.x;
                out.b = e.motion.y;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                out.kind = e.type == SDL_MOUSEBUTTONDOWN ? RWindowEvent::MouseDown : RWindowEvent::MouseUp;
                out.a = e.button.x;
                out.b = e.button.y;
                out.button = e.button.button;
                break;
            case SDL_MOUSEWHEEL:
                out.kind = RWindowEvent::MouseWheel;
                // With a flipped direction the sign is reversed, so positive still means away from
                // the user: flipped y = 1 gives b = −1. Horizontal wheel motion is not reported.
                out.b = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                break;
            default:
                known = false;
        }
        if (!known) continue;
        ++count;
        // With an empty handler the events are still removed from the queue and counted.
        if (handler) handler(out);
    }
    return count;
}
