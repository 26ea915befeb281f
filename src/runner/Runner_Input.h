#pragma once

#include <string>

struct RRunOptions;

// Input for one run: --record and --replay, and attaching the keyboard,
// mouse and joysticks to the game window.

// Before anything loads: reads the replay (whose seed becomes the run's) or
// opens the recording (fixing a seed from the clock when none was given, so
// the recorded run can be repeated). False with a one-line message.
bool StartInputSession(RRunOptions& options, std::string& error);

// The prepare stage after the graphics: refuses a replay recorded with
// another game (showing the message), writes the recording's header, clears
// the input state and installs the input steps and message processing.
bool AttachGameInput();

// After the game: the recording's end line; the joysticks are closed.
void FinishGameInput();
