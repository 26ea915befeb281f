/*
 * Shows a borderless picture window, drawn from ARGB pixels, that is hidden until Show is called.
 * The window can be an SDL shaped window cut out by a colour key, and it can show a wait cursor
 * while it exists. Create comes first. SetColourKey takes effect only on a shaped window, and each
 * Paint rebuilds the shape from the picture. Destroy and Paint both restore the GL window and
 * context that were current when they began.
 */
#include "platform/Platform_PictureWindow.h"

#include <SDL.h>
#include <SDL_shape.h>

#include <algorithm>

#include "platform/Platform_Window.h"

TPictureWindow::~TPictureWindow()
{
    Destroy();
}

bool TPictureWindow::Create(int32_t w, int32_t h, std::string* error, bool shaped, bool busy)
{
    Destroy();
    if (!TPlatformWindow::StartVideo(false, error)) return false;
    // A picture of the processor's own: no drawing context of another window may be taken over.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (shaped) {
        // A shaped window is placed when its first shape is set; centred by hand,
        // since the place is passed unsigned.
        SDL_Rect screen{0, 0, w, h};
        SDL_GetDisplayBounds(0, &screen);
        // On a screen 1920 wide with w = 400, x = (1920 − 400) / 2 = 760. Clamping to at least 1
        // keeps the unsigned cast from wrapping.
        const int x = std::max(screen.x + (screen.w - w) / 2, 1),
                  y = std::max(screen.y + (screen.h - h) / 2, 1);
        m_window = SDL_CreateShapedWindow("", unsigned(x), unsigned(y), unsigned(w), unsigned(h),
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        // If the shaped window cannot be made, m_shaped stays false and a plain window is created
        // below.
        m_shaped = m_window != nullptr;
    }
    if (!m_window)
        m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!m_window) {
        if (error) *error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    // Without `busy`, the cursor is left alone.
    if (!busy) return true;
    m_previous_cursor = SDL_GetCursor();
    SDL_Cursor* cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    if (cursor) SDL_SetCursor(cursor);
    // If the cursor could not be made, m_cursor is null and Destroy leaves the cursor as it is.
    m_cursor = cursor;
    return true;
}

void TPictureWindow::Destroy()
{
    // The game window's drawing context stays current whatever happens to this window.
    SDL_Window* current_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext current_context = SDL_GL_GetCurrentContext();
    if (m_cursor) {
        // The cursor is the whole program's: give back the one that was there,
        // unless the game window has set its own meanwhile.
        if (SDL_GetCursor() == m_cursor)
            SDL_SetCursor(m_previous_cursor ? static_cast<SDL_Cursor*>(m_previous_cursor)
                                            : SDL_GetDefaultCursor());
        SDL_FreeCursor(static_cast<SDL_Cursor*>(m_cursor));
        m_cursor = nullptr;
    }
    m_previous_cursor = nullptr;
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    // Clearing m_keyed ensures a recreated plain window never applies an earlier colour key.
    m_shaped = m_keyed = false;
    if (current_context && current_window) SDL_GL_MakeCurrent(current_window, current_context);
}

void TPictureWindow::Show()
{
    if (m_window) SDL_ShowWindow(m_window);
}

void TPictureWindow::SetOpacity(double opacity)
{
    // Values are clamped, so 1.5 becomes 1 and −0.2 becomes 0.
    if (m_window) SDL_SetWindowOpacity(m_window, float(std::clamp(opacity, 0.0, 1.0)));
}

void TPictureWindow::SetColourKey(uint32_t pixel)
{
    // On a plain window the key is stored but not used.
    m_keyed = m_shaped;
    m_key = pixel;
}

void TPictureWindow::Paint(const uint32_t* pixels, int32_t w, int32_t h)
{
    if (!m_window || w < 1 || h < 1) return;
    SDL_Window* current_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext current_context = SDL_GL_GetCurrentContext();
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32, w * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (picture && m_keyed) {
        // The shape must be as large as the window.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        SDL_Surface* shape = SDL_CreateRGBSurfaceWithFormat(0, ww, wh, 32, SDL_PIXELFORMAT_ARGB8888);
        if (shape) {
            // Filling with the key colour cuts away the area the picture does not cover.
            SDL_FillRect(shape, nullptr, m_key);
            SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(picture, nullptr, shape, nullptr);
            SDL_WindowShapeMode mode;
            mode.mode = ShapeModeColorKey;
            // RGB comes from bits 16–23, 8–15 and 0–7, so 0x00FF00FF gives (255, 0, 255).
            mode.parameters.colorKey = {Uint8(m_key >> 16), Uint8(m_key >> 8), Uint8(m_key), 255};
            SDL_SetWindowShape(m_window, shape, &mode);
            SDL_FreeSurface(shape);
        }
    }
    if (target && picture) {
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(picture, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(m_window);
    }
    if (picture) SDL_FreeSurface(picture);
    // Lets SDL process pending window-system events after the surface update.
    SDL_PumpEvents();
    if (current_context && current_window) SDL_GL_MakeCurrent(current_window, current_context);
}
