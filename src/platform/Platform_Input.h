#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Keyboard, mouse and joystick facts as the engine expects them: keys as the
// virtual-key codes games were written against, typed text as bytes of the
// game's 8-bit code page, joysticks as 16-bit axis positions and a button mask.

// Virtual-key codes the input layer uses by name.
enum : int32_t {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_CLEAR = 12,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_ESCAPE = 27,
    VK_F1 = 112,
    VK_F4 = 115,
    VK_F5 = 116,
    VK_F6 = 117,
    VK_F9 = 120,
    VK_NUMLOCK = 144,
    VK_LSHIFT = 160,
    VK_RSHIFT = 161,
    VK_LCONTROL = 162,
    VK_RCONTROL = 163,
    VK_LMENU = 164,
    VK_RMENU = 165,
};

// The virtual-key code of a key given by its SDL scancode and key code, as a
// window's key message names it. Letters follow the keyboard layout (the key
// code), every other key its place on the keyboard (the scancode): both shift keys are VK_SHIFT, both control
// keys VK_CONTROL, both alt keys VK_MENU. The keypad digits and point give VK_NUMPAD0..9 and VK_DECIMAL with
// Num Lock on and the navigation keys with it off. 0 for a key that has no code.
int32_t VirtualKeyOf(int32_t scancode, int32_t keycode, bool numlock);

// The left- or right-hand code of a modifier key (VK_LSHIFT .. VK_RMENU), 0
// for every other key. The physical key state keeps both codes.
int32_t SidedVirtualKey(int32_t scancode);

// The character a key gives by itself in a window's character messages when
// it types no text: backspace 8, tab 9, enter 13, escape 27; 0 otherwise.
uint8_t ControlCharOfKey(int32_t virtual_key);

// The character a key types by itself on a plain keyboard: letters (capital
// with shift), digits, space, the keypad's digits and operators, and the
// control characters above; 0 for a key that types nothing so. What key
// presses a program synthesises type, as the system's own would.
uint8_t CharOfKey(int32_t virtual_key, bool shift);

// UTF-8 text in the game's 8-bit code page (Windows-1252); a character the
// page does not have becomes '?', as the system's own conversion does.
std::string TextToCodePage(std::string_view utf8);

// Num Lock as the keyboard shows it now (false when the video system is not
// running and nothing can be asked).
bool SystemNumLock();

// ---- Joysticks ------------------------------------------------------------------------------

enum : int32_t { JOYSTICK_AXES = 6, JOYSTICK_CENTRED = 65535 };

// One joystick as the game reads it.
struct RJoystickState {
    bool exists = false;
    std::string name;     // product name, at most 32 characters
    int32_t axes = 0;     // number of axes
    int32_t buttons = 0;  // number of buttons
    bool has_pov = false;
    int32_t pos[JOYSTICK_AXES] = {32767, 32767, 32767, 32767, 32767, 32767};  // x y z r u v, 0..65535
    uint32_t button_mask = 0;                                                 // bit b: button b + 1 held
    int32_t pov = JOYSTICK_CENTRED;  // hundredths of a degree clockwise from up, or centred

    bool operator==(const RJoystickState&) const = default;
};

// Starts SDL's joystick part (once) and opens the first two joysticks; false
// when that part cannot start, and then no joystick exists. Joysticks plugged
// in later are opened when they are first read.
bool StartJoysticks();
void StopJoysticks();
// The state of joystick 0 or 1 now; a missing one reads as not existing.
RJoystickState ReadJoystick(int32_t index);
