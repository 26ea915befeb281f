/*
 * Turns each step's input state into keyboard, joystick, mouse and function-key events and
 * dispatches them. Each key raises its own event plus an any-key or no-key event. Mouse button
 * events go to listed instances under the cursor and also globally. Enter and leave compare the
 * cursor with its place at the previous step, kept in file state that ResetInputEvents forgets.
 * Function keys run the actions installed through SetFunctionKeyActions.
 */
#include "world/Event_Input.h"

#include "common/Game_Settings.h"
#include "io/Input_Pump.h"
#include "io/Input_State.h"
#include "resources/Collision_Main.h"
#include "script/Code_Instance.h"
#include "script/Run_State.h"
#include "world/Event_Main.h"
#include "world/Run_Main.h"

namespace {

// Codes below 8 raise no per-key event; codes 0 and 1 carry the no-key and any-key events of each
// type.
enum : int32_t { FIRST_EVENT_KEY = 8 };

RFunctionKeyActions g_keyActions;

// The mouse in the room at the previous step, for enter and leave.
bool g_havePrevious = false;
double g_previousX = 0, g_previousY = 0;

// Key codes 8..255 whose state is set raise (type, code); then (type, 1) when
// any did, else (type, 0).
void KeyEvents(int32_t type, const bool* state, const bool* also)
{
    bool any = false;
    for (int32_t code = FIRST_EVENT_KEY; code < INPUT_KEYS; ++code) {
        // also lets a second state array count as set, so the keyboard event fires for keys held
        // or pressed this step.
        if (!state[code] && !(also && also[code])) continue;
        any = true;
        DispatchEvent(type, code);
    }
    DispatchEvent(type, any ? 1 : 0);
}

// The mouse is over an instance when the precise point test of collisions says so.
bool MouseOver(CInstance* inst, double x, double y)
{
    return PointCollides(*inst, x, y, true);
}

// A local mouse event reaches only the listed instances under the cursor.
void LocalMouseEvent(int32_t number, double x, double y)
{
    // The instance under the cursor is both self and other of its event.
    ForEachListedInstance(EV_MOUSE, number, [&](CInstance* inst) {
        if (MouseOver(inst, x, y)) PerformEvent(inst, inst, EV_MOUSE, number);
    });
}

void EnterAndLeave(double x, double y)
{
    // On the first step after a reset the previous point equals the current one, so neither enter
    // nor leave can fire then.
    const double px = g_havePrevious ? g_previousX : x, py = g_havePrevious ? g_previousY : y;
    ForEachListedInstance(EV_MOUSE, EV_MOUSE_ENTER, [&](CInstance* inst) {
        if (MouseOver(inst, x, y) && !MouseOver(inst, px, py))
            PerformEvent(inst, inst, EV_MOUSE, EV_MOUSE_ENTER);
    });
    ForEachListedInstance(EV_MOUSE, EV_MOUSE_LEAVE, [&](CInstance* inst) {
        if (MouseOver(inst, px, py) && !MouseOver(inst, x, y))
            PerformEvent(inst, inst, EV_MOUSE, EV_MOUSE_LEAVE);
    });
}

void EndTheGame()
{
    g_RunState.room_change = ROOM_CHANGE_END;
}

}  // namespace

// A game set to freeze while its window is in the background takes no steps
// then. (The game information and splash windows, which also hold the game,
// do not exist in this build.)
bool FrozenInBackground()
{
    return g_Settings.freeze_inactive && !g_Input.window_active;
}

void ClearWhenInactive()
{
    // Input state is cleared on every call while the window is inactive.
    if (!g_Input.window_active) IoClear();
}

int64_t StepsTaken()
{
    return g_LoopState.steps_taken;
}

void CloseButtonEvent()
{
    PerformForAll(EV_OTHER, EV_CLOSE_BUTTON);
}

void KeyboardEvents()
{
    KeyEvents(EV_KEYBOARD, g_Input.key_down, g_Input.key_pressed);
    KeyEvents(EV_KEYPRESS, g_Input.key_pressed, nullptr);
    KeyEvents(EV_KEYRELEASE, g_Input.key_released, nullptr);
}

