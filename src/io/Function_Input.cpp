/*
 * Exposes keyboard, mouse and joystick input to scripts as built-in functions and variables, all
 * reading or writing the shared g_Input state. Query functions read g_Input as it stands. Faked
 * key presses are queued as messages and take effect only when ProcessMessages next runs, so the
 * clear and handle functions call ProcessMessages first and then work on fresh state. The wait
 * functions loop on ProcessMessages with a 50 ms sleep until their condition holds or no input can
 * arrive any more, judged by the flag set through SetLiveInput and by the replay state.
 * RegisterInputFunctions installs the function table and the variable getters and setters.
 */
#include "io/Function_Input.h"

#include "io/Input_Pump.h"
#include "io/Input_Record.h"
#include "io/Input_State.h"
#include "platform/Platform_Clock.h"
#include "script/Code_Error.h"
#include "script/Code_Operator.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace {

// Changed only through SetLiveInput; while it is false, whether a wait goes on depends on the
// replay alone.
bool g_liveInput = false;

// Any argument that is not a real, a string for one, reads as 0, so such a key number means key 0.
double Num(const RValue& v)
{
    return v.IsReal() ? v.real : 0.0;
}

// Key, button and joystick numbers are rounded.
int32_t Int(const RValue& v)
{
    return RoundToInt32(Num(v));
}

void SetBool(RValue& result, bool on)
{
    result.SetReal(on ? 1 : 0);
}

// ---- Keyboard ---------------------------------------------------------------------------

template <EInputArray Which>
BUILTIN(F_KeyboardCheck)
{
    // Which picks the down, pressed or released array; the rounded key number reaches CheckKey
    // without a range check here.
    SetBool(result, CheckKey(Which, Int(args[0])));
}

BUILTIN(F_KeyboardCheckDirect)
{
    const int32_t key = Int(args[0]);
    // A key outside 0..INPUT_KEYS-1 gives 0, because the && stops before physical is indexed.
    SetBool(result, key >= 0 && key < INPUT_KEYS && g_Input.physical[key]);
}

BUILTIN(F_KeyboardGetNumlock)
{
    SetBool(result, g_Input.numlock);
}

// Our own queue stands in for the system's: the keys come back as key
// messages at the next round of message processing and are mapped then.
void Synthesise(RInputMessage::EKind kind, int32_t key)
{
    // An out-of-range key queues nothing and reports nothing.
    if (key < 0 || key >= INPUT_KEYS) return;
    RInputMessage m;
    m.kind = kind;
    m.a = key;
    QueueSynthesisedMessage(m);
}

BUILTIN(F_KeyboardSetNumlock)
{
    // When the state already matches, nothing is queued. Otherwise a down and an up of VK_NUMLOCK
    // are queued, and numlock changes only once ProcessMessages handles them, so
    // keyboard_get_numlock called right after still gives the old state.
    if (IsTrue(Num(args[0])) == g_Input.numlock) return;
    Synthesise(RInputMessage::KeyDown, VK_NUMLOCK);
    Synthesise(RInputMessage::KeyUp, VK_NUMLOCK);
}

BUILTIN(F_KeyboardKeyPress)
{
    Synthesise(RInputMessage::KeyDown, Int(args[0]));
}

BUILTIN(F_KeyboardKeyRelease)
{
    Synthesise(RInputMessage::KeyUp, Int(args[0]));
}

BUILTIN(F_KeyboardSetMap)
{
    const int32_t key = Int(args[0]);
    // Only the source key is range-checked; the target is stored as the rounded second argument.
    if (key >= 0 && key < INPUT_KEYS) g_Input.key_map[key] = Int(args[1]);
}

BUILTIN(F_KeyboardGetMap)
{
    const int32_t key = Int(args[0]);
    // A key outside the range comes back unchanged, as if it were mapped to itself: 300 gives 300.
    result.SetReal(key >= 0 && key < INPUT_KEYS ? g_Input.key_map[key] : key);
}

