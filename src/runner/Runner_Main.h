#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runner/Game_Data.h"

class CStream;

// How this run was asked to play its game; filled once from the command line
// and read by every subsystem that honours an option.
struct RRunOptions {
    std::string game_path;                // the game file (for the game face: this program)
    std::vector<std::string> parameters;  // what the game sees: [0] the program, then its arguments
    bool game_face = false;               // the game data is in this program's own image
    bool headless = false;                // no display: offscreen video, silent audio, no windows
    int64_t steps = -1;                   // end after this many steps; -1 runs until the game ends
    bool fast = false;                    // virtual clock: never wait, each step one step period
    std::optional<uint32_t> seed;         // the random generator's seed instead of the clock
    bool log = false;                     // debug messages and error texts also on standard output
    bool secure = false;                  // secure mode: no saving into a named folder
    bool strict = false;                  // any error reported makes the exit status 1
    // --screenshot STEP:FILE: the frame shown after step STEP (from 1) is saved to FILE.
    std::vector<std::pair<int64_t, std::string>> screenshots;
    std::string record_path;         // --record: the input of this run is written there
    std::string replay_path;         // --replay: the input comes from there instead of the devices
    std::string answers_path;        // --answers: the answers of dialogs, one a line
    int64_t time_frames_after = -1;  // --time-frames W: time the frames after the first W
    std::string audio_out;           // --audio-out: the mix of the run is written there as WAV
    bool watch = false;              // --watch: play again whenever a file of the game changes
    void (*play)() = nullptr;        // plays the prepared game instead of the main loop (the REPL)
    bool debug = false;              // --debug: debug mode, whatever the game's settings say
    std::string debug_script;        // --debug-script: the debug window's commands from a file
};

extern RRunOptions g_RunOptions;

// After every frame presented (installed by the wiring): keeps the frames
// --screenshot asks for and times the frames for --time-frames.
void WatchFrame(int64_t frame);

// The game data of the running game, filled by the load.
CGameData& GameData();

// The whole life of one run: title, temporary folder, load, prepare, run,
// finish, and deleting the temporary folder. Returns the exit status: 0 when
// the game was loaded, prepared and run; 1 when start-up failed, a fatal error
// (or abort_on_error) ended the game, a screenshot asked for was not saved, or
// under --strict any error was reported.
int RunGame(const RRunOptions& options);

// The same for the game face: `image` is this program's own file, already read,
// with its game data at `marker`.
int RunOwnGame(const RRunOptions& options, CStream& image, int64_t marker);

// The prepare stages in their order, each reporting its progress first; false
// (after the stage's message) when one fails. Exposed for tests.
bool Prepare();

// Releases what a run holds, in order; the included files marked for removal
// are deleted last.
void Finish();

// The `run` command of the tool face: `orvana run [options] GAME [game args...]`.
int CommandRun(const std::vector<std::string>& args);

// The game face: when this program's own image carries game data, plays it
// with every argument handed to the game, sets `status` and returns true;
// false when there is no game data, so the tool face takes over.
bool PlayOwnGameData(int argc, char** argv, int& status);
