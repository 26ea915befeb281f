#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform_Input.h"

enum : int32_t { INPUT_KEYS = 256, MOUSE_BUTTONS = 3 };

// The keyboard, mouse and joystick state the game sees. Key codes are
// virtual-key codes after the key map; buttons 1 left, 2 right, 3 middle
// (index 0 of the button arrays is unused).
struct RInputState {
    bool key_down[INPUT_KEYS] = {};
    bool key_pressed[INPUT_KEYS] = {};   // went down since the last step
    bool key_released[INPUT_KEYS] = {};  // went up since the last step
    int32_t key_map[INPUT_KEYS] = {};
    int32_t keyboard_key = 0;
    int32_t keyboard_lastkey = 0;
    uint8_t keyboard_lastchar = 0;
    std::string keyboard_string;

    bool mouse_down[MOUSE_BUTTONS + 1] = {};
    bool mouse_pressed[MOUSE_BUTTONS + 1] = {};
    bool mouse_released[MOUSE_BUTTONS + 1] = {};
    int32_t mouse_button = 0;
    int32_t mouse_lastbutton = 0;
    bool wheel_up = false, wheel_down = false;

    // What the devices report beside the game's view of them: the physical
    // keys without the key map (left and right modifiers apart), Num Lock,
    // the cursor in the window's client area, whether the window is active,
    // and the joysticks as last read.
    bool physical[INPUT_KEYS] = {};
    bool numlock = false;
    int32_t window_mouse_x = 0, window_mouse_y = 0;
    bool window_active = true;
    RJoystickState joysticks[2];
};
extern RInputState g_Input;

// One thing a device reported, already in the engine's terms. This is what
// the pump applies, what a recording stores and what a replay feeds back.
struct RInputMessage {
    enum EKind { KeyDown, KeyUp, Char, MouseMove, MouseDown, MouseUp, Wheel, Focus, Close, Joystick };
    EKind kind = KeyDown;
    int32_t a = 0;  // KeyDown/KeyUp: virtual key; Char: the byte; MouseMove: x; MouseDown/Up: button;
                    // Wheel: 1 up, -1 down; Focus: 1 gained, 0 lost; Joystick: index 0 or 1
    int32_t b = 0;  // KeyDown/KeyUp: the left/right code of a modifier, else 0; MouseMove: y
    RJoystickState joystick;  // Joystick only

    bool operator==(const RInputMessage&) const = default;
};

// ---- Transitions ----------------------------------------------------------------------------

// Applies one message to the state as the game window's handlers would.
void ApplyInputMessage(const RInputMessage& message);

// While the game information or a splash shows, window input does not reach
// the game; the close request and Escape go to those windows instead. Until
// they exist nothing blocks.
struct RInputBlockers {
    bool (*info_showing)() = nullptr;
    void (*close_info)() = nullptr;
    bool (*splash_showing)() = nullptr;
    void (*splash_key)(int32_t key) = nullptr;  // key-up while the splash shows
    void (*stop_splash)() = nullptr;
};
void SetInputBlockers(const RInputBlockers& blockers);
bool InputBlockersInstalled();

// What the close request does when the close button is not Escape: the world
// performs the close-button event of every instance.
void SetCloseButtonHandler(void (*handler)());
bool CloseButtonHandlerInstalled();

// Clears the pressed and released states of keys and buttons and the wheel
// flags; after every step.
void InputStepEnd();
// Empties the typed text, zeroes the key and button fields and clears every
// state array and both wheel flags.
void IoClear();
// The identity key map.
void ResetKeyMap();

// Script-facing reads with the rules for the special codes: vk_nokey (0) and
// vk_anykey (1) for keys, mb_none (0) and mb_any (-1) for buttons; other
// codes outside the arrays are 0.
enum EInputArray { INPUT_DOWN, INPUT_PRESSED, INPUT_RELEASED };
bool CheckKey(EInputArray which, int32_t key);
bool CheckButton(EInputArray which, int32_t button);

// The cursor in the room: the window position mapped through the views. The
// display installs the mapping; until then the window is the room.
using TWindowToRoom = void (*)(double wx, double wy, double& x, double& y);
void SetWindowToRoom(TWindowToRoom map);
bool WindowToRoomInstalled();
void MouseInRoom(double& x, double& y);