BUILTIN(F_KeyboardUnsetMap)
{
    ResetKeyMap();
}

BUILTIN(F_KeyboardClear)
{
    // Pending messages are handled first, so an event already queued for this key cannot set the
    // flags again after they are cleared.
    ProcessMessages();
    const int32_t key = Int(args[0]);
    if (key < 0 || key >= INPUT_KEYS) return;
    g_Input.key_down[key] = g_Input.key_pressed[key] = g_Input.key_released[key] = false;
}

// Waiting ends once nothing can arrive any more (a head-less run whose replay
// is used up), where it would otherwise never end.
bool InputMayArrive()
{
    // With live input a wait always continues. Without it, a wait continues only while a replay is
    // running and has input left at the current PumpCount.
    return g_liveInput || (Replaying() && !ReplayFinished(PumpCount()));
}

template <class Done>
void WaitFor(Done done)
{
    for (;;) {
        // Messages are handled before the check so that done() sees this round's input. A run
        // where nothing can arrive still handles messages once and then returns at once.
        ProcessMessages();
        if (done() || !InputMayArrive()) return;
        // 50000 microseconds gives a 50 ms pause between polls.
        SleepMicros(50000);
    }
}

BUILTIN(F_KeyboardWait)
{
    // Cleared first so that only a key arriving during the wait ends it; when the wait gives up,
    // the result is 0.
    g_Input.keyboard_lastkey = 0;
    WaitFor([] { return g_Input.keyboard_lastkey != 0; });
    result.SetReal(g_Input.keyboard_lastkey);
}

// ---- Mouse ------------------------------------------------------------------------------

template <EInputArray Which>
BUILTIN(F_MouseCheckButton)
{
    SetBool(result, CheckButton(Which, Int(args[0])));
}

BUILTIN(F_MouseWheelUp)
{
    SetBool(result, g_Input.wheel_up);
}

BUILTIN(F_MouseWheelDown)
{
    SetBool(result, g_Input.wheel_down);
}

BUILTIN(F_MouseClear)
{
    ProcessMessages();
    const int32_t b = Int(args[0]);
    // Buttons count from 1, so the arrays are indexed from 1 and 0 is refused.
    if (b < 1 || b > MOUSE_BUTTONS) return;
    g_Input.mouse_down[b] = g_Input.mouse_pressed[b] = g_Input.mouse_released[b] = false;
}

BUILTIN(F_MouseWait)
{
    // mouse_lastbutton is not cleared here, so the wait returns on the first round when a button
    // was already recorded earlier.
    WaitFor([] { return g_Input.mouse_lastbutton != 0; });
    result.SetReal(g_Input.mouse_lastbutton);
}

BUILTIN(F_IoClear)
{
    // Queued input is applied before IoClear, so it cannot reappear after the clear.
    ProcessMessages();
    IoClear();
}

BUILTIN(F_IoHandle)
{
    ProcessMessages();
}

// ---- Joysticks --------------------------------------------------------------------------

// 2 names the second joystick; every other number the first.
const RJoystickState& Joystick(const RValue& id)
{
    // Rounding happens first, so 2.4 names the second joystick and 0, 1 or 7 name the first.
    return g_Input.joysticks[Int(id) == 2 ? 1 : 0];
}

BUILTIN(F_JoystickExists)
{
    SetBool(result, Joystick(args[0]).exists);
}

BUILTIN(F_JoystickName)
{
    const RJoystickState& j = Joystick(args[0]);
    result.SetString(RString(j.exists ? j.name : std::string()));
}

BUILTIN(F_JoystickAxes)
{
    const RJoystickState& j = Joystick(args[0]);
    result.SetReal(j.exists ? j.axes : 0);
}

BUILTIN(F_JoystickButtons)
{
    const RJoystickState& j = Joystick(args[0]);
    result.SetReal(j.exists ? j.buttons : 0);
}

BUILTIN(F_JoystickHasPov)
{
    const RJoystickState& j = Joystick(args[0]);
    SetBool(result, j.exists && j.has_pov);
}

