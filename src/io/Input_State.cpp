/*
 * Keeps the one global input state up to date from device messages and answers the game's queries
 * about it. ApplyInputMessage sends each message to a handler that first records the physical key
 * or button. Unless the information window or a splash is showing, the handler then updates the
 * mapped game view. Pressed, released and wheel flags last one step: InputStepEnd must run after
 * each step to clear them, while down states persist until a release or IoClear. Callbacks for
 * blockers, the close button and the room mapping are installed at run time and are skipped while
 * unset.
 */
#include "io/Input_State.h"

#include <algorithm>

#include "common/Game_Settings.h"

RInputState g_Input;

namespace {

enum : size_t { KEPT_TEXT = 1024 };

// Empty until SetInputBlockers runs; each callback is tested for null before it is called, so a
// partial set only acts through the callbacks it supplies.
RInputBlockers g_blockers;
void (*g_closeButton)() = nullptr;
TWindowToRoom g_windowToRoom = nullptr;

bool InfoShowing()
{
    return g_blockers.info_showing && g_blockers.info_showing();
}

bool SplashShowing()
{
    return g_blockers.splash_showing && g_blockers.splash_showing();
}

// Key, character, button and wheel handling consult this, but the physical state is recorded
// before the test and so is kept even while the game is blocked.
bool Blocked()
{
    return InfoShowing() || SplashShowing();
}

// The generic shift, control and alt codes stay down while either hand's key is.
void SetPhysical(int32_t key, int32_t sided, bool down)
{
    if (key >= 0 && key < INPUT_KEYS) g_Input.physical[key] = down;
    // Only the left/right modifier codes go past here; every other key, which passes 0 as sided,
    // stops.
    if (sided < VK_LSHIFT || sided > VK_RMENU) return;
    g_Input.physical[sided] = down;
    // The sided codes run shift, control, alt as left/right pairs and the generic codes are
    // consecutive, so halving the offset picks the pair: right control has offset 3, giving pair
    // offset 2 (left control) and generic VK_SHIFT + 1.
    const int32_t pair = VK_LSHIFT + (sided - VK_LSHIFT) / 2 * 2;
    const int32_t generic = VK_SHIFT + (sided - VK_LSHIFT) / 2;
    g_Input.physical[generic] = g_Input.physical[pair] || g_Input.physical[pair + 1];
}

// The physical state also answers for the mouse buttons under their own
// key codes: 1 left, 2 right, 4 middle.
void SetPhysicalButton(int32_t button, bool down)
{
    // Indexed by button 1 to 3; index 0 is never reached because both callers reject button 0.
    static const int32_t kButtonKeys[MOUSE_BUTTONS + 1] = {0, 1, 2, 4};
    g_Input.physical[kButtonKeys[button]] = down;
}

int32_t Mapped(int32_t key)
{
    // The key_map entry itself is not range-checked, so callers test the result against
    // 0..INPUT_KEYS-1.
    return key >= 0 && key < INPUT_KEYS ? g_Input.key_map[key] : -1;
}

void KeyDown(int32_t key, int32_t sided)
{
    // A key already held is the keyboard's auto-repeat, which does not toggle.
    if (key == VK_NUMLOCK && !g_Input.physical[VK_NUMLOCK]) g_Input.numlock = !g_Input.numlock;
    // Runs after the Num Lock test, which needs the physical state from before this press.
    SetPhysical(key, sided, true);
    if (Blocked()) return;
    const int32_t m = Mapped(key);
    if (m < 0 || m >= INPUT_KEYS) return;
    g_Input.keyboard_key = m;
    g_Input.keyboard_lastkey = m;
    // Pressed is set only on the first down, so auto-repeat keeps key_down set but raises no new
    // press.
    if (!g_Input.key_down[m]) g_Input.key_pressed[m] = true;
    g_Input.key_down[m] = true;
}

void KeyUp(int32_t key, int32_t sided)
{
    SetPhysical(key, sided, false);
    // Escape acts on release and closes the information window; the splash is handed the unmapped
    // key.
    if (InfoShowing()) {
        if (key == VK_ESCAPE && g_blockers.close_info) g_blockers.close_info();
        return;
    }
    if (SplashShowing()) {
        if (g_blockers.splash_key) g_blockers.splash_key(key);
        return;
    }
    const int32_t m = Mapped(key);
    if (m < 0 || m >= INPUT_KEYS) return;
    // keyboard_key returns to 0 only when it names the released key, so releasing an older held
    // key leaves the newer one.
    if (g_Input.keyboard_key == m) g_Input.keyboard_key = 0;
    g_Input.key_down[m] = false;
    g_Input.key_released[m] = true;
}

// The text keeps its last 1024 characters, so a long typing session costs
// nothing more than a short one.
void TypeChar(uint8_t c)
{
    if (Blocked()) return;
    g_Input.keyboard_lastchar = c;
    std::string& text = g_Input.keyboard_string;
    // Backspace removes one byte; like every byte it also sets keyboard_lastchar, and other
    // control bytes below 32 are recorded there but not added to the text.
    if (c == VK_BACK) {
        if (!text.empty()) text.pop_back();
    } else if (c >= 32) {
        text += char(c);
    }
    // Example: at 1024 bytes one more character gives 1025, and the erase drops the first byte.
    if (text.size() > KEPT_TEXT) text.erase(0, text.size() - KEPT_TEXT);
}

void MouseDown(int32_t b)
{
    if (b < 1 || b > MOUSE_BUTTONS) return;
    SetPhysicalButton(b, true);
    if (Blocked()) return;
    g_Input.mouse_button = b;
    g_Input.mouse_lastbutton = b;
    g_Input.mouse_down[b] = true;
    // Unlike keys, every down message sets pressed, since there is no auto-repeat test here.
    g_Input.mouse_pressed[b] = true;
}

void MouseUp(int32_t b)
{
    if (b < 1 || b > MOUSE_BUTTONS) return;
    SetPhysicalButton(b, false);
    if (Blocked()) return;
    // The current button is cleared whichever button went up, even if another is still held.
    g_Input.mouse_button = 0;
    g_Input.mouse_down[b] = false;
    g_Input.mouse_released[b] = true;
}

void Wheel(int32_t direction)
{
    if (Blocked()) return;
    // Both flags can be set in one step if the wheel turns both ways.
    if (direction > 0) g_Input.wheel_up = true;
    if (direction < 0) g_Input.wheel_down = true;
}

// The window never closes itself: the request goes to whatever is showing,
// or becomes Escape, or the game's own close-button event.
void CloseRequest()
{
    if (InfoShowing()) {
        if (g_blockers.close_info) g_blockers.close_info();
    } else if (SplashShowing()) {
        if (g_blockers.stop_splash) g_blockers.stop_splash();
    } else if (g_Settings.close_as_escape) {
        // Escape is raised as held with no pressed flag; it stays down until a key-up mapped to it
        // or IoClear clears it.
        g_Input.key_down[VK_ESCAPE] = true;
        g_Input.keyboard_key = VK_ESCAPE;
        g_Input.keyboard_lastkey = VK_ESCAPE;
    } else if (g_closeButton) {
        g_closeButton();
    }
}

template <size_t N>
void Clear(bool (&flags)[N])
{
    std::fill(std::begin(flags), std::end(flags), false);
}

// Chooses the key or button array for a query; INPUT_DOWN and any other value read the held state.
const bool* Array(EInputArray which, bool keys)
{
    switch (which) {
        case INPUT_PRESSED:
            return keys ? g_Input.key_pressed : g_Input.mouse_pressed;
        case INPUT_RELEASED:
            return keys ? g_Input.key_released : g_Input.mouse_released;
        default:
            return keys ? g_Input.key_down : g_Input.mouse_down;
    }
}

}  // namespace

