/*
 * Shows the game's rich text in one scrolling window, either laid over the game window or as its
 * own window placed by g_InfoSettings. ShowGameInformation parses the text into the shared
 * RInfoWindow, opens the window and paints it. ServiceGameInformation, run from the dialog service
 * round, turns the window's events into scrolling, repaints or closing. Every paint goes through
 * PaintGameInformation, which adds a scroll bar when the text is taller than the window, while a
 * scripted run opens nothing and prints a shortened plain-text line.
 */
#include "io/Dialog_Info.h"

#include <algorithm>

#include "io/Dialog_Answers.h"
#include "io/Dialog_Panel.h"
#include "io/Dialog_RichView.h"
#include "io/Support_Rtf.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Image.h"
#include "platform/Platform_Input.h"

RInfoSettings g_InfoSettings;

namespace {

// How much of the text a scripted run prints: enough to tell texts apart.
constexpr size_t kPrintedCharacters = 200;
// The vertical scroll bar: its width and the smallest thumb.
constexpr int32_t kBarWidth = 14;
constexpr int32_t kSmallestThumb = 16;
// One arrow key or wheel step scrolls this far.
constexpr int32_t kLineStep = 20;

// The run's single window state: scroll is the pixel offset of the window's top row within the
// laid-out text, and pixels is the frame buffer that each repaint reuses.
struct RInfoWindow {
    bool open = false;
    bool in_game_window = false;
    TPanelWindow window;
    CRichView view;
    int32_t scroll = 0;
    std::vector<uint32_t> pixels;
};

RInfoWindow& Info()
{
    static RInfoWindow info;
    return info;
}

bool InfoOpen()
{
    return Info().open;
}

void Repaint()
{
    RInfoWindow& info = Info();
    int32_t w = 0, h = 0;
    info.window.ClientSize(w, h);
    if (w < 1 || h < 1) return;
    info.pixels.resize(size_t(w) * size_t(h));
    PaintGameInformation(info.view, info.pixels.data(), w, h, info.scroll, g_InfoSettings.background_colour);
    info.window.Paint(info.pixels.data(), w, h);
}

void ScrollBy(int32_t by)
{
    RInfoWindow& info = Info();
    int32_t w = 0, h = 0;
    info.window.ClientSize(w, h);
    // The offset stays between 0 and the content height less the client height: 1000 pixels of
    // text in a 400-pixel window range from 0 to 600, and text shorter than the window keeps it at
    // 0.
    info.scroll = std::clamp(info.scroll + by, 0, std::max(info.view.ContentHeight() - h, 0));
    Repaint();
}

void HandleKey(int32_t key)
{
    int32_t w = 0, h = 0;
    Info().window.ClientSize(w, h);
    switch (key) {
        case VK_ESCAPE:
            CloseGameInformation();
            break;
        case 38:  // up
            ScrollBy(-kLineStep);
            break;
        case 40:  // down
            ScrollBy(kLineStep);
            break;
        case 33:  // page up
            // A page is the client height less one line, but never less than one line, so a
            // 400-pixel window pages by 380.
            ScrollBy(-std::max(h - kLineStep, kLineStep));
            break;
        case 34:  // page down
            ScrollBy(std::max(h - kLineStep, kLineStep));
            break;
        case 36:  // home
            ScrollBy(-Info().view.ContentHeight());
            break;
        case 35:  // end
            ScrollBy(Info().view.ContentHeight());
            break;
        default:
            break;
    }
}

// The record's geometry: sizes cut to the screen, a negative place centred.
RPanelWindowStyle OwnWindowStyle()
{
    const RInfoSettings& s = g_InfoSettings;
    RPanelWindowStyle style;
    style.caption = s.caption;
    style.border = s.show_border;
    style.sizeable = s.sizeable;
    style.on_top = s.stay_on_top;
    const int32_t sw = TPlatformWindow::ScreenWidth(), sh = TPlatformWindow::ScreenHeight();
    style.width = sw > 0 ? std::min(s.width, sw) : s.width;
    style.height = sh > 0 ? std::min(s.height, sh) : s.height;
    // A negative left or top centres the window, so a 600-wide window on a 1920-wide screen gets x
    // = 660; a screen size of 0 keeps the stored values.
    style.x = s.left < 0 && sw > 0 ? (sw - style.width) / 2 : s.left;
    style.y = s.top < 0 && sh > 0 ? (sh - style.height) / 2 : s.top;
    return style;
}

}  // namespace

void SetGameInformation(const RInfoSettings& settings)
{
    g_InfoSettings = settings;
}

