/*
 * Gives panel windows their own event queues through one process-wide SDL event filter, installed
 * when the first panel is created. The filter matches each event's window ID against the live
 * panels in g_panels. A matching event is translated into an RWindowEvent, queued on that panel
 * and dropped from SDL's queue, so the game window's pump never sees it. Every other event goes on
 * to the filter that was installed before. TakeEvents pumps SDL so the filter runs, then drains
 * the queue. Surface painting and destruction run under CKeepGlContext, which restores whatever GL
 * window and context were current.
 */
#include "platform/Platform_PanelWindow.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Platform_Events.h"

namespace {

// The panel windows that exist; the event filter hands each its own events.
std::vector<TPanelWindow*> g_panels;
// The filter that was there before ours: every other event still goes through it.
SDL_EventFilter g_previous_filter = nullptr;
// The user data that must be passed back to the earlier filter.
void* g_previous_data = nullptr;
// This flag ensures the earlier filter is captured only once. Without it, a second Create would
// record this file's filter as the earlier one and chain to itself.
bool g_filter_installed = false;

// The event as the game window's pump reports it; false for kinds a panel ignores.
bool Translate(const SDL_Event& e, RWindowEvent& out)
{
    switch (e.type) {
        case SDL_WINDOWEVENT:
            // Closing a panel reaches its owner as Quit.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.kind = RWindowEvent::Quit;
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                out.kind = RWindowEvent::Resized;
                out.a = e.window.data1;
                out.b = e.window.data2;
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                out.kind = RWindowEvent::Exposed;
            } else {
                return false;
            }
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.kind = e.type == SDL_KEYDOWN ? RWindowEvent::KeyDown : RWindowEvent::KeyUp;
            // `a` carries the scancode and `b` the key symbol.
            out.a = e.key.keysym.scancode;
            out.b = e.key.keysym.sym;
            out.repeat = e.key.repeat != 0;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? RWindowEvent::MouseDown : RWindowEvent::MouseUp;
            out.a = e.button.x;
            out.b = e.button.y;
            out.button = e.button.button;
            return true;
        case SDL_MOUSEWHEEL:
            out.kind = RWindowEvent::MouseWheel;
            // A flipped wheel has its sign reversed, so y = 1 with the flipped direction gives b =
            // −1.
            out.b = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            return true;
        default:
            return false;
    }
}

// Surface work must not leave another window's drawing context current.
class CKeepGlContext {
  public:
    // Captures the current GL window and context when the guard is constructed.
    CKeepGlContext() : m_window(SDL_GL_GetCurrentWindow()), m_context(SDL_GL_GetCurrentContext()) {}
    ~CKeepGlContext()
    {
        // Restores them only when both existed.
        if (m_window && m_context) SDL_GL_MakeCurrent(m_window, m_context);
    }
    CKeepGlContext(const CKeepGlContext&) = delete;
    CKeepGlContext& operator=(const CKeepGlContext&) = delete;

  private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
};

}  // namespace

int TPanelWindow::Filter(void* data, void* event)
{
    const SDL_Event& e = *static_cast<SDL_Event*>(event);
    // An event with no window (ID 0) skips the panel search.
    if (const uint32_t id = WindowOfEvent(e)) {
        for (TPanelWindow* panel : g_panels) {
            if (panel->m_id != id) continue;
            RWindowEvent out;
            if (Translate(e, out)) panel->m_events.push_back(std::move(out));
            // Returning 0 drops the event even when Translate ignored it, so no event of a panel
            // reaches the game's pump.
            return 0;
        }
    }
    (void)data;
    // Returning 1 keeps the event when there was no earlier filter.
    return g_previous_filter ? g_previous_filter(g_previous_data, static_cast<SDL_Event*>(event)) : 1;
}

TPanelWindow::~TPanelWindow()
{
    Destroy();
}

