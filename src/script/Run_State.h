#pragma once

#include <cstdint>

// Room change requests: the main loop carries them out between steps.
enum : int32_t {
    ROOM_CHANGE_NONE = -1,
    ROOM_CHANGE_END = -100,
    ROOM_CHANGE_RESTART = -200,
    ROOM_CHANGE_LOAD = -300,
    ROOM_CHANGE_ABORT = -400,  // end after a fatal error
    // 0 and above: go to that room
};

// The state of the running game that every subsystem may ask about. It lives
// here, below the world, because error reporting has to stop the game; the
// main loop owns it and adds what it needs.
struct RRunState {
    bool running = false;
    bool paused = false;
    int32_t room_change = ROOM_CHANGE_NONE;
};

extern RRunState g_RunState;
