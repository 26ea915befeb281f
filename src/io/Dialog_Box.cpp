/*
 * Lays out, paints and drives the built-in message box without touching any window.
 * LayoutMessageBox places the label, three buttons and input line from measured sizes;
 * TMessageBox::Start wraps the text, measures it, lays the box out and stretches the background,
 * so Start must come before Handle or Paint rely on the layout. Handle turns key, text and mouse
 * events into edits of the input line or a result, returning true once CloseWith sets one. Paint
 * renders the background, wrapped lines, input line and visible buttons on a copy of the stretched
 * background.
 */
#include "io/Dialog_Box.h"

#include <algorithm>

#include "platform/Platform_Clipboard.h"
#include "platform/Platform_Input.h"

namespace {

#include "io/Dialog_Pictures.inc"

enum : int32_t { VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_RIGHT = 39, VK_DELETE = 46 };

constexpr uint32_t kSelectionPixel = 0xFF3369C8u;
constexpr int32_t kWhite = 0xFFFFFF;

// The decoder's return value is not looked at; the picture is returned as DecodePng left it.
RPixelImage Decoded(const unsigned char* data, size_t size)
{
    RPixelImage picture;
    DecodePng(data, size, picture);
    return picture;
}

}  // namespace

RBoxPictures BuiltInBoxPictures()
{
    // Decoded once, on the first call; each call returns a copy.
    static const RBoxPictures pictures = [] {
        RBoxPictures p;
        p.background = Decoded(kDialogBackgroundPng, sizeof kDialogBackgroundPng);
        p.buttons = {Decoded(kDialogButtonNormalPng, sizeof kDialogButtonNormalPng),
                     Decoded(kDialogButtonOverPng, sizeof kDialogButtonOverPng),
                     Decoded(kDialogButtonPressedPng, sizeof kDialogButtonPressedPng)};
        return p;
    }();
    return pictures;
}

int32_t MessageBoxWidth(const RMessageSettings& settings, int32_t background_width, int32_t screen_width)
{
    // A settings width of 1 or more wins, else the background's, then it is cut to the screen:
    // background 400 and screen 320 give 320.
    int32_t w = settings.width >= 1 ? settings.width : background_width;
    if (screen_width > 0) w = std::min(w, screen_width);
    return std::max(w, 1);
}

RBoxLayout LayoutMessageBox(const RMessageSettings& settings, const RBoxMeasures& m)
{
    RBoxLayout l;
    l.width = MessageBoxWidth(settings, m.background_width, m.screen_width);
    l.label = {24, 16, l.width - 48, m.label_height};
    // Without a set height: label + buttons + 48 of margins, plus the input line and 16 when it is
    // shown; label 60 and buttons 30 without input give 138.
    int32_t h = settings.height >= 1
                    ? settings.height
                    : m.label_height + m.button_height + 48 + (m.input_shown ? m.input_height + 16 : 0);
    const bool capped = m.screen_height > 0 && h > m.screen_height;
    if (capped) h = m.screen_height;
    l.height = std::max(h, 1);
    // Buttons sit 16 above the bottom: the first 24 from the left, the second centred, the third
    // 24 from the right.
    const int32_t button_y = l.height - m.button_height - 16;
    l.buttons[0] = {24, button_y, m.button_width, m.button_height};
    l.buttons[1] = {(l.width - m.button_width) / 2, button_y, m.button_width, m.button_height};
    l.buttons[2] = {l.width - m.button_width - 24, button_y, m.button_width, m.button_height};
    l.input = {24, button_y - m.input_height - 16, l.width - 48, m.input_height};
    // A box cut to the screen keeps its buttons and input line: the text stops above them.
    if (capped) l.label.h = std::max(0, (m.input_shown ? l.input.y : button_y) - 16 - l.label.y);
    // A negative position centres the box on the screen.
    l.x = settings.x >= 0 ? settings.x : (m.screen_width - l.width) / 2;
    l.y = settings.y >= 0 ? settings.y : (m.screen_height - l.height) / 2;
    return l;
}

// ---- the input line ----------------------------------------------------------------------

void RLineEdit::SelectAll()
{
    anchor = 0;
    caret = text.size();
}

void RLineEdit::Insert(std::string_view typed)
{
    // Replaces the range between caret and anchor, which is empty without a selection, and leaves
    // the caret after the inserted text.
    const size_t from = std::min(caret, anchor), to = std::max(caret, anchor);
    text.replace(from, to - from, typed);
    caret = anchor = from + typed.size();
}

void RLineEdit::Backspace()
{
    // Without a selection, selects the character before the caret so Insert("") removes it; at
    // position 0 nothing is removed.
    if (!HasSelection() && caret > 0) anchor = caret - 1;
    Insert("");
}

void RLineEdit::Delete()
{
    // Without a selection, selects the character after the caret so Insert("") removes it; at the
    // end nothing is removed.
    if (!HasSelection() && caret < text.size()) anchor = caret + 1;
    Insert("");
}

void RLineEdit::Move(size_t to)
{
    caret = anchor = std::min(to, text.size());
}

// ---- the box -----------------------------------------------------------------------------

