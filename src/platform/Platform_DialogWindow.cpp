/*
 * Runs a pop-up dialog window on SDL that stays on top, with optional caption, colour key and
 * opacity, and text input switched on while it is open. Wait reads the shared SDL queue. It turns
 * events for this window, and window-less input events, into dialog events. A click elsewhere or
 * loss of focus counts as a dismissal. Quit requests and other windows' window events are kept as
 * raw bytes and pushed back onto the queue when the dialog is destroyed. Typed UTF-8 text is
 * turned into single code-page characters, and what the page cannot hold is dropped.
 */
#include "platform/Platform_DialogWindow.h"

#include <SDL.h>

#include <cstring>

#include "platform/Platform_Events.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Window.h"

namespace {

// The most SDL events kept for the other windows; m_kept stores them as raw bytes.
constexpr size_t kMaxKept = 256;

// Events of these types also count as the dialog's when they name no window (window 0).
bool IsInput(const SDL_Event& e)
{
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return true;
        default:
            return false;
    }
}

// The length of the UTF-8 sequence that starts with `lead`.
size_t SequenceLength(unsigned char lead)
{
    // Continuation bytes and invalid lead bytes count as 1, so each is converted on its own.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

std::string TypedTextToCodePage(std::string_view utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        // The min stops a sequence cut short at the end of the text from reading past it. For
        // example, "é" is two bytes and is converted in one call.
        const size_t n = std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view one = utf8.substr(i, n);
        i += n;
        const std::string converted = TextToCodePage(one);
        // The conversion writes '?' for what the page lacks: such characters are left out.
        if (converted.size() != 1 || (converted == "?" && one != "?")) continue;
        // Control characters, such as tab, and DEL are dropped, so only printable characters come
        // out.
        if (static_cast<unsigned char>(converted[0]) < 32 || converted[0] == 127) continue;
        out += converted;
    }
    return out;
}

TDialogWindow::~TDialogWindow()
{
    if (!m_window.Exists()) return;
    // Text input is stopped only if it was off before Open, so the game window's own text input
    // stays as it was.
    if (!m_text_input_was_on) SDL_StopTextInput();
    m_window.Destroy();
    // What the game window missed that is not input goes back on the queue.
    for (size_t at = 0; at + sizeof(SDL_Event) <= m_kept.size(); at += sizeof(SDL_Event)) {
        SDL_Event e;
        std::memcpy(&e, m_kept.data() + at, sizeof e);
        SDL_PushEvent(&e);
    }
}

bool TDialogWindow::Open(int32_t x, int32_t y, int32_t w, int32_t h, const RDialogWindowStyle& style,
                         std::string* error)
{
    if (!m_window.Create(w, h, error, style.keyed && !style.caption_shown, false)) return false;
    SDL_Window* window = m_window.Handle();
    m_id = SDL_GetWindowID(window);
    if (style.caption_shown) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowTitle(window, style.caption.c_str());
    }
    SDL_SetWindowPosition(window, x, y);
    SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
    if (style.keyed) m_window.SetColourKey(style.key);
    if (style.opacity < 1) m_window.SetOpacity(style.opacity);
    m_window.Show();
    SDL_RaiseWindow(window);
    // The earlier state is read before SDL_StartTextInput changes it, so the destructor can
    // restore it.
    m_text_input_was_on = SDL_IsTextInputActive() == SDL_TRUE;
    SDL_StartTextInput();
    return true;
}

void TDialogWindow::Paint(const RPixelImage& picture)
{
    if (!picture.pixels.empty()) m_window.Paint(picture.pixels.data(), picture.width, picture.height);
}

bool TDialogWindow::Wait(RDialogEvent& out, int32_t timeout_ms)
{
    SDL_Event e;
    // Only the first event is waited for. Later ones are taken with SDL_PollEvent, and the call
    // returns false when the queue runs dry with nothing to report.
    if (!SDL_WaitEventTimeout(&e, timeout_ms)) return false;
    for (;;) {
        const uint32_t window = WindowOfEvent(e);
        const bool ours = window == m_id || (window == 0 && IsInput(e));
        if (!ours) {
            // A click elsewhere dismisses a pop-up. A quit request and the other
            // windows' changes are kept (a bounded number of them); the rest is dropped.
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                out.kind = RDialogEvent::Dismiss;
                return true;
            }
            // Keeping stops once kMaxKept events are held, and later ones are dropped.
            if ((e.type == SDL_QUIT || e.type == SDL_WINDOWEVENT) && m_kept.size() < kMaxKept * sizeof e) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(&e);
                m_kept.insert(m_kept.end(), bytes, bytes + sizeof e);
            }
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.kind = RDialogEvent::Close;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                out.kind = RDialogEvent::MouseLeave;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.kind = RDialogEvent::Dismiss;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                out.kind = RDialogEvent::Repaint;
                return true;
            }
        } else if (e.type == SDL_KEYDOWN) {
            out.kind = RDialogEvent::Key;
            out.key = VirtualKeyOf(e.key.keysym.scancode, e.key.keysym.sym, false);
            out.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            return true;
        } else if (e.type == SDL_TEXTINPUT) {
            out.kind = RDialogEvent::Text;
            out.text = TypedTextToCodePage(e.text.text);
            // Text that converts to nothing is not reported, and the loop goes on to the next
            // event.
            if (!out.text.empty()) return true;
        } else if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
                   e.type == SDL_MOUSEBUTTONUP) {
            const bool motion = e.type == SDL_MOUSEMOTION;
            out.kind = motion                          ? RDialogEvent::MouseMove
                       : e.type == SDL_MOUSEBUTTONDOWN ? RDialogEvent::MouseDown
                                                       : RDialogEvent::MouseUp;
            out.x = motion ? e.motion.x : e.button.x;
            out.y = motion ? e.motion.y : e.button.y;
            return true;
        } else if (e.type == SDL_MOUSEWHEEL) {
            out.kind = RDialogEvent::Wheel;
            // A flipped wheel is negated so that a positive y always means the same direction.
            out.y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            return true;
        }
        if (!SDL_PollEvent(&e)) return false;
    }
}
