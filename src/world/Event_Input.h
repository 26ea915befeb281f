#pragma once

// The input steps of the main loop: keyboard, key press and key release
// events, joystick events, mouse events (local, global, enter and leave,
// wheel), the function keys the runner handles itself, clearing input while
// the window is inactive and after each step. The mouse is over an instance
// when the precise point test of collisions says so.

void KeyboardEvents();
void JoystickEvents();
void MouseEvents();
// Esc ends the game when the game allows it; F4 switches full screen through
// the display when one is installed (SetFullscreenToggle).
void FunctionKeys();

// What F4 does; none: F4 is an ordinary key.
void SetFullscreenToggle(void (*toggle)());

// Installs the input steps as loop hooks, the close-button event, the step
// counter for recordings, and message processing.
void InstallInputEvents();