bool TPanelWindow::Create(const RPanelWindowStyle& style, std::string* error)
{
    Destroy();
    if (!TPlatformWindow::StartVideo(false, error)) return false;
    CKeepGlContext keep;
    // Disables accelerated framebuffers, so the window surface is a software one and no GL context
    // is created for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!g_filter_installed) {
        SDL_GetEventFilter(&g_previous_filter, &g_previous_data);
        // A captureless lambda converts to SDL's function-pointer type. Filter takes void* so the
        // header needs no SDL types.
        SDL_SetEventFilter([](void* d, SDL_Event* e) { return Filter(d, e); }, nullptr);
        g_filter_installed = true;
    }
    // The window stays hidden until set up, then is shown and raised at the end.
    uint32_t flags = SDL_WINDOW_HIDDEN;
    int32_t x = style.x, y = style.y, w = std::max(style.width, 1), h = std::max(style.height, 1);
    if (style.fullscreen) {
        SDL_Rect screen{0, 0, w, h};
        // If this call fails, `screen` keeps position 0, 0 and the requested size.
        SDL_GetDisplayBounds(0, &screen);
        x = screen.x;
        y = screen.y;
        w = screen.w;
        h = screen.h;
        flags |= SDL_WINDOW_BORDERLESS;
    } else {
        if (!style.border) flags |= SDL_WINDOW_BORDERLESS;
        // A window can be resizable only when it has a border.
        if (style.border && style.sizeable) flags |= SDL_WINDOW_RESIZABLE;
    }
    if (style.on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    m_window = SDL_CreateWindow(style.caption.c_str(), x < 0 ? int(SDL_WINDOWPOS_CENTERED) : x,
                                y < 0 ? int(SDL_WINDOWPOS_CENTERED) : y, w, h, flags);
    if (!m_window) {
        if (error) *error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    m_id = SDL_GetWindowID(m_window);
    // The panel is registered only once its ID exists, so the filter can match its events.
    g_panels.push_back(this);
    if (!style.cursor) {
        // SDL_ShowCursor affects the whole program, so m_hid_cursor records that Destroy must show
        // it again.
        SDL_ShowCursor(SDL_DISABLE);
        m_hid_cursor = true;
    }
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
    return true;
}

void TPanelWindow::Destroy()
{
    // The panel is removed first, so the filter stops queueing for it. This also runs when no
    // window was ever created.
    g_panels.erase(std::remove(g_panels.begin(), g_panels.end(), this), g_panels.end());
    m_events.clear();
    if (!m_window) return;
    CKeepGlContext keep;
    if (m_hid_cursor) SDL_ShowCursor(SDL_ENABLE);
    m_hid_cursor = false;
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_id = 0;
}

void TPanelWindow::ClientSize(int32_t& w, int32_t& h) const
{
    w = h = 0;
    if (m_window) SDL_GetWindowSize(m_window, &w, &h);
}

void TPanelWindow::SetClientSize(int32_t w, int32_t h)
{
    // Sizes are clamped to at least 1, as in Create.
    if (m_window) SDL_SetWindowSize(m_window, std::max(w, 1), std::max(h, 1));
}

void TPanelWindow::Paint(const uint32_t* pixels, int32_t w, int32_t h)
{
    if (!m_window || w < 1 || h < 1) return;
    CKeepGlContext keep;
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    // The caller's buffer is wrapped without copying, with a pitch of 4 bytes per pixel. The blit
    // puts it at the top-left, unscaled and clipped.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32, w * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (target && picture) {
        // BLENDMODE_NONE copies alpha as-is instead of blending with what is already there.
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(picture, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(m_window);
    }
    if (picture) SDL_FreeSurface(picture);
}

void TPanelWindow::TakeEvents(std::vector<RWindowEvent>& out)
{
    // Pumping runs the filter, which fills m_events before the queue is drained.
    if (m_window) SDL_PumpEvents();
    while (!m_events.empty()) {
        out.push_back(std::move(m_events.front()));
        m_events.pop_front();
    }
}
