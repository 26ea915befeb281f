/*
 * Builds, shows, logs and records run-time and compile error texts. ShowError frames a message
 * with the current event or time line moment from g_ErrorContext, using the installed name hooks,
 * and passes it to ReportError. ReportError shows the text in the error window or on standard
 * error, and copies it to standard output under `--log`. It then resets input, appends to the log
 * file and updates g_ErrorState. A fatal error sets the abort mark and asks the run state for a
 * room change that aborts. The hooks and the window are installed from outside through the setters
 * and stay null until then.
 */
#include "script/Code_Error.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/Game_Settings.h"
#include "common/Support_Text.h"
#include "script/Run_State.h"

RErrorContext g_ErrorContext;
RErrorState g_ErrorState;
RRunState g_RunState;

namespace {

// Opened relative to the working directory on each error, so nothing stays open between errors.
const char* const kLogFileName = "game_errors.log";
const char* const kLineEnd = "\r\n";

RErrorNameHooks g_NameHooks;
TErrorWindow g_ErrorWindow = nullptr;
void (*g_InputReset)() = nullptr;
bool g_ErrorsToStdout = false;
TErrorSourceHook g_SourceHook = nullptr;

std::string NameOr(std::string (*hook)(int32_t), int32_t index)
{
    return hook ? hook(index) : std::string("<undefined>");
}

// Writes `text` to `out` one line per line, whatever line breaks it uses, as UTF-8.
void WriteLines(FILE* out, std::string_view game_text)
{
    const std::string utf8 = GameToUtf8(game_text);
    const std::string_view text = utf8;
    size_t start = 0;
    // Each CR, LF or CRLF ends one line, so "a\r\nb" prints "a" and "b". A trailing break prints a
    // final empty line, and empty text prints one empty line.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::fprintf(out, "%.*s\n", int(end - start), text.data() + start);
        if (end == text.size()) break;
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    std::fflush(out);
}

bool ShowInWindow(const std::string& text, bool allow_ignore)
{
    // With no window installed, the text goes to standard error unless `--log` already sends it to
    // standard output. It counts as answered with Ignore.
    if (g_ErrorWindow) return g_ErrorWindow(text, allow_ignore);
    if (!g_ErrorsToStdout) WriteLines(stderr, text);
    return false;
}

void AppendToLog(const std::string& text)
{
    // The first write of a run truncates the log; every later one appends to it.
    std::ofstream log(kLogFileName, std::ios::binary | (g_ErrorState.log_pending_truncate ? std::ios::trunc
                                                                                          : std::ios::app));
    // A log that cannot be written must not disturb the game.
    if (!log) return;
    // Cleared only after the file opened, so a run whose first write failed still truncates on its
    // next success.
    g_ErrorState.log_pending_truncate = false;
    log << text << kLineEnd << kLineEnd << kLineEnd;
}

}  // namespace

void SetErrorNameHooks(const RErrorNameHooks& hooks)
{
    g_NameHooks = hooks;
}

bool ErrorNameHooksInstalled()
{
    return g_NameHooks.event_name && g_NameHooks.object_name && g_NameHooks.time_line_name;
}

void SetErrorWindow(TErrorWindow window)
{
    g_ErrorWindow = window;
}

void SetErrorSourceHook(TErrorSourceHook hook)
{
    g_SourceHook = hook;
}

void SetErrorInputReset(void (*reset)())
{
    g_InputReset = reset;
}

bool ErrorInputResetInstalled()
{
    return g_InputReset != nullptr;
}

void SetErrorsToStandardOutput(bool on)
{
    g_ErrorsToStdout = on;
}

bool ErrorsGoToStandardOutput()
{
    return g_ErrorsToStdout;
}

void ResetErrorState()
{
    g_ErrorState = RErrorState{};
}

void ShowError(const std::string& message, bool fatal)
{
    const RErrorContext& c = g_ErrorContext;
    // Outside any event there is no place to name, so the message is reported as it stands.
    if (!c.in_event) {
        ReportError(message, fatal);
        return;
    }
    std::string text = fatal ? "FATAL ERROR in" : "ERROR in";
    text += kLineEnd;
    // The action index counts from 0 in the context but is shown counting from 1.
    text += "action number " + std::to_string(c.action + 1) + kLineEnd;
    if (c.event_type == EVENT_TYPE_TIME_LINE) {
        text += "at time step " + std::to_string(c.event_number) + kLineEnd;
        text += "of time line " + NameOr(g_NameHooks.time_line_name, c.object) + ":";
    } else {
        text += "of " +
                (g_NameHooks.event_name ? g_NameHooks.event_name(c.event_type, c.event_number)
                                        : std::string("<undefined>")) +
                kLineEnd;
        text += "for object " + NameOr(g_NameHooks.object_name, c.object) + ":";
    }
    text += kLineEnd;
    text += kLineEnd;
    text += message;
    if (g_SourceHook)
        if (const std::string source = g_SourceHook(c, message); !source.empty()) {
            text += kLineEnd;
            text += "at " + source;
        }
    ReportError(text, fatal);
}

void ReportError(const std::string& text, bool fatal)
{
    // Once a fatal error has been reported, every later error is dropped until ResetErrorState.
    if (g_ErrorState.aborting) return;
    if (g_Settings.abort_on_error) fatal = true;
    // Any answer in the window other than Ignore turns the error fatal.
    if (g_Settings.display_errors && ShowInWindow(text, !fatal)) fatal = true;
    if (g_ErrorsToStdout) WriteLines(stdout, text);
    if (g_InputReset) g_InputReset();
    if (g_Settings.write_errors) AppendToLog(text);
    g_ErrorState.last = text;
    g_ErrorState.occurred = true;
    ++g_ErrorState.reported;
    if (fatal) {
        g_ErrorState.aborting = true;
        g_RunState.room_change = ROOM_CHANGE_ABORT;
    }
}

std::string CompilationErrorText(ECompileSite site, std::string_view detail, std::string_view error)
{
    // In the order of ECompileSite; a place that names something ends in a blank.
    static const char* const kPlaces[] = {
        "Script: ",
        "code action",
        "argument ",
        "condition of trigger ",
        "library initialization code",
        "string to be executed",
        "file to be executed",
    };
    // Keeps the table the same length as ECompileSite. With the static_cast index this means any
    // site value selects an entry.
    static_assert(std::size(kPlaces) == size_t(ECompileSite::ExecutedFile) + 1);
    std::string text = "COMPILATION ERROR in ";
    const std::string_view place = kPlaces[size_t(site)];
    text += place;
    // For example, ActionArgument with detail "2" gives "COMPILATION ERROR in argument 2\r"
    // followed by the error text.
    if (place.back() == ' ') text += detail;
    text += '\r';
    text += error;
    return text;
}
