#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "io/Dialog_Canvas.h"
#include "io/Dialog_Message.h"
#include "platform/Platform_DialogWindow.h"

// The painted message box: where its parts go, how they look and what keys
// and the mouse do to it. Nothing here talks to a window; the window shows
// the pictures Paint makes and hands its events to the box.

// The pictures the box is made of: the background (stretched to the box)
// and the three button pictures (normal, under the mouse, pressed), each with
// whether its bottom-left colour is see-through.
struct RBoxPictures {
    RPixelImage background;
    bool background_keyed = false;
    std::array<RPixelImage, 3> buttons;
    bool buttons_keyed = false;
};
// The built-in pictures.
RBoxPictures BuiltInBoxPictures();

// Where everything goes, in client coordinates, and the window's screen position.
struct RBoxLayout {
    int32_t width = 0, height = 0;
    RRect label;
    std::array<RRect, 3> buttons;
    RRect input;
    int32_t x = 0, y = 0;
};

// The sizes the layout starts from.
struct RBoxMeasures {
    int32_t background_width = 0;
    int32_t button_width = 0, button_height = 0;
    int32_t label_height = 0;  // of the wrapped text
    int32_t input_height = 0;
    bool input_shown = false;
    int32_t screen_width = 0, screen_height = 0;
};
// The box's layout for its settings. The box never outgrows the screen: a
// taller text is cut off at the bottom of the label.
RBoxLayout LayoutMessageBox(const RMessageSettings& settings, const RBoxMeasures& m);
// The client width alone (the label's wrapping depends on it).
int32_t MessageBoxWidth(const RMessageSettings& settings, int32_t background_width, int32_t screen_width);

// The one-line input: its text, the caret, and the other end of the selection
// (equal to the caret when nothing is selected).
struct RLineEdit {
    std::string text;
    size_t caret = 0, anchor = 0;

    bool HasSelection() const { return caret != anchor; }
    void SelectAll();
    // Replaces the selection (if any) with `typed` at the caret.
    void Insert(std::string_view typed);
    void Backspace();
    void Delete();
    void Move(size_t to);  // drops the selection
};

// What the box shows: the text, the buttons (empty: hidden), the input line
// when shown, and the button under the mouse and the one held down (1..3, 0: none).
struct RBoxState {
    std::string text;
    TButtonTexts buttons;
    bool input_shown = false;
    RLineEdit input;
    int32_t over = 0, pressed = 0;
};

// A dialog that paints itself and takes the input of its window.
class IPaintedDialog {
  public:
    virtual ~IPaintedDialog() = default;
    // Hands one event to the dialog; true when the dialog is done.
    virtual bool Handle(const RDialogEvent& event) = 0;
    // The dialog as it looks now.
    virtual RPixelImage Paint() = 0;
};

// Shows the dialog in a window of its own at (x, y) until it is done: the
// calling script waits. False when no window could be made.
bool RunDialogWindow(IPaintedDialog& dialog, int32_t x, int32_t y, const RDialogWindowStyle& style);

class TMessageBox : public IPaintedDialog {
  public:
    TMessageBox(const RMessageSettings& settings, RBoxPictures pictures, int32_t screen_width,
                int32_t screen_height);
    ~TMessageBox() override;

    // Starts a show: lays the box out for this state.
    void Start(RBoxState state);
    const RBoxState& State() const { return m_state; }
    const RBoxLayout& Layout() const { return m_layout; }
    // Whether the window is to be see-through where the background has its
    // bottom-left colour, and that colour.
    bool Keyed() const { return m_pictures.background_keyed; }
    uint32_t KeyPixel() const;

    // Hands one event to the box; true when it closed the box, with Result() set.
    bool Handle(const RDialogEvent& event) override;
    int32_t Result() const { return m_result; }
    // The box as it looks now, Layout().width × Layout().height.
    RPixelImage Paint() override;
    // Where Ctrl+V takes its text from (the clipboard unless a test says otherwise).
    void SetPasteSource(std::function<std::string()> source) { m_paste = std::move(source); }

  private:
    int32_t ButtonAt(int32_t x, int32_t y) const;
    bool HandleKey(int32_t key, bool ctrl);
    bool CloseWith(int32_t number);
    void PaintButton(RPixelImage& canvas, int32_t i);
    void PaintInput(RPixelImage& canvas);
    int32_t InputTextLeft();  // where the input line's first character starts
    void PlaceCaret(int32_t x);

    RMessageSettings m_settings;
    RBoxPictures m_pictures;
    RPixelImage m_background;  // stretched to the box
    int32_t m_screen_width, m_screen_height;
    std::unique_ptr<TDialogText> m_text_font, m_button_font, m_input_font;
    RBoxState m_state;
    RBoxLayout m_layout;
    std::vector<std::string> m_lines;
    int32_t m_result = 0;
    std::function<std::string()> m_paste;
};