void ApplyInputMessage(const RInputMessage& m)
{
    switch (m.kind) {
        case RInputMessage::KeyDown:
            KeyDown(m.a, m.b);
            break;
        case RInputMessage::KeyUp:
            KeyUp(m.a, m.b);
            break;
        case RInputMessage::Char:
            TypeChar(uint8_t(m.a));
            break;
        case RInputMessage::MouseMove:
            // Movement and focus are applied even while a blocker is showing.
            g_Input.window_mouse_x = m.a;
            g_Input.window_mouse_y = m.b;
            break;
        case RInputMessage::MouseDown:
            MouseDown(m.a);
            break;
        case RInputMessage::MouseUp:
            MouseUp(m.a);
            break;
        case RInputMessage::Wheel:
            Wheel(m.a);
            break;
        case RInputMessage::Focus:
            g_Input.window_active = m.a != 0;
            break;
        case RInputMessage::Close:
            CloseRequest();
            break;
        case RInputMessage::Joystick:
            // Only two joystick slots exist; any other index is dropped.
            if (m.a == 0 || m.a == 1) g_Input.joysticks[m.a] = m.joystick;
            break;
    }
}

void SetInputBlockers(const RInputBlockers& blockers)
{
    g_blockers = blockers;
}

bool InputBlockersInstalled()
{
    // Counts as installed only when both showing callbacks are set.
    return g_blockers.info_showing && g_blockers.splash_showing;
}