void JoystickEvents()
{
    const int32_t first[2] = {EV_JOYSTICK1_LEFT, EV_JOYSTICK2_LEFT};
    const int32_t buttons[2] = {EV_JOYSTICK1_BUTTON1, EV_JOYSTICK2_BUTTON1};
    for (int32_t j = 0; j < 2; ++j) {
        const RJoystickState& s = g_Input.joysticks[j];
        if (!s.exists) continue;
        // Axis values below 20000 or above 44000 count as pushed; they raise first[j] + 0..3 in
        // the order low x, high x, low y, high y, under the mouse event type.
        const bool directions[4] = {s.pos[0]<20000, s.pos[0]> 44000, s.pos[1]<20000, s.pos[1]> 44000};
        for (int32_t d = 0; d < 4; ++d)
            if (directions[d]) DispatchEvent(EV_MOUSE, first[j] + d);
        // Mask bits 0..7 map to the eight button events counted from buttons[j].
        for (int32_t b = 0; b < 8; ++b)
            if (s.button_mask >> b & 1u) DispatchEvent(EV_MOUSE, buttons[j] + b);
    }
}

void MouseEvents()
{
    double x = 0, y = 0;
    MouseInRoom(x, y);
    bool anyDown = false;
    // Buttons are numbered from 1, so button b gives the left-button event plus b - 1.
    for (int32_t b = 1; b <= MOUSE_BUTTONS; ++b) {
        anyDown = anyDown || g_Input.mouse_down[b];
        // The held-button event also fires for a press seen only in mouse_pressed.
        if (!g_Input.mouse_down[b] && !g_Input.mouse_pressed[b]) continue;
        LocalMouseEvent(EV_LEFT_BUTTON + b - 1, x, y);
        DispatchEvent(EV_MOUSE, EV_GLOBAL_LEFT_BUTTON + b - 1);
    }
    // The no-button event fires only when no button is held, even on a step where one was
    // released.
    if (!anyDown) LocalMouseEvent(EV_NO_BUTTON, x, y);
    for (int32_t b = 1; b <= MOUSE_BUTTONS; ++b) {
        if (!g_Input.mouse_pressed[b]) continue;
        LocalMouseEvent(EV_LEFT_PRESS + b - 1, x, y);
        // Each press raises the generic global press and then the button's own global press;
        // releases work the same way.
        DispatchEvent(EV_MOUSE, EV_GLOBAL_PRESS);
        DispatchEvent(EV_MOUSE, EV_GLOBAL_LEFT_PRESS + b - 1);
    }
    for (int32_t b = 1; b <= MOUSE_BUTTONS; ++b) {
        if (!g_Input.mouse_released[b]) continue;
        LocalMouseEvent(EV_LEFT_RELEASE + b - 1, x, y);
        DispatchEvent(EV_MOUSE, EV_GLOBAL_RELEASE);
        DispatchEvent(EV_MOUSE, EV_GLOBAL_LEFT_RELEASE + b - 1);
    }
    // Must run before the previous point is overwritten, since enter and leave compare against it.
    EnterAndLeave(x, y);
    g_havePrevious = true;
    g_previousX = x;
    g_previousY = y;
    if (g_Input.wheel_up) DispatchEvent(EV_MOUSE, EV_MOUSE_WHEEL_UP);
    if (g_Input.wheel_down) DispatchEvent(EV_MOUSE, EV_MOUSE_WHEEL_DOWN);
}

void FunctionKeys()
{
    struct RKey {
        int32_t key;
        bool allowed;
        void (*action)();
    };
    const RKey keys[] = {
        {VK_F1, g_Settings.key_f1, g_keyActions.show_information},
        {VK_ESCAPE, g_Settings.key_escape, EndTheGame},
        {VK_F4, g_Settings.key_f4, g_keyActions.toggle_fullscreen},
        {VK_F5, g_Settings.key_f5_f6, g_keyActions.save_game},
        {VK_F6, g_Settings.key_f5_f6, g_keyActions.load_game},
        {VK_F9, g_Settings.key_f9, g_keyActions.save_screenshot},
    };
    for (const RKey& k : keys) {
        // Only keyboard_lastkey is checked, so at most one function key acts per call, and only
        // when its setting allows it and an action is installed.
        if (g_Input.keyboard_lastkey != k.key || !k.allowed || !k.action) continue;
        k.action();
        // After the information is shown, input is cleared.
        if (k.key == VK_F1) IoClear();
        g_Input.keyboard_lastkey = 0;
        return;
    }
}

void SetFunctionKeyActions(const RFunctionKeyActions& actions)
{
    g_keyActions = actions;
}

bool FunctionKeyActionsInstalled()
{
    // show_information is not required; without it F1 is skipped by the null check in
    // FunctionKeys.
    return g_keyActions.toggle_fullscreen && g_keyActions.save_game && g_keyActions.load_game &&
           g_keyActions.save_screenshot;
}

void ResetInputEvents()
{
    // The next mouse step then treats its own point as the previous one.
    g_havePrevious = false;
}
