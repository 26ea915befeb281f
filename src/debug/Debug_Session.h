#pragma once

#include <string>

// A game played in debug mode: the debug window (unless head-less) and an
// optional command script drive the operations of Debug_Main.

struct RDebugSessionOptions {
    bool window = true;       // open the debug window (not under --headless)
    std::string script_path;  // --debug-script: commands read from this file
};

// Reads the script (before anything of the game is loaded); false with `error`.
bool DebugSessionPrepare(const RDebugSessionOptions& options, std::string& error);
// Debug mode on; opens the window. A window that cannot be made is reported
// on standard error and the game runs without it.
void DebugSessionStart();
// At every message-processing point: the window's frame and the script's commands.
void DebugSessionProcessMessages();
// Runs the game; while it is paused keeps the window alive and carries out
// run, step, restart and stop, until the game has ended.
void DebugSessionRun();
// Closes the window, forgets the script, debug mode off.
void DebugSessionEnd();
