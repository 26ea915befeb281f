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

    // A hidden window of w × h centred on the screen, with the busy cursor.
    // Starts the video system (never head-less). False with `error` set.
    bool Create(int32_t w, int32_t h, std::string* error);
    void Destroy();
    bool Exists() const { return m_window != nullptr; }
    void Show();
    // 0 (invisible) .. 1 (opaque); ignored where the system cannot blend windows.
    void SetOpacity(double opacity);
    // Shows w × h pixels (rows top first, 0xAARRGGBB) at the top-left corner
    // and lets the system repaint once.
    void Paint(const uint32_t* pixels, int32_t w, int32_t h);

  private:
    SDL_Window* m_window = nullptr;
    void* m_cursor = nullptr;
};
