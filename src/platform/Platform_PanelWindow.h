#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Platform_Window.h"

struct SDL_Window;

// How a panel window looks and where it goes. A negative x or y centres the
// window on the screen in that direction.
struct RPanelWindowStyle {
    std::string caption;
    int32_t x = -1, y = -1;
    int32_t width = 640, height = 480;  // client size
    bool border = true, sizeable = false, on_top = false, fullscreen = false;
    bool cursor = true;  // the mouse cursor shows over the window
};

// A window whose picture the processor draws, with events of its own: the
// information and splash windows. Its events never reach the game window's
// pump; they wait in the window's own queue until TakeEvents.
class TPanelWindow {
  public:
    TPanelWindow() = default;
    TPanelWindow(const TPanelWindow&) = delete;
    TPanelWindow& operator=(const TPanelWindow&) = delete;
    ~TPanelWindow();

    // Opens (or reopens) the window, shown and raised. False with `error` set.
    bool Create(const RPanelWindowStyle& style, std::string* error);
    void Destroy();
    bool Exists() const { return m_window != nullptr; }
    void ClientSize(int32_t& w, int32_t& h) const;
    void SetClientSize(int32_t w, int32_t h);
    // Shows w × h pixels (rows top first, 0xAARRGGBB) at the top-left corner.
    void Paint(const uint32_t* pixels, int32_t w, int32_t h);
    // Moves the events that arrived for this window since the last call into
    // `out` (kinds and fields as the game window's pump gives them).
    void TakeEvents(std::vector<RWindowEvent>& out);

  private:
    SDL_Window* m_window = nullptr;
    uint32_t m_id = 0;
    bool m_hid_cursor = false;
    std::deque<RWindowEvent> m_events;

    static int Filter(void* data, void* event);
};