TMessageBox::TMessageBox(const RMessageSettings& settings, RBoxPictures pictures, int32_t screen_width,
                         int32_t screen_height)
    : m_settings(settings),
      m_pictures(std::move(pictures)),
      m_screen_width(screen_width),
      m_screen_height(screen_height),
      m_text_font(std::make_unique<TDialogText>(settings.text_font)),
      m_button_font(std::make_unique<TDialogText>(settings.button_font)),
      m_input_font(std::make_unique<TDialogText>(settings.input_font)),
      m_paste([] { return TypedTextToCodePage(ClipboardText()); })
{
}

TMessageBox::~TMessageBox() = default;

uint32_t TMessageBox::KeyPixel() const
{
    return BottomLeftPixel(m_pictures.background);
}

void TMessageBox::Start(RBoxState state)
{
    m_state = std::move(state);
    m_result = 0;
    const int32_t width = MessageBoxWidth(m_settings, m_pictures.background.width, m_screen_width);
    // No more lines than a screen can show are made, however long the text.
    const size_t max_lines =
        size_t(std::max(m_screen_height, 480) / std::max(m_text_font->LineHeight(), 1) + 1);
    // Wrapped to width - 48, the label width LayoutMessageBox gives.
    m_lines = m_text_font->Wrap(m_state.text + " ", width - 48, max_lines);
    // At least one line, so the label is never zero lines tall.
    if (m_lines.empty()) m_lines.emplace_back();
    RBoxMeasures m;
    m.background_width = m_pictures.background.width;
    m.button_width = m_pictures.buttons[0].width;
    m.button_height = m_pictures.buttons[0].height;
    m.label_height = int32_t(m_lines.size()) * m_text_font->LineHeight();
    m.input_height = m_input_font->LineHeight() + 8;
    m.input_shown = m_state.input_shown;
    m.screen_width = m_screen_width;
    m.screen_height = m_screen_height;
    m_layout = LayoutMessageBox(m_settings, m);
    m_background = StretchPicture(m_pictures.background, m_layout.width, m_layout.height);
}

int32_t TMessageBox::ButtonAt(int32_t x, int32_t y) const
{
    for (size_t i = 0; i < 3; ++i)
        if (!m_state.buttons[i].empty() && m_layout.buttons[i].Contains(x, y)) return int32_t(i + 1);
    return 0;
}

bool TMessageBox::CloseWith(int32_t number)
{
    // A negative number means the event chose nothing; 0 is a real result, used when the window is
    // closed.
    if (number < 0) return false;
    m_result = number;
    return true;
}

bool TMessageBox::HandleKey(int32_t key, bool ctrl)
{
    RLineEdit& edit = m_state.input;
    if (ctrl) {
        // A Ctrl key first gets a chance to close the box; only otherwise do Ctrl+A and Ctrl+V act
        // on a shown input line.
        if (CloseWith(MessageCtrlKeyResult(key, m_state.buttons))) return true;
        if (m_state.input_shown && key == 'A') edit.SelectAll();
        if (m_state.input_shown && key == 'V') edit.Insert(m_paste());
        return false;
    }
    if (key == VK_ESCAPE || key == VK_RETURN)
        return CloseWith(MessageCharResult(uint8_t(key), m_state.buttons, m_state.input_shown));
    if (!m_state.input_shown) return false;
    switch (key) {
        case VK_BACK:
            edit.Backspace();
            break;
        case VK_DELETE:
            edit.Delete();
            break;
        case VK_LEFT:
            // Left collapses a selection to its start, else steps back one character but not below
            // 0.
            edit.Move(edit.HasSelection() ? std::min(edit.caret, edit.anchor)
                                          : edit.caret - (edit.caret > 0));
            break;
        case VK_RIGHT:
            // Right collapses a selection to its end, else steps forward; Move stops it at the
            // text's end.
            edit.Move(edit.HasSelection() ? std::max(edit.caret, edit.anchor) : edit.caret + 1);
            break;
        case VK_HOME:
            edit.Move(0);
            break;
        case VK_END:
            edit.Move(edit.text.size());
            break;
        default:
            break;
    }
    return false;
}

bool TMessageBox::Handle(const RDialogEvent& event)
{
    switch (event.kind) {
        case RDialogEvent::Key:
            return HandleKey(event.key, event.ctrl);
        case RDialogEvent::Text:
            if (m_state.input_shown) {
                m_state.input.Insert(event.text);
                return false;
            }
            // Without an input line each typed character may pick a button; the first one that
            // does closes the box.
            for (char c : event.text)
                if (CloseWith(MessageCharResult(uint8_t(c), m_state.buttons, false))) return true;
            return false;
        case RDialogEvent::MouseMove:
            m_state.over = ButtonAt(event.x, event.y);
            return false;
        case RDialogEvent::MouseLeave:
            m_state.over = 0;
            return false;
        case RDialogEvent::MouseDown:
            m_state.over = ButtonAt(event.x, event.y);
            m_state.pressed = m_state.over;
            if (m_state.input_shown && m_layout.input.Contains(event.x, event.y)) PlaceCaret(event.x);
            return false;
        case RDialogEvent::MouseUp: {
            const int32_t pressed = m_state.pressed;
            m_state.over = ButtonAt(event.x, event.y);
            m_state.pressed = 0;
            // A click closes the box only when pressed and released over the same visible button.
            return pressed != 0 && pressed == m_state.over && CloseWith(pressed);
        }
        case RDialogEvent::Close:
            return CloseWith(0);
        default:
            return false;
    }
}

