#pragma once

#include <functional>
#include <string>

#include "world/Event_Input.h"

struct RRunOptions;
struct RWindowEvent;

// Input for one run: --record and --replay, and attaching the keyboard,
// mouse and joysticks to the game window.

// Before anything loads: reads the replay (whose seed becomes the run's) or
// opens the recording (fixing a seed from the clock when none was given, so
// the recorded run can be repeated). False with a one-line message.
bool StartInputSession(RRunOptions& options, std::string& error);

// The prepare stage after the graphics: refuses a replay recorded with
// another game (showing the message), writes the recording's header and
// clears the input state.
bool AttachGameInput();

// After the game: the recording's end line; the joysticks are closed.
void FinishGameInput();

// What the input layer and the world's function keys call in the runner
// (installed by the wiring): the game window's events, its other events (a
// window uncovered shows the last frame again), window to room coordinates,
// and the F4, F5, F6 and F9 actions.
int PumpGameWindow(const std::function<void(const RWindowEvent&)>& handler);
void OtherWindowEvent(const RWindowEvent& event);
void WindowToRoom(double wx, double wy, double& x, double& y);
RFunctionKeyActions GameFunctionKeys();

// The loops' question (installed by the wiring): true when a step has hung
// in a loop for a second or more and the player asked the game to end
// (Escape, or the close button where it counts as Escape) while the game lets
// Escape end it. The game then ends as by Escape, after its step.
bool LongLoopMustStop();
