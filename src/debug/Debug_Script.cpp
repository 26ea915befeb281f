/*
 * CDebugScript turns a text file of one command per line into RCommand records, checking each one
 * against the argument kind given for its name in kCommands. Run then carries out the commands in
 * order through the Debug_Main operations and prints each command and its result to standard
 * output. Run returns whenever the game has requests pending or a wait has not yet reached its
 * step, and the next call continues from m_next. m_report_step holds back the run-state line until
 * the session loop has carried out the request that was made.
 */
#include "debug/Debug_Script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "debug/Debug_Main.h"
#include "platform/Platform_Files.h"
#include "script/Run_State.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"

namespace {

// The kind decides what Parse accepts after a command name and which checks apply to it.
enum class EArgument { None, Number, Text, NumberAndText };

struct RCommandKind {
    const char* name;
    EArgument argument;
};

// Names are matched exactly, so upper case or any other spelling counts as an unknown command.
const RCommandKind kCommands[] = {
    {"pause", EArgument::None},       {"resume", EArgument::None},       {"step", EArgument::Number},
    {"wait", EArgument::Number},      {"end", EArgument::None},          {"restart", EArgument::None},
    {"status", EArgument::None},      {"watch", EArgument::Text},        {"change", EArgument::NumberAndText},
    {"unwatch", EArgument::Number},   {"clearwatches", EArgument::None}, {"loadwatches", EArgument::Text},
    {"savewatches", EArgument::Text}, {"watches", EArgument::None},      {"execute", EArgument::Text},
    {"speed", EArgument::Text},       {"globals", EArgument::None},      {"instance", EArgument::Text},
    {"instances", EArgument::None},   {"messages", EArgument::None},
};

const RCommandKind* FindKind(const std::string& name)
{
    for (const RCommandKind& kind : kCommands)
        if (name == kind.name) return &kind;
    return nullptr;
}

void Print(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A window's text as printed lines between a heading and "[end]".
void PrintWindow(const RInfoWindow& window)
{
    std::string out = "[" + window.caption + "]\n";
    for (char c : window.text)
        if (c != '\r') out += c;
    // This makes sure "[end]" starts a line of its own, even when the window text is empty or has
    // no final line end.
    if (!out.empty() && out.back() != '\n') out += '\n';
    std::printf("%s[end]\n", out.c_str());
    std::fflush(stdout);
}

std::string Step()
{
    return std::to_string(g_LoopState.steps_taken);
}

std::string RunStateText()
{
    // Once the game has stopped, the text says ended whether or not it had been paused.
    if (!g_RunState.running) return "ended after step " + Step();
    return (g_RunState.paused ? "paused at step " : "running at step ") + Step();
}

void PrintWatch(size_t index)
{
    const RWatch& w = DebugState().watches[index];
    Print("watch " + std::to_string(index + 1) + ": " + w.expression + " = " + w.value);
}

void NotEnabled(const std::string& name)
{
    Print(name + ": not enabled now (" + RunStateText() + ")");
}

// A whole number of 1 or more, or -1.
int64_t ParseCount(const std::string& text)
{
    if (text.empty()) return -1;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // "0", "-3", "2x" and values out of range all give -1, and Parse reports -1 as an error.
    return errno == 0 && *end == '\0' && v >= 1 ? v : -1;
}

}  // namespace

bool CDebugScript::Load(const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        error = "cannot read the debug script '" + path + "'";
        return false;
    }
    // The parse error already names its line; the path is put in front of it here.
    if (!Parse(std::string(bytes.begin(), bytes.end()), error)) {
        error = "debug script '" + path + "' " + error;
        return false;
    }
    return true;
}

bool CDebugScript::Parse(const std::string& text, std::string& error)
{
    // All progress is reset, so parsing again starts the script from its first command.
    m_commands.clear();
    m_next = 0;
    m_wait_until = -1;
    size_t start = 0;
    // A final line without a line end is read with end set to the size. A text ending in a line
    // end gives one more, empty, line, which is then skipped.
    for (int line_number = 1; start <= text.size(); ++line_number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Removing CR here lets files with CR LF line ends parse the same as files with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Blank lines and lines starting with # are skipped, but they still count toward the line
        // numbers used in error messages.
        if (first == std::string::npos || line[first] == '#') continue;
        line = line.substr(first);
        RCommand command;
        command.text = line;
        // The name ends at the first space; a tab does not split it, so "step\t5" is an unknown
        // command.
        const size_t blank = line.find(' ');
        command.name = line.substr(0, blank);
        command.argument = blank == std::string::npos ? "" : line.substr(blank + 1);
        const std::string where = "line " + std::to_string(line_number) + ": ";
        const RCommandKind* kind = FindKind(command.name);
        if (!kind) {
            error = where + "unknown command '" + command.name + "'";
            return false;
        }
        std::string number_text = command.argument;
        // "change 2 x + 1" is split into the number text "2" and the argument "x + 1".
        if (kind->argument == EArgument::NumberAndText) {
            const size_t space = command.argument.find(' ');
            number_text = command.argument.substr(0, space);
            command.argument = space == std::string::npos ? "" : command.argument.substr(space + 1);
        }
        if (kind->argument == EArgument::Number || kind->argument == EArgument::NumberAndText) {
            command.number = ParseCount(number_text);
            if (command.number < 0) {
                error =
                    where + command.name + " needs a whole number of 1 or more, not '" + number_text + "'";
                return false;
            }
        }
        // speed alone is the one text command allowed without an argument; DebugSetSpeed then
        // rejects the empty text and the current speed is printed.
        if (kind->argument == EArgument::Text && command.argument.empty() && command.name != "speed") {
            error = where + command.name + " needs a text after it";
            return false;
        }
        if (kind->argument == EArgument::None && !command.argument.empty()) {
            error = where + command.name + " takes nothing after it";
            return false;
        }
        m_commands.push_back(std::move(command));
        if (end == text.size()) break;
    }
    return true;
}