void TMessageBox::PaintButton(RPixelImage& canvas, int32_t i)
{
    const RRect& r = m_layout.buttons[size_t(i)];
    const bool over = m_state.over == i + 1, pressed = m_state.pressed == i + 1;
    // The pressed picture shows only while the held button is also under the mouse; dragged off,
    // it shows as normal.
    const size_t picture = over && pressed ? 2 : over ? 1 : 0;
    DrawPicture(canvas, m_pictures.buttons[picture], r.x, r.y, m_pictures.buttons_keyed, r);
    const std::string& text = m_state.buttons[size_t(i)];
    const int32_t h = m_button_font->LineHeight();
    const int32_t x = r.x + (r.w - m_button_font->Width(text)) / 2;
    // The label is centred in the button and clipped to its rectangle.
    const int32_t top = r.y + (r.h - h) / 2, bottom = r.y + (r.h + h) / 2 + 1;
    m_button_font->Draw(canvas, x, top, text, over ? m_settings.mouse_colour : m_settings.button_font.colour,
                        {r.x, top, r.w, std::min(bottom, r.y + r.h) - top});
}

int32_t TMessageBox::InputTextLeft()
{
    // The line scrolls so that the caret stays in the box.
    const RLineEdit& edit = m_state.input;
    const int32_t caret_x = m_input_font->Width(std::string_view(edit.text).substr(0, edit.caret), false);
    // The text starts 3 in from the input's left and shifts left by however far the caret passes
    // the inner width: width 206 gives 200, and a caret at 250 shifts the text 50 left.
    return m_layout.input.x + 3 - std::max(0, caret_x - std::max(m_layout.input.w - 6, 1));
}

void TMessageBox::PlaceCaret(int32_t x)
{
    // The caret goes to the character boundary nearest to the click.
    RLineEdit& edit = m_state.input;
    int32_t pen = InputTextLeft();
    size_t at = 0;
    while (at < edit.text.size()) {
        const int32_t advance = m_input_font->Width(std::string_view(edit.text).substr(at, 1), false);
        // A click left of a character's middle puts the caret before it.
        if (x < pen + advance / 2) break;
        pen += advance;
        ++at;
    }
    edit.Move(at);
}

void TMessageBox::PaintInput(RPixelImage& canvas)
{
    const RRect& r = m_layout.input;
    FillRect(canvas, r, PixelOfColour(m_settings.input_colour));
    const RLineEdit& edit = m_state.input;
    TDialogText& font = *m_input_font;
    const std::string_view text = edit.text;
    // The selection runs from the smaller to the larger of caret and anchor.
    const size_t from = std::min(edit.caret, edit.anchor), to = std::max(edit.caret, edit.anchor);
    const int32_t caret_x = font.Width(text.substr(0, edit.caret), false);
    const int32_t left = InputTextLeft();
    const int32_t top = r.y + (r.h - font.LineHeight()) / 2;
    const RRect clip{r.x + 2, r.y, r.w - 4, r.h};
    const int32_t x_from = left + font.Width(text.substr(0, from), false);
    const int32_t x_to = left + font.Width(text.substr(0, to), false);
    const int32_t colour = m_settings.input_font.colour;
    if (from != to) {
        FillRect(canvas, Intersect({x_from, top, x_to - x_from, font.LineHeight()}, clip), kSelectionPixel);
    }
    // Drawn in three runs (before, selected in kWhite over the highlight, after), all clipped 2 in
    // from each side.
    font.Draw(canvas, left, top, text.substr(0, from), colour, clip, false);
    font.Draw(canvas, x_from, top, text.substr(from, to - from), kWhite, clip, false);
    font.Draw(canvas, x_to, top, text.substr(to), colour, clip, false);
    // The 1-pixel caret shows only when nothing is selected.
    if (from == to)
        FillRect(canvas, Intersect({left + caret_x, top, 1, font.LineHeight()}, clip), PixelOfColour(colour));
}

RPixelImage TMessageBox::Paint()
{
    // Paints on a copy, so the stretched background stays unchanged for the next paint.
    RPixelImage canvas = m_background;
    const RRect& label = m_layout.label;
    const int32_t lh = m_text_font->LineHeight();
    // A line is drawn only while its top is inside the label, so text in a box cut to the screen
    // stops above the input line and buttons.
    for (size_t i = 0; i < m_lines.size() && int32_t(i) * lh < label.h; ++i)
        m_text_font->Draw(canvas, label.x, label.y + int32_t(i) * lh, m_lines[i], m_settings.text_font.colour,
                          label);
    if (m_state.input_shown) PaintInput(canvas);
    for (int32_t i = 0; i < 3; ++i)
        if (!m_state.buttons[size_t(i)].empty()) PaintButton(canvas, i);
    return canvas;
}
