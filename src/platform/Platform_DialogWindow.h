#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform_Image.h"
#include "platform/Platform_PictureWindow.h"

// The window of a painted dialog (message box, pop-up menu, error window,
// highscore table): it shows a picture the dialog paints and reports the
// dialog's input. While it is open, the events of the other windows are
// taken off the queue so that their input does not pile up; a close request
// or a window change of the game window is put back on the queue when the
// dialog closes, so that the game still sees it.

// What the window reports. Keys are virtual-key codes; text is in the game's
// code page; positions are in the dialog's client area.
struct RDialogEvent {
    enum EKind {
        Key,        // key (with ctrl when Control is held)
        Text,       // text
        MouseMove,  // x, y
        MouseDown,  // x, y
        MouseUp,    // x, y
        MouseLeave,
        Wheel,    // y: steps, positive away from the user
        Close,    // the window's close button
        Dismiss,  // a click on another window, or the focus went elsewhere
        Repaint,  // the window's picture was lost
    };
    EKind kind = Key;
    int32_t key = 0;
    bool ctrl = false;
    std::string text;
    int32_t x = 0, y = 0;
};

// UTF-8 text (typed or pasted) in the game's code page; characters the page
// lacks are dropped, and so are line breaks and other control characters.
std::string TypedTextToCodePage(std::string_view utf8);

struct RDialogWindowStyle {
    bool caption_shown = false;  // a dialog border with the caption, else none
    std::string caption;
    double opacity = 1;
    bool keyed = false;  // see-through wherever the picture has the key pixel
    uint32_t key = 0;    // 0xAARRGGBB, alpha ignored
};

class TDialogWindow {
  public:
    TDialogWindow() = default;
    TDialogWindow(const TDialogWindow&) = delete;
    TDialogWindow& operator=(const TDialogWindow&) = delete;
    // Closes the window and puts the game window's kept events back.
    ~TDialogWindow();

    // Opens and shows the window with its client area at (x, y), w × h on the
    // screen, taking the keyboard. False with `error` set when no window can be made.
    bool Open(int32_t x, int32_t y, int32_t w, int32_t h, const RDialogWindowStyle& style,
              std::string* error);
    // Shows the picture.
    void Paint(const RPixelImage& picture);
    // The next event of the dialog, waiting up to `timeout_ms`; false when none came.
    // Input without a window (as synthetic events have) counts as the dialog's.
    bool Wait(RDialogEvent& out, int32_t timeout_ms);

  private:
    TPictureWindow m_window;
    uint32_t m_id = 0;
    std::vector<uint8_t> m_kept;  // the other windows' kept events, raw
    bool m_text_input_was_on = false;
};