void PaintGameInformation(CRichView& view, uint32_t* pixels, int32_t w, int32_t h, int32_t scroll,
                          int32_t colour)
{
    view.Layout(w);
    // Laying out at full width first shows whether the text overflows, and only then is it laid
    // out narrower to free kBarWidth columns on the right; a window 28 pixels wide or less gets no
    // bar.
    const bool bar = view.ContentHeight() > h && w > 2 * kBarWidth;
    if (bar) view.Layout(w - kBarWidth);
    const int32_t text_w = bar ? w - kBarWidth : w;
    if (!bar) {
        view.Paint(pixels, w, h, scroll, colour);
        return;
    }
    // The text on its own rows first, then copied beside the bar.
    std::vector<uint32_t> text(size_t(text_w) * size_t(h));
    view.Paint(text.data(), text_w, h, scroll, colour);
    const int32_t content = view.ContentHeight();
    // The thumb's size is the window's share of the content, never under kSmallestThumb: h = 400
    // with 1000 pixels of text gives 160, and scroll 300 of the possible 600 puts its top at 300 ×
    // 240 / 600 = 120.
    const int32_t thumb = std::max(kSmallestThumb, int32_t(int64_t(h) * h / content));
    const int32_t most = std::max(content - h, 1);
    const int32_t thumb_y = int32_t(int64_t(std::clamp(scroll, 0, most)) * (h - thumb) / most);
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = pixels + size_t(y) * size_t(w);
        std::copy_n(text.data() + size_t(y) * size_t(text_w), text_w, row);
        const bool on_thumb = y >= thumb_y && y < thumb_y + thumb;
        for (int32_t x = text_w; x < w; ++x) {
            // On thumb rows the bar's outer columns and the thumb's first and last rows take the
            // edge colour; bar rows off the thumb take the track colour.
            const bool edge = x == text_w || x == w - 1 || y == thumb_y || y == thumb_y + thumb - 1;
            row[x] = on_thumb ? (edge ? 0xFF808080u : 0xFFC8C8C8u) : 0xFFEEEEEEu;
        }
    }
}

void ShowGameInformation()
{
    RRtfDocument document = ReadRtf(g_InfoSettings.text);
    if (ScriptedDialogs()) {
        std::string plain = RtfPlainText(document);
        // A text longer than kPrintedCharacters is cut to that many bytes, and "..." is added
        // after it.
        if (plain.size() > kPrintedCharacters) plain = plain.substr(0, kPrintedCharacters) + "...";
        PrintDialogLine("info", g_InfoSettings.caption + ": " + plain, "closed");
        return;
    }
    RInfoWindow& info = Info();
    // Closing first means a second call replaces an open window, and the view then starts the new
    // document back at the top.
    CloseGameInformation();
    info.view.SetDocument(std::move(document));
    info.scroll = 0;
    info.in_game_window = g_InfoSettings.in_game_window;
    const RPanelWindowStyle style = info.in_game_window ? GameWindowCover(true) : OwnWindowStyle();
    if (!info.window.Create(style, nullptr)) return;
    info.open = true;
    Repaint();
    // WaitWhile keeps pumping messages and servicing the dialog windows, so this window's events
    // are still handled until Escape or a close request clears open.
    if (info.in_game_window || g_InfoSettings.freeze_game) WaitWhile(InfoOpen);
}

bool InfoInGameWindow()
{
    return Info().open && Info().in_game_window;
}

void CloseGameInformation()
{
    RInfoWindow& info = Info();
    info.open = false;
    info.in_game_window = false;
    info.window.Destroy();
}

void ServiceGameInformation()
{
    RInfoWindow& info = Info();
    if (!info.open) return;
    std::vector<RWindowEvent> events;
    info.window.TakeEvents(events);
    for (const RWindowEvent& e : events) {
        switch (e.kind) {
            case RWindowEvent::Quit:
                CloseGameInformation();
                break;
            case RWindowEvent::KeyDown:
                HandleKey(PanelKey(e));
                break;
            case RWindowEvent::MouseWheel:
                // A wheel value of 1 scrolls back three lines, 60 pixels, and a negative value
                // scrolls forward.
                ScrollBy(-e.b * 3 * kLineStep);
                break;
            case RWindowEvent::Resized:
            case RWindowEvent::Exposed:
                Repaint();
                break;
            default:
                break;
        }
        // A Quit or Escape may have destroyed the window, so the rest of the taken events are
        // dropped.
        if (!info.open) return;
    }
}

bool LoadGameInformation(const std::string& path)
{
    const std::string native = NativePath(path);
    if (!FileExists(native)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(native, bytes)) return false;
    // The stored text changes even while the window is closed, so the next ShowGameInformation
    // shows the loaded file.
    g_InfoSettings.text.assign(bytes.begin(), bytes.end());
    // An open window shows the new text at once.
    if (Info().open) {
        Info().view.SetDocument(ReadRtf(g_InfoSettings.text));
        Info().scroll = 0;
        Repaint();
    }
    return true;
}
