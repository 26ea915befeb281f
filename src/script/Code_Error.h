#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Errors of running code and of built-in functions: framed with the place in
// the game where they happened (object event or time line moment), then shown,
// logged and recorded by ReportError. Not fatal errors let the game go on.
void ShowError(const std::string& message, bool fatal);

// Shows, logs and records an error text as it stands (compile errors at start,
// trigger errors, fatal errors of preparation).
void ReportError(const std::string& text, bool fatal);

enum : int32_t { EVENT_TYPE_TIME_LINE = 100000 };

// Where running code is, set by the action walker and event dispatch; also
// what event_object, event_type, event_number and event_action read. Outside
// any event (`in_event` false) ShowError passes the message on unframed.
struct RErrorContext {
    bool in_event = false;
    int32_t object = -1;       // object index, or time line index for a moment
    int32_t event_type = 0;    // EVENT_TYPE_TIME_LINE marks a time line moment
    int32_t event_number = 0;  // or the moment's time step
    int32_t action = 0;        // index of the current action, from 0
};
extern RErrorContext g_ErrorContext;

// What the world knows and error reporting needs for the framed text. A
// missing hook names the thing "<undefined>".
struct RErrorNameHooks {
    std::string (*event_name)(int32_t type, int32_t number) = nullptr;
    std::string (*object_name)(int32_t object) = nullptr;
    std::string (*time_line_name)(int32_t time_line) = nullptr;
};
void SetErrorNameHooks(const RErrorNameHooks& hooks);
bool ErrorNameHooksInstalled();  // all three

// The error window: shows `text` (Ignore offered only when `allow_ignore`) and
// returns true when the player chose anything but Ignore. Until a window
// exists the text goes to standard error and counts as answered with Ignore.
using TErrorWindow = bool (*)(const std::string& text, bool allow_ignore);
void SetErrorWindow(TErrorWindow window);  // nullptr: back to standard error
// Clears the keyboard and mouse state after an error was shown, so keys used
// in the window do not reach the game. Set by input handling.
void SetErrorInputReset(void (*reset)());
bool ErrorInputResetInstalled();
// Where the code of the current action was written ("FILE:LINE"), for a game played
// from its project; `text` is the message, whose line number the hook may use.
// Framed errors then end with a line "at FILE:LINE". nullptr: no such line.
using TErrorSourceHook = std::string (*)(const RErrorContext& context, const std::string& text);
void SetErrorSourceHook(TErrorSourceHook hook);
// `--log`: every reported error also goes to standard output, a line per line.
void SetErrorsToStandardOutput(bool on);
// True under `--log`: an error window that would also print the text leaves it out,
// so each error shows once on the terminal.
bool ErrorsGoToStandardOutput();

// error_last, error_occurred and the rest of the run's error bookkeeping.
struct RErrorState {
    std::string last;
    bool occurred = false;
    bool log_pending_truncate = true;  // the first logged error of a run truncates the log
    bool aborting = false;
    int64_t reported = 0;  // errors reported in this run, whatever the game does to error_occurred
};
extern RErrorState g_ErrorState;

// A new run: the log will be truncated again and the abort mark is cleared.
void ResetErrorState();

// Where a compile error happened; CompilationErrorText builds
// "COMPILATION ERROR in " + the place + CR + the compiler's error text.
enum class ECompileSite {
    Script,            // detail: the script's name
    CodeAction,        // no detail
    ActionArgument,    // detail: the argument's index
    TriggerCondition,  // detail: the trigger's name
    LibraryInit,       // no detail
    ExecutedString,    // no detail
    ExecutedFile,      // no detail
};
std::string CompilationErrorText(ECompileSite site, std::string_view detail, std::string_view error);