void CDebugScript::Run()
{
    while (true) {
        // The game first carries out what was asked of it.
        if (DebugRequestPending()) return;
        if (m_wait_until >= 0) {
            // The wait only continues while the game runs unpaused and is below the target step.
            // Pausing or ending the game ends the wait early.
            if (g_RunState.running && !g_RunState.paused && g_LoopState.steps_taken < m_wait_until) return;
            m_wait_until = -1;
        }
        // The state is printed only after the requests have been carried out, so it shows the
        // result of the last run command.
        if (m_report_step) {
            m_report_step = false;
            Print(RunStateText());
        }
        // When the game has ended, the commands still left are never run.
        if (m_next >= m_commands.size() || !g_RunState.running) return;
        Execute(m_commands[m_next++]);
    }
}

void CDebugScript::Execute(const RCommand& c)
{
    Print("> " + c.text);
    const std::string& n = c.name;
    RDebugState& state = DebugState();
    if (n == "pause") {
        if (!DebugCanPause()) return NotEnabled(n);
        DebugPause();
        Print(RunStateText());
    } else if (n == "resume" || n == "step" || n == "end" || n == "restart") {
        // resume and step need a paused running game; end and restart only need a running one.
        const bool enabled = n == "resume" || n == "step" ? DebugCanRun() : DebugCanStop();
        if (!enabled) return NotEnabled(n);
        if (n == "resume") DebugRun();
        if (n == "step") DebugStep(c.number);
        if (n == "end") DebugStop();
        if (n == "restart") DebugRestart();
        // The state line is printed by a later Run pass, once the loop has acted on the request.
        m_report_step = true;
    } else if (n == "wait") {
        if (!DebugCanPause()) return NotEnabled(n);
        // If 40 steps have been taken, "wait 10" holds the script until step 50.
        m_wait_until = g_LoopState.steps_taken + c.number;
        m_report_step = true;
    } else if (n == "status") {
        DebugUpdateMouse();
        Print("status: " + state.status_fps + " | " + state.status_instances + " | " + state.status_mouse +
              " | " + RunStateText());
    } else if (n == "watch") {
        DebugAddWatch(c.argument);
        PrintWatch(state.watches.size() - 1);
    } else if (n == "change") {
        // Script watch numbers start at 1 and positions start at 0; ParseCount guarantees at least
        // 1, so the subtraction never wraps.
        const size_t index = size_t(c.number - 1);
        // An index equal to the count is allowed because it is the empty row, and changing it adds
        // a watch.
        if (index > state.watches.size()) return Print("change: no watch " + std::to_string(c.number));
        DebugChangeWatch(index, c.argument);
        // Changing the empty row to an empty text adds nothing.
        if (index < state.watches.size()) PrintWatch(index);
    } else if (n == "unwatch") {
        const size_t index = size_t(c.number - 1);
        if (index >= state.watches.size()) return Print("unwatch: no watch " + std::to_string(c.number));
        // The expression is copied before the erase because the erase destroys the watch it
        // belongs to.
        const std::string expression = state.watches[index].expression;
        DebugDeleteWatch(index);
        Print("removed watch " + std::to_string(c.number) + ": " + expression);
    } else if (n == "clearwatches") {
        DebugClearWatches();
        Print("no watches");
    } else if (n == "loadwatches" || n == "savewatches") {
        const bool ok = n == "loadwatches" ? DebugLoadWatches(c.argument) : DebugSaveWatches(c.argument);
        if (!ok)
            return Print(n + ": cannot " + (n == "loadwatches" ? "read" : "write") + " '" + c.argument + "'");
        Print(std::to_string(state.watches.size()) + " watches " +
              (n == "loadwatches" ? "after loading" : "saved"));
    } else if (n == "watches") {
        if (state.watches.empty()) Print("no watches");
        for (size_t i = 0; i < state.watches.size(); ++i) PrintWatch(i);
    } else if (n == "execute") {
        Print(DebugExecuteCode(c.argument) ? "executed" : "COMPILE ERROR");
    } else if (n == "speed") {
        // The result is ignored; the printed room speed shows whether the change was made.
        DebugSetSpeed(c.argument);
        Print("room speed " + std::to_string(CurrentRoom().speed));
    } else if (n == "globals") {
        DebugShowGlobals();
        PrintWindow(state.globals);
    } else if (n == "instances") {
        DebugShowInstances();
        PrintWindow(state.instances);
    } else if (n == "messages") {
        DebugShowMessages();
        PrintWindow(state.messages);
    } else if (n == "instance") {
        const int32_t slot = DebugShowLocal(c.argument);
        // -1 comes back when every local window is visible and the limit has been reached.
        if (slot < 0) return Print("instance: all 100 local windows are open");
        PrintWindow(state.locals[size_t(slot)].window);
    }
}
