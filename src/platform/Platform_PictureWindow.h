#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

// A borderless window that shows one picture, drawn by the processor: the
// loading window. It needs no drawing device, so it can stay open while the
// game window and its device are made.
class TPictureWindow {
  public:
    TPictureWindow() = default;
    TPictureWindow(const TPictureWindow&) = delete;
    TPictureWindow& operator=(const TPictureWindow&) = delete;
    ~TPictureWindow();

    // A hidden window of w × h centred on the screen, with the busy cursor
    // unless `busy` is off.
    // Starts the video system (never head-less). False with `error` set.
    // With `shaped`, the window can be made see-through by a colour key
    // (SetColourKey); where the video driver has no shaped windows it is a
    // plain window and Shaped() says so.
    bool Create(int32_t w, int32_t h, std::string* error, bool shaped = false, bool busy = true);
    void Destroy();
    bool Exists() const { return m_window != nullptr; }
    // The system window, for owners that move it, give it a caption or read its events.
    SDL_Window* Handle() const { return m_window; }
    void Show();
    // 0 (invisible) .. 1 (opaque); ignored where the system cannot blend windows.
    void SetOpacity(double opacity);
    // Every pixel of this colour (0xAARRGGBB, alpha ignored) in what Paint
    // shows becomes see-through, from the next Paint on. Only for a shaped window.
    void SetColourKey(uint32_t pixel);
    bool Shaped() const { return m_shaped; }
    // Shows w × h pixels (rows top first, 0xAARRGGBB) at the top-left corner
    // and lets the system repaint once.
    void Paint(const uint32_t* pixels, int32_t w, int32_t h);

  private:
    SDL_Window* m_window = nullptr;
    void* m_cursor = nullptr;
    void* m_previous_cursor = nullptr;
    bool m_shaped = false;
    bool m_keyed = false;
    uint32_t m_key = 0;
};
