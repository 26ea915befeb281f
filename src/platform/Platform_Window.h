#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

// What the event pump reports. Keys carry SDL's scancode and key code; turning
// them into the engine's virtual-key codes is the input layer's work.
struct RWindowEvent {
    enum EKind {
        Quit,     // the window's close button or the system asked the program to end
        Resized,  // a, b: the new client size
        Exposed,  // the client area needs repainting
        FocusGained,
        FocusLost,
        KeyDown,     // a: scancode, b: key code, repeat: auto-repeat
        KeyUp,       // a: scancode, b: key code
        Text,        // text: UTF-8 of the typed characters
        MouseMove,   // a, b: position in the client area
        MouseDown,   // a, b: position, button: 1 left, 2 middle, 3 right
        MouseUp,     // a, b: position, button
        MouseWheel,  // b: steps, positive away from the user
    };
    EKind kind = Quit;
    int32_t a = 0, b = 0;
    int32_t button = 0;
    bool repeat = false;
    std::string text;
};

// Window creation flags that the game settings and the script can change later.
struct RWindowStyle {
    bool visible = true;
    bool border = true;
    bool sizeable = false;
    bool fullscreen = false;  // borderless, covering the desktop
    bool stay_on_top = false;
    // Minimise (and, when sizeable, maximise) buttons in the title bar. Only
    // X11 lets a program ask for this; elsewhere the window manager decides.
    bool show_icons = true;
};

// The mouse cursor shapes the system offers; the game's cursor kinds map onto these.
enum class ECursorShape {
    Hidden,
    Arrow,
    IBeam,
    Wait,
    Crosshair,
    WaitArrow,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    No,
    Hand,
};

// The game window: one SDL window with an OpenGL surface. Under a head-less
// run the video driver is SDL's offscreen one, which still gives a real
// OpenGL context on Mesa's software rasteriser, so drawing and read-back work
// the same with no display server.
// Looks, without taking anything off the event queue, whether a close request
// of the window or a press of Escape is waiting. For a step that hangs in a
// loop: the events stay for the input handling of the next step.
void PeekStopRequest(bool& close, bool& escape);

class TPlatformWindow {
  public:
    TPlatformWindow() = default;
    TPlatformWindow(const TPlatformWindow&) = delete;
    TPlatformWindow& operator=(const TPlatformWindow&) = delete;
    ~TPlatformWindow();

    // Starts SDL's video part (once per process); head-less selects the offscreen
    // driver unless SDL_VIDEODRIVER already names one. False with `error` set when
    // SDL cannot start.
    static bool StartVideo(bool headless, std::string* error);
    static void StopVideo();
    // The name of the video driver SDL started ("x11", "wayland", "offscreen"); "" before.
    static std::string VideoDriver();
    static int32_t ScreenWidth();
    static int32_t ScreenHeight();
    static int32_t ScreenFrequency();  // refresh rate in Hz; 0 when unknown
    // The cursor in screen coordinates.
    static void GlobalMouse(int32_t& x, int32_t& y);
    static void SetGlobalMouse(int32_t x, int32_t y);

    // Creates the window with its client area at (x, y) and size w × h; a
    // coordinate of −1 centres it. False with `error` set on failure.
    bool Create(const std::string& caption, int32_t x, int32_t y, int32_t w, int32_t h,
                const RWindowStyle& style, std::string* error);
    void Destroy();
    bool Exists() const { return m_window != nullptr; }

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void SetClientRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void ClientRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;
    // The outer size minus the client size (0 for a borderless window).
    void BorderSize(int32_t& w, int32_t& h) const;
    // Sets the minimum client size the user can drag the window to.
    void SetMinimumClientSize(int32_t w, int32_t h);
    void SetStyle(const RWindowStyle& style);
    const RWindowStyle& Style() const { return m_style; }
    // The cursor over the window. The system has one cursor for the whole
    // program, so the shape is shown only while this window is visible (the
    // loading window keeps its busy cursor until then); it is kept when the
    // window is made again. Where the video driver has no system cursors the
    // shape is only remembered.
    void SetCursorShape(ECursorShape shape);
    ECursorShape CursorShape() const { return m_cursor; }

    // The window manager hints of an X11 window as set by SetStyle: the
    // allowed functions and the decorations (the Motif bit sets). False when
    // the window is not an X11 window or has no such hints.
    bool WindowManagerHints(uint32_t& functions, uint32_t& decorations) const;

    // Hands every pending event to `handler` and returns how many there were.
    int PumpEvents(const std::function<void(const RWindowEvent&)>& handler);

    SDL_Window* Handle() const { return m_window; }
    // The window's number, the same for as long as the window exists; 0 without one.
    uint32_t Id() const;

  private:
    SDL_Window* m_window = nullptr;
    RWindowStyle m_style;
    ECursorShape m_cursor = ECursorShape::Arrow;

    void ApplyCursor() const;
};
