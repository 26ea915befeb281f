#pragma once

#include <cstdint>

struct SDL_Window;

// The Motif window manager hints of an X11 window (the _MOTIF_WM_HINTS
// property), which most X11 window managers read to decide the title-bar
// buttons and what the user may do with the window. Kept apart so that the
// X11 headers, with their macros, stay out of the rest of the window code.

// The bits of the two sets the hints carry.
enum : uint32_t {
    MWM_FUNC_RESIZE = 2,
    MWM_FUNC_MOVE = 4,
    MWM_FUNC_MINIMIZE = 8,
    MWM_FUNC_MAXIMIZE = 16,
    MWM_FUNC_CLOSE = 32,
    MWM_DECOR_BORDER = 2,
    MWM_DECOR_RESIZEH = 4,
    MWM_DECOR_TITLE = 8,
    MWM_DECOR_MENU = 16,
    MWM_DECOR_MINIMIZE = 32,
    MWM_DECOR_MAXIMIZE = 64,
};

// False (and nothing done) when the window is not an X11 window.
bool SetMotifHints(SDL_Window* window, uint32_t functions, uint32_t decorations);
bool ReadMotifHints(SDL_Window* window, uint32_t& functions, uint32_t& decorations);