BUILTIN(F_JoystickDirection)
{
    const RJoystickState& j = Joystick(args[0]);
    if (!j.exists) {
        // 101 is returned when the joystick is missing.
        result.SetReal(101);
        return;
    }
    const int32_t x = j.pos[0], y = j.pos[1];
    // Each axis is split into three bands at 20000 and 44001: y picks 6, 3 or 0 from low to high,
    // and x picks 1, 2 or 3. A centred stick at x = y = 32767 gives 96 + 3 + 2 = 101, the same
    // value a missing joystick gets.
    const int32_t row = y < 20000 ? 6 : y < 44001 ? 3 : 0;
    const int32_t column = x < 20000 ? 1 : x < 44001 ? 2 : 3;
    result.SetReal(96 + row + column);
}

BUILTIN(F_JoystickCheckButton)
{
    const RJoystickState& j = Joystick(args[0]);
    const int32_t b = Int(args[1]);
    // Button b is bit b-1 of button_mask, so button 3 tests the value 4. Numbers outside 1..32 are
    // refused before the shift, which keeps the shift inside 32 bits.
    SetBool(result, j.exists && b >= 1 && b <= 32 && (j.button_mask >> (b - 1) & 1u));
}

template <int Axis>
BUILTIN(F_JoystickPos)
{
    const RJoystickState& j = Joystick(args[0]);
    // Maps 0..65534 onto -1..1: 0 gives -1, 32767 gives 0 and 65534 gives 1. For a missing
    // joystick the result is left as it was.
    if (j.exists) result.SetReal(j.pos[Axis] / 32767.0 - 1);
}

BUILTIN(F_JoystickPov)
{
    const RJoystickState& j = Joystick(args[0]);
    // pov is in hundredths of a degree, so 9000 gives 90; any value above 36000 gives -1, as does
    // a missing joystick.
    result.SetReal(!j.exists || j.pov > 36000 ? -1 : j.pov / 100.0);
}

// Each entry pairs a script name with its handler and its argument count; each template instance
// serves one of the down, pressed or released variants, or one axis.
const RFunctionEntry kInputFunctions[] = {
    {"keyboard_check", F_KeyboardCheck<INPUT_DOWN>, 1},
    {"keyboard_check_pressed", F_KeyboardCheck<INPUT_PRESSED>, 1},
    {"keyboard_check_released", F_KeyboardCheck<INPUT_RELEASED>, 1},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1},
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
    {"keyboard_key_press", F_KeyboardKeyPress, 1},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1},
    {"keyboard_set_map", F_KeyboardSetMap, 2},
    {"keyboard_get_map", F_KeyboardGetMap, 1},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0},
    {"keyboard_clear", F_KeyboardClear, 1},
    {"mouse_check_button", F_MouseCheckButton<INPUT_DOWN>, 1},
    {"mouse_check_button_pressed", F_MouseCheckButton<INPUT_PRESSED>, 1},
    {"mouse_check_button_released", F_MouseCheckButton<INPUT_RELEASED>, 1},
    {"mouse_wheel_up", F_MouseWheelUp, 0},
    {"mouse_wheel_down", F_MouseWheelDown, 0},
    {"mouse_clear", F_MouseClear, 1},
    {"io_clear", F_IoClear, 0},
    {"io_handle", F_IoHandle, 0},
    {"keyboard_wait", F_KeyboardWait, 0},
    {"mouse_wait", F_MouseWait, 0},
    {"joystick_exists", F_JoystickExists, 1},
    {"joystick_name", F_JoystickName, 1},
    {"joystick_axes", F_JoystickAxes, 1},
    {"joystick_buttons", F_JoystickButtons, 1},
    {"joystick_has_pov", F_JoystickHasPov, 1},
    {"joystick_direction", F_JoystickDirection, 1},
    {"joystick_check_button", F_JoystickCheckButton, 2},
    {"joystick_xpos", F_JoystickPos<0>, 1},
    {"joystick_ypos", F_JoystickPos<1>, 1},
    {"joystick_zpos", F_JoystickPos<2>, 1},
    {"joystick_rpos", F_JoystickPos<3>, 1},
    {"joystick_upos", F_JoystickPos<4>, 1},
    {"joystick_vpos", F_JoystickPos<5>, 1},
    {"joystick_pov", F_JoystickPov, 1},
};

