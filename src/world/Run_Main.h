#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CInstance;

// The main loop's own state beside the shared run state (script/Run_State.h).
struct RLoopState {
    int32_t fps = 0;             // steps completed in the last whole second
    bool automatic_draw = true;  // each step draws and presents a frame
    int32_t cursor_counter = 0;  // frame of the cursor sprite
    int32_t transition_kind = 0;
    int64_t steps_taken = 0;  // since the loop was first entered
    int64_t max_steps = -1;   // --steps: the game ends after this many; -1 no limit
    std::vector<std::string> library_init_code;
};
extern RLoopState g_LoopState;

// What the loop calls for subsystems that live above or beside the world, or
// are not part of this build yet. An empty hook does nothing at its place in
// the step; the step order stays the same whichever exist.
struct RLoopHooks {
    bool (*skip_step)() = nullptr;              // game information or splash showing, frozen window
    void (*function_keys)() = nullptr;          // F1, Esc, F4, F5/F6, F9
    void (*window_inactive_input)() = nullptr;  // clears input when the window is not active
    void (*keyboard_events)() = nullptr;
    void (*joystick_events)() = nullptr;
    void (*mouse_events)() = nullptr;
    void (*update_path)(CInstance* instance) = nullptr;  // performs the end of path event itself
    void (*collision_events)() = nullptr;
    void (*update_particles)() = nullptr;
    void (*begin_transition)() = nullptr;  // before a room change leaves the room
    void (*draw_frame)() = nullptr;        // room drawing, after the views have followed
    void (*present_frame)() = nullptr;     // shows the drawn frame, begins the next
    void (*update_debug)() = nullptr;
    void (*input_step_end)() = nullptr;
    void (*process_messages)() = nullptr;
    bool (*init_extensions)() = nullptr;  // false: game start stops before the first room
    bool (*final_extensions)() = nullptr;
    void (*clear_input)() = nullptr;  // on entering a room and before loading a game
};
extern RLoopHooks g_LoopHooks;

// Starts (when not running) or resumes the game and runs the loop; does game
// end when the loop returns with the game no longer running.
void RunGame();
// Event lists, globals, score, random seed, library code, extensions, first room.
bool GameStart();
// Leaves the room with game end and frees every room state.
void GameEnd();
// One step of the game world in the fixed order.
void TakeStep();
// Carries out the pending room change request; false when the game is to end.
bool CarryOutRoomChange();

// Resource names become constants while compiling: objects, time lines,
// scripts and rooms in that order, then the trigger constants. Also names the
// time lines in error messages.
void InstallResourceNames();
