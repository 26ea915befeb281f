#pragma once

#include <cstdint>

// The input steps of the main loop: keyboard, key press and key release
// events, joystick events, mouse events (local, global, enter and leave,
// wheel), the function keys the runner handles itself, clearing input while
// the window is inactive and after each step. The mouse is over an instance
// when the precise point test of collisions says so.

void KeyboardEvents();
void JoystickEvents();
void MouseEvents();
// The last key pressed, when the game's settings allow it: F1 shows the game
// information, Esc ends the game, F4 switches full screen, F5 saves and F6
// loads the game, F9 saves a screenshot. A key whose action is not installed
// is an ordinary key.
void FunctionKeys();

// The actions of the function keys other than Esc, installed by the runner
// from the subsystems that carry them out.
struct RFunctionKeyActions {
    void (*show_information)() = nullptr;   // F1; input is cleared after it
    void (*toggle_fullscreen)() = nullptr;  // F4
    void (*save_game)() = nullptr;          // F5
    void (*load_game)() = nullptr;          // F6
    void (*save_screenshot)() = nullptr;    // F9
};
void SetFunctionKeyActions(const RFunctionKeyActions& actions);
bool FunctionKeyActionsInstalled();  // all but F1, which has no window yet

// Forgets where the mouse was, so that the first step raises no enter or leave.
void ResetInputEvents();

// The main loop's other input stages.
// A game set to freeze while its window is in the background takes no steps then.
bool FrozenInBackground();
// Input is cleared while the window is not active.
void ClearWhenInactive();

// What the input layer calls back (installed by the wiring): the close-button
// event, and the steps taken for recordings.
void CloseButtonEvent();
int64_t StepsTaken();
