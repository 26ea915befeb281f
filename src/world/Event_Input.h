#pragma once

class CInstance;

// The input steps of the main loop: keyboard, key press and key release
// events, joystick events, mouse events (local, global, enter and leave,
// wheel), the function keys the runner handles itself, clearing input while
// the window is inactive and after each step.

void KeyboardEvents();
void JoystickEvents();
void MouseEvents();
// Esc ends the game when the game allows it; F4 switches full screen through
// the display when one is installed (SetFullscreenToggle).
void FunctionKeys();

// Whether the mouse is over the instance for local mouse events and enter and
// leave. Until a precise test is installed the instance's bounding box is
// the test (a point at right + 1 or bottom + 1 is outside).
using TPointTest = bool (*)(CInstance* instance, double x, double y);
void SetMousePointTest(TPointTest test);
bool InstanceContainsPoint(CInstance* instance, double x, double y);

// What F4 does; none: F4 is an ordinary key.
void SetFullscreenToggle(void (*toggle)());

// Installs the input steps as loop hooks, the close-button event, the step
// counter for recordings, and message processing.
void InstallInputEvents();
