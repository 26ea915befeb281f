#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

// A second top-level window beside the game window, with its own OpenGL
// context and its own user-interface context, for a tool that draws itself
// with immediate-mode widgets. Its events never reach the game: they are
// taken out of the event queue as they arrive and go to the widgets.
//
// Use: Create once; then, at each message-processing point, BeginFrame (false
// when the window is hidden or gone), build the widgets, EndFrame. The game's
// current OpenGL context is made current again after every frame.
class TPlatformDebugWindow {
  public:
    TPlatformDebugWindow() = default;
    TPlatformDebugWindow(const TPlatformDebugWindow&) = delete;
    TPlatformDebugWindow& operator=(const TPlatformDebugWindow&) = delete;
    ~TPlatformDebugWindow();

    // A window with its client area at (x, y), w × h, at least min_w × min_h,
    // always on top. Starts SDL's video part when needed. False with `error`.
    bool Create(const std::string& caption, int32_t x, int32_t y, int32_t w, int32_t h, int32_t min_w,
                int32_t min_h, std::string* error);
    void Destroy();
    bool Exists() const { return m_window != nullptr; }
    void Show();
    void Hide();
    bool Visible() const;

    // True once after the user asked to close the window (its close button).
    bool TakeCloseRequest();

    // Starts a frame of widgets; false when nothing is to be drawn now.
    bool BeginFrame();
    // Draws the frame and shows it.
    void EndFrame();

    // Inside a frame: true once when the letter key (A to Z) went down with
    // Ctrl held, and Alt held exactly when `alt` is set.
    static bool ShortcutPressed(char letter, bool alt);
    // Inside a frame: true once when the Delete key went down.
    static bool DeletePressed();

    // Waits about `ms` milliseconds of real time (also under a virtual clock),
    // so that a paused game does not spin.
    static void Idle(int32_t ms);

  private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // the window's OpenGL context
    void* m_ui = nullptr;       // the widgets' context
    bool m_close_requested = false;
    bool m_in_frame = false;

    static int FilterEvent(void* self, union SDL_Event* event);
    void* m_previous_filter = nullptr;
    void* m_previous_filter_data = nullptr;
};
