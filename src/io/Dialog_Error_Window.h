#pragma once

#include <string>
#include <vector>

#include "io/Dialog_Box.h"

// The error window: every error text shown in this run, each after an empty
// line and a line of underscores, in a read-only view scrolled to its end,
// with the buttons Abort, Ignore (when the error may be ignored), Copy (the
// whole text to the clipboard) and Clear (empties the view).
class TErrorDialog : public IPaintedDialog {
  public:
    TErrorDialog(std::vector<std::string>& history, bool allow_ignore);
    ~TErrorDialog() override;

    bool Handle(const RDialogEvent& event) override;
    RPixelImage Paint() override;
    // True unless Ignore closed the window.
    bool Aborted() const { return m_aborted; }
    static constexpr int32_t kWidth = 499, kHeight = 361;
    static constexpr RRect kMemo{8, 8, 481, 305};
    // The four buttons' places: Abort, Ignore, Copy, Clear.
    static constexpr RRect kButtons[4] = {
        {8, 328, 75, 25}, {96, 328, 75, 25}, {328, 328, 75, 25}, {416, 328, 75, 25}};

  private:
    int32_t ButtonAt(int32_t x, int32_t y) const;
    bool Press(int32_t button);  // true when it closes the window

    std::vector<std::string>& m_history;  // the view's lines
    bool m_allow_ignore;
    bool m_aborted = true;
    int32_t m_scroll = 0;  // lines scrolled back from the end
    int32_t m_over = -1, m_pressed = -1;
    RBoxPictures m_pictures;
    RPixelImage m_background;
    std::array<RPixelImage, 3> m_button_pictures;
    std::unique_ptr<TDialogText> m_memo_font, m_button_font;
};

// Adds an error text to the view's lines: an empty line, the underscores,
// then the text cut at its line ends (LF dropped).
void AppendErrorText(std::vector<std::string>& history, const std::string& text);
