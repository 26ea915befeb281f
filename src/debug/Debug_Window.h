#pragma once

#include <string>

// The debug window beside the game window: menus and tool bar for every
// operation, the watch grid, the status bar and the information windows,
// drawn with immediate-mode widgets in a window of its own.

// Opens the window; false with `error` when it cannot be made.
bool DebugWindowOpen(std::string& error);
void DebugWindowClose();
// The window exists and is shown (closing it while the game runs only hides it).
bool DebugWindowShown();
// One frame: takes the user's commands and draws. While paused, the caller
// repeats this so that the window stays responsive.
void DebugWindowFrame();
// Waits a moment of real time (a paused game does not spin).
void DebugWindowIdle();