// ---- Variables --------------------------------------------------------------------------

template <bool X>
bool GetMouse(CInstance*, int32_t, RValue& r)
{
    // MouseInRoom fills both coordinates, and X picks which one is returned.
    double x = 0, y = 0;
    MouseInRoom(x, y);
    r.SetReal(X ? x : y);
    return true;
}

template <int32_t RInputState::*Field>
bool GetField(CInstance*, int32_t, RValue& r)
{
    // Field is a pointer to a member, so one template reads any int32_t field of g_Input.
    r.SetReal(g_Input.*Field);
    return true;
}

// Writes outside the field's range are ignored (so a button cannot be set to 0).
template <int32_t RInputState::*Field, int32_t Low, int32_t High>
bool SetField(CInstance*, int32_t, const RValue& v)
{
    // The value is converted first, then bounds-checked: with bounds 1..3, assigning 5 or 0 keeps
    // the old value.
    const int32_t n = ValueToInt(v);
    if (n >= Low && n <= High) g_Input.*Field = n;
    return true;
}

bool GetLastChar(CInstance*, int32_t, RValue& r)
{
    // Only the low byte is read back, and a stored 0 reads as the empty string.
    const char c = char(g_Input.keyboard_lastchar);
    r.SetString(RString(c == 0 ? std::string() : std::string(1, c)));
    return true;
}

// A text gives its first character (an empty one nothing); a number its low byte.
bool SetLastChar(CInstance*, int32_t, const RValue& v)
{
    if (v.IsString()) {
        if (!v.str.empty()) g_Input.keyboard_lastchar = uint8_t(v.str.data()[0]);
    } else {
        g_Input.keyboard_lastchar = uint8_t(ValueToInt(v) & 0xFF);
    }
    return true;
}

bool GetString(CInstance*, int32_t, RValue& r)
{
    r.SetString(RString(g_Input.keyboard_string));
    return true;
}

bool SetString(CInstance*, int32_t, const RValue& v)
{
    // Assigning anything but a string empties the text rather than converting the value.
    g_Input.keyboard_string = v.IsString() ? std::string(v.str.view()) : std::string();
    return true;
}

}  // namespace

void RegisterInputFunctions()
{
    RegisterFamily(kInputFunctions);
    using S = RInputState;
    // The mouse position variables get no setter, so they can only be read.
    RegisterBuiltinVariable("mouse_x", GetMouse<true>, nullptr, false);
    RegisterBuiltinVariable("mouse_y", GetMouse<false>, nullptr, false);
    // Button variables take 1..3 and key variables 0..255; SetField drops other writes.
    RegisterBuiltinVariable("mouse_button", GetField<&S::mouse_button>, SetField<&S::mouse_button, 1, 3>,
                            true);
    RegisterBuiltinVariable("mouse_lastbutton", GetField<&S::mouse_lastbutton>,
                            SetField<&S::mouse_lastbutton, 1, 3>, true);
    RegisterBuiltinVariable("keyboard_key", GetField<&S::keyboard_key>, SetField<&S::keyboard_key, 0, 255>,
                            true);
    RegisterBuiltinVariable("keyboard_lastkey", GetField<&S::keyboard_lastkey>,
                            SetField<&S::keyboard_lastkey, 0, 255>, true);
    RegisterBuiltinVariable("keyboard_lastchar", GetLastChar, SetLastChar, true);
    RegisterBuiltinVariable("keyboard_string", GetString, SetString, true);
}

void SetLiveInput(bool live)
{
    // Every keyboard_wait and mouse_wait reads this through InputMayArrive.
    g_liveInput = live;
}
