#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The debug window's state and operations, without any user interface: the
// window (Debug_Window) and the command script (Debug_Script) both drive
// these. Outside debug mode every operation does nothing.

struct RWatch {
    std::string expression;
    std::string value;  // the text shown after the last update
};

// A text window: replaced at each update while visible, or appended to (messages).
struct RInfoWindow {
    std::string caption;
    bool made = false;
    bool visible = false;
    std::string text;  // lines end in CR LF
};

// A local window follows the first instance with this id or of this object.
struct RLocalWindow {
    RInfoWindow window;
    int32_t id = -1;
    std::string object_name;
};

enum : int32_t { DEBUG_LOCAL_WINDOW_LIMIT = 100 };

struct RDebugState {
    bool active = false;  // debug mode: the window exists
    std::vector<RWatch> watches;
    std::string last_code;  // offered again by Execute Code
    RInfoWindow globals, instances, messages;
    std::vector<RLocalWindow> locals;  // the count only grows
    // The status bar's three panels.
    std::string status_fps, status_instances, status_mouse;
    // Run control the session loop carries out while the game is paused.
    bool resume_requested = false;
    int64_t steps_requested = 0;
    bool stop_requested = false;
};

RDebugState& DebugState();
// Debug mode on (a fresh state) or off (everything cleared).
void DebugActivate(bool on);
bool DebugActive();

// The conditions of the five run actions.
bool DebugCanRun();    // running and paused
bool DebugCanPause();  // running and not paused
bool DebugCanStep();   // running and paused
bool DebugCanStop();   // running
bool DebugCanRestart();

// Run control. Pause takes effect after the current step; the requests made
// while paused are carried out by the session loop (DebugCarryOutRequests).
void DebugRun();
void DebugPause();
void DebugStep(int64_t count = 1);
void DebugStop();
void DebugRestart();
// What the session loop does with the requests: at most one step or one
// resumption at a time. False when there was nothing to do.
bool DebugCarryOutRequests();
bool DebugRequestPending();

// Watches, by position from 0; the position after the last one is the empty row.
void DebugAddWatch(const std::string& expression);  // an empty text adds nothing
void DebugChangeWatch(size_t index, const std::string& expression);
void DebugDeleteWatch(size_t index);
void DebugClearWatches();
// Each line of the file (empty ones too) becomes a watch; false when it cannot be read.
bool DebugLoadWatches(const std::string& path);
bool DebugSaveWatches(const std::string& path);
// The value text of one expression, as the watch grid shows it.
std::string DebugEvaluateWatch(const std::string& expression);

// Runs a piece of code with a scratch instance; false when it does not
// compile (the window then says "COMPILE ERROR"). Failures while it runs are ignored.
bool DebugExecuteCode(const std::string& code);
// The room's speed becomes the whole number in `text`; false (unchanged) otherwise.
bool DebugSetSpeed(std::string_view text);

// The current room's speed, offered by Set Speed.
int32_t DebugRoomSpeed();
// An information window's text into a text file, a line per line.
bool DebugSaveText(const std::string& path, const std::string& text);

void DebugShowGlobals();
void DebugShowInstances();
void DebugShowMessages();
// Opens (or reuses a hidden) local window for an instance id or object name;
// the window's position, or -1 when all 100 are open.
int32_t DebugShowLocal(const std::string& text);

// show_debug_message: the message and an empty line go to the messages window.
void DebugAddMessage(std::string_view text);

// After every step and after the watch and show operations: the status bar,
// the watches and the visible windows' texts.
void DebugUpdate();
// The status bar's mouse panel alone (the window refreshes it every 50 ms).
void DebugUpdateMouse();
