#include "platform/Platform_PictureWindow.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Platform_Window.h"

TPictureWindow::~TPictureWindow()
{
    Destroy();
}

bool TPictureWindow::Create(int32_t w, int32_t h, std::string* error)
{
    Destroy();
    if (!TPlatformWindow::StartVideo(false, error)) return false;
    // A picture of the processor's own: no drawing context of another window may be taken over.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(w, 1),
                                std::max(h, 1), SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!m_window) {
        if (error) *error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    SDL_Cursor* busy = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    if (busy) SDL_SetCursor(busy);
    m_cursor = busy;
    return true;
}

void TPictureWindow::Destroy()
{
    // The game window's drawing context stays current whatever happens to this window.
    SDL_Window* current_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext current_context = SDL_GL_GetCurrentContext();
    if (m_cursor) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(static_cast<SDL_Cursor*>(m_cursor));
        m_cursor = nullptr;
    }
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (current_context && current_window) SDL_GL_MakeCurrent(current_window, current_context);
}

void TPictureWindow::Show()
{
    if (m_window) SDL_ShowWindow(m_window);
}

void TPictureWindow::SetOpacity(double opacity)
{
    if (m_window) SDL_SetWindowOpacity(m_window, float(std::clamp(opacity, 0.0, 1.0)));
}

void TPictureWindow::Paint(const uint32_t* pixels, int32_t w, int32_t h)
{
    if (!m_window || w < 1 || h < 1) return;
    SDL_Window* current_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext current_context = SDL_GL_GetCurrentContext();
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32, w * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (target && picture) {
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(picture, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(m_window);
    }
    if (picture) SDL_FreeSurface(picture);
    SDL_PumpEvents();
    if (current_context && current_window) SDL_GL_MakeCurrent(current_window, current_context);
}
