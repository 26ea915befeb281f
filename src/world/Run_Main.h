#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CInstance;
struct RValue;

// The main loop's own state beside the shared run state (script/Run_State.h).
struct RLoopState {
    int32_t fps = 0;             // steps completed in the last whole second
    bool automatic_draw = true;  // each step draws and presents a frame
    int32_t cursor_counter = 0;  // frame of the cursor sprite
    int32_t transition_kind = 0;
    // The steps a transition takes, at least 1.
    int32_t transition_steps = 80;
    int64_t steps_taken = 0;  // since the loop was first entered
    int64_t max_steps = -1;   // --steps: the game ends after this many; -1 no limit
    std::vector<std::string> library_init_code;
};
extern RLoopState g_LoopState;

// What the loop calls for optional subsystems that are not part of this
// build yet (the debug window, extension packages). The loop calls the
// world's own stages, input, collisions, particles, sound and drawing
// directly. An empty hook does nothing at its place in the step; the step
// order stays the same whichever exist. When one is built, the wiring
// (runner/Runner_Wiring.cpp) installs it.
struct RLoopHooks {
    void (*update_debug)() = nullptr;
    bool (*init_extensions)() = nullptr;  // false: game start stops before the first room
    bool (*final_extensions)() = nullptr;
};
extern RLoopHooks g_LoopHooks;

// Starts (when not running) or resumes the game and runs the loop; does game
// end when the loop returns with the game no longer running.
void RunGame();
// One step while the loop is paused (the debug window): messages, the step,
// the frame, the room change and messages again. A step that ends the game
// (or the --steps limit reached) does game end.
void SingleStep();
// Event lists, globals, score, random seed, library code, extensions, first room.
bool GameStart();
// Leaves the room with game end and frees every room state.
void GameEnd();
// One step of the game world in the fixed order.
void TakeStep();
// Carries out the pending room change request; false when the game is to end.
bool CarryOutRoomChange();

// Resource names become constants while compiling: objects, sprites,
// backgrounds, paths, fonts, time lines, scripts and rooms in that order, then
// the trigger constants. False for a name that is none of them.
bool LookupResourceName(std::string_view name, RValue& out);