void SetCloseButtonHandler(void (*handler)())
{
    g_closeButton = handler;
}

bool CloseButtonHandlerInstalled()
{
    return g_closeButton != nullptr;
}

void InputStepEnd()
{
    Clear(g_Input.key_pressed);
    Clear(g_Input.key_released);
    Clear(g_Input.mouse_pressed);
    Clear(g_Input.mouse_released);
    g_Input.wheel_up = g_Input.wheel_down = false;
}

void IoClear()
{
    // The key map, physical state, Num Lock, cursor and joysticks are left as they are.
    g_Input.keyboard_string.clear();
    g_Input.keyboard_key = g_Input.keyboard_lastkey = 0;
    g_Input.keyboard_lastchar = 0;
    g_Input.mouse_button = g_Input.mouse_lastbutton = 0;
    Clear(g_Input.key_down);
    Clear(g_Input.mouse_down);
    InputStepEnd();
}

void ResetKeyMap()
{
    // key_map starts zeroed, so until this runs every key is mapped to code 0.
    for (int32_t i = 0; i < INPUT_KEYS; ++i) g_Input.key_map[i] = i;
}

bool CheckKey(EInputArray which, int32_t key)
{
    const bool* keys = Array(which, true);
    // All 256 entries are scanned on each call.
    const bool any = std::any_of(keys, keys + INPUT_KEYS, [](bool b) { return b; });
    // Codes 0 and 1 are answered from the whole array, never from their own entries.
    if (key == 0) return !any;
    if (key == 1) return any;
    return key >= 0 && key < INPUT_KEYS && keys[key];
}

bool CheckButton(EInputArray which, int32_t button)
{
    const bool* buttons = Array(which, false);
    // Index 0 is not counted; -1 asks for any button and 0 for none.
    const bool any = buttons[1] || buttons[2] || buttons[3];
    if (button == -1) return any;
    if (button == 0) return !any;
    return button >= 1 && button <= MOUSE_BUTTONS && buttons[button];
}

void SetWindowToRoom(TWindowToRoom map)
{
    g_windowToRoom = map;
}

bool WindowToRoomInstalled()
{
    return g_windowToRoom != nullptr;
}

void MouseInRoom(double& x, double& y)
{
    x = g_Input.window_mouse_x;
    y = g_Input.window_mouse_y;
    // wx and wy are passed by value, so the mapping reads the window position before it writes
    // into the same x and y.
    if (g_windowToRoom) g_windowToRoom(x, y, x, y);
}
