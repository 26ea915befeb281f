/*
 * Builds, drives and paints the error window over lines whose vector the caller owns.
 * AppendErrorText adds each error as a block of lines. TErrorDialog keeps a reference to that
 * vector, so Clear also empties the caller's history. Handle turns keys, hot-key characters and
 * mouse events into a button index and lets the wheel scroll the view; Press carries out a button
 * and says whether the window closes. Paint shows the end of the history, less m_scroll lines, and
 * draws each button with a picture for its normal, hover or pressed state.
 */
#include "io/Dialog_Error_Window.h"

#include <algorithm>

#include "common/Support_Text.h"
#include "platform/Platform_Clipboard.h"
#include "platform/Platform_Input.h"

namespace {

constexpr const char* kButtonTexts[4] = {"&Abort", "&Ignore", "&Copy", "C&lear"};
constexpr uint32_t kMemoPixel = 0xFF1E2230u;
constexpr int32_t kMemoTextColour = 0xFFFFFF;

}  // namespace

void AppendErrorText(std::vector<std::string>& history, const std::string& text)
{
    // A text "a\rb" becomes four lines: an empty line, the underscores, "a" and "b". LF is
    // dropped, so CR LF counts as one break.
    history.emplace_back();
    history.emplace_back(43, '_');
    std::string line;
    for (char c : text) {
        if (c == '\n') continue;
        if (c == '\r') {
            history.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    // The last piece is always pushed, so a text ending in CR adds an empty final line.
    history.push_back(std::move(line));
}

TErrorDialog::TErrorDialog(std::vector<std::string>& history, bool allow_ignore)
    : m_history(history),
      m_allow_ignore(allow_ignore),
      m_pictures(BuiltInBoxPictures()),
      m_memo_font(
          std::make_unique<TDialogText>(RDialogFont{"Courier New", 9, kMemoTextColour, false, false})),
      m_button_font(std::make_unique<TDialogText>(RDialogFont{"MS Sans Serif", 8, 0xFFFFFF, true, false}))
{
    // The background and the three button pictures are stretched here once, not on every paint;
    // each button takes the size of the first.
    m_background = StretchPicture(m_pictures.background, kWidth, kHeight);
    for (size_t i = 0; i < 3; ++i)
        m_button_pictures[i] = StretchPicture(m_pictures.buttons[i], kButtons[0].w, kButtons[0].h);
}

TErrorDialog::~TErrorDialog() = default;

int32_t TErrorDialog::ButtonAt(int32_t x, int32_t y) const
{
    for (int32_t i = 0; i < 4; ++i)
        if ((i != 1 || m_allow_ignore) && kButtons[i].Contains(x, y)) return i;
    return -1;
}

bool TErrorDialog::Press(int32_t button)
{
    switch (button) {
        case 0:
            m_aborted = true;
            return true;
        case 1:
            m_aborted = false;
            return m_allow_ignore;
        case 2: {
            std::string all;
            // Lines are joined with CR LF and converted from the game's code page before they go
            // to the clipboard.
            for (const std::string& line : m_history) all += line + "\r\n";
            SetClipboardText(GameToUtf8(all));
            return false;
        }
        case 3:
            m_history.clear();
            m_scroll = 0;
            return false;
        default:
            return false;
    }
}

bool TErrorDialog::Handle(const RDialogEvent& event)
{
    switch (event.kind) {
        case RDialogEvent::Key:
            // Return presses the default button, Abort; Escape closes the window, which aborts too.
            if (event.key == VK_RETURN || event.key == VK_ESCAPE) return Press(0);
            return false;
        case RDialogEvent::Text:
            // Each typed character is compared, ignoring case, with each button's hot key; the
            // first match presses that button.
            for (char c : event.text) {
                for (int32_t i = 0; i < 4; ++i) {
                    const char hot = ButtonHotKey(kButtonTexts[i]);
                    if ((i != 1 || m_allow_ignore) && std::toupper(uint8_t(c)) == std::toupper(uint8_t(hot)))
                        return Press(i);
                }
            }
            return false;
        case RDialogEvent::Wheel: {
            const int32_t lines = kMemo.h / std::max(m_memo_font->LineHeight(), 1);
            const int32_t most = std::max(0, int32_t(m_history.size()) - lines);
            // Each wheel step moves three lines. The clamp keeps the first line reachable and
            // never scrolls past the end, e.g. 100 lines with 25 visible allow at most 75.
            m_scroll = std::clamp(m_scroll + 3 * event.y, 0, most);
            return false;
        }
        case RDialogEvent::MouseMove:
            m_over = ButtonAt(event.x, event.y);
            return false;
        case RDialogEvent::MouseLeave:
            m_over = -1;
            return false;
        case RDialogEvent::MouseDown:
            m_pressed = m_over = ButtonAt(event.x, event.y);
            return false;
        case RDialogEvent::MouseUp: {
            const int32_t pressed = m_pressed;
            m_pressed = -1;
            m_over = ButtonAt(event.x, event.y);
            // A click counts only when the press and the release are on the same button.
            return pressed >= 0 && pressed == m_over && Press(pressed);
        }
        case RDialogEvent::Close:
            return Press(0);
        default:
            return false;
    }
}

RPixelImage TErrorDialog::Paint()
{
    RPixelImage canvas = m_background;
    FillRect(canvas, kMemo, kMemoPixel);
    const RRect text{kMemo.x + 4, kMemo.y + 2, kMemo.w - 8, kMemo.h - 4};
    const int32_t lh = std::max(m_memo_font->LineHeight(), 1);
    const int32_t shown = text.h / lh;
    // The view shows its end, or as far back as the wheel scrolled it.
    const int32_t last = int32_t(m_history.size()) - m_scroll;
    const int32_t first = std::max(0, last - shown);
    for (int32_t i = first; i < last; ++i)
        m_memo_font->Draw(canvas, text.x, text.y + (i - first) * lh, m_history[size_t(i)], kMemoTextColour,
                          text, false);
    for (int32_t i = 0; i < 4; ++i) {
        if (i == 1 && !m_allow_ignore) continue;
        const RRect& r = kButtons[i];
        // Picture 2 is used while the pointer is over the button being held, 1 while only
        // hovering, else 0.
        const size_t picture = m_over == i && m_pressed == i ? 2 : m_over == i ? 1 : 0;
        DrawPicture(canvas, m_button_pictures[picture], r.x, r.y, false, r);
        const int32_t h = m_button_font->LineHeight();
        m_button_font->Draw(canvas, r.x + (r.w - m_button_font->Width(kButtonTexts[i])) / 2,
                            r.y + (r.h - h) / 2, kButtonTexts[i], 0xFFFFFF, r);
    }
    return canvas;
}
