/*
 * Every debug operation reads or changes the single RDebugState held in g_debug and checks the
 * game's run state in g_RunState. Pausing, restarting and stopping a running game change
 * g_RunState directly. Running, stepping and stopping a paused game only record a request, which
 * DebugCarryOutRequests performs when the session loop calls it, one action per call. DebugUpdate
 * recomputes the status texts, every watch value and the text of each visible window. The watch
 * and show operations call it themselves.
 */
#include "debug/Debug_Main.h"

#include <cerrno>
#include <cstdlib>

#include "debug/Debug_Text.h"
#include "platform/Platform_Files.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Run_State.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"

namespace {

// DebugActivate replaces this state as a whole, and every other function here reads or changes it.
RDebugState g_debug;

void Make(RInfoWindow& window, const char* caption)
{
    // Only the first call sets the caption; later calls keep the one already given.
    if (window.made) return;
    window.made = true;
    window.caption = caption;
}

void ShowWindow(RInfoWindow& window, const char* caption)
{
    Make(window, caption);
    window.visible = true;
    DebugUpdate();
}

// A whole number as typed, or false.
bool ParseWhole(std::string_view text, long long& value)
{
    // strtoll needs a terminated string, and a string_view does not guarantee one, so the text is
    // copied.
    const std::string copy(text);
    if (copy.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(copy.c_str(), &end, 10);
    // Trailing characters, an out-of-range value (errno set) and text without digits are all
    // rejected: "12x" fails and "-5" parses. strtoll skips leading blanks, so " 7" parses as 7.
    return errno == 0 && end && *end == '\0' && end != copy.c_str();
}

}  // namespace

RDebugState& DebugState()
{
    return g_debug;
}

void DebugActivate(bool on)
{
    // Turning debug mode either on or off starts from a default state, which drops all watches,
    // windows and pending requests.
    g_debug = RDebugState();
    g_debug.active = on;
}

bool DebugActive()
{
    return g_debug.active;
}

bool DebugCanRun()
{
    return g_RunState.running && g_RunState.paused;
}

bool DebugCanPause()
{
    return g_RunState.running && !g_RunState.paused;
}

bool DebugCanStep()
{
    return DebugCanRun();
}

bool DebugCanStop()
{
    return g_RunState.running;
}

bool DebugCanRestart()
{
    return g_RunState.running;
}

void DebugRun()
{
    // This only sets a flag; the session loop later calls RunGame through DebugCarryOutRequests.
    if (g_debug.active && DebugCanRun()) g_debug.resume_requested = true;
}

void DebugPause()
{
    // The flag is set directly, and the running loop stops after its current step.
    if (g_debug.active && DebugCanPause()) g_RunState.paused = true;
}

void DebugStep(int64_t count)
{
    // Requests add up: two calls with 3 leave 6 steps pending, and DebugCarryOutRequests takes
    // them one per call.
    if (g_debug.active && DebugCanStep() && count > 0) g_debug.steps_requested += count;
}

void DebugStop()
{
    if (!g_debug.active || !DebugCanStop()) return;
    if (g_RunState.paused) {
        // The loop is not running: the session loop ends the game at once.
        g_debug.stop_requested = true;
        return;
    }
    // The loop stops after its current step and then does game end.
    g_RunState.running = false;
    g_RunState.paused = false;
}

void DebugRestart()
{
    if (!g_debug.active || !DebugCanRestart()) return;
    // The restart goes through the room-change field, which the game loop acts on when it runs.
    g_RunState.room_change = ROOM_CHANGE_RESTART;
    // While paused the game resumes, so the restart happens at once.
    if (g_RunState.paused) g_debug.resume_requested = true;
}

bool DebugRequestPending()
{
    return g_debug.resume_requested || g_debug.steps_requested > 0 || g_debug.stop_requested;
}

bool DebugCarryOutRequests()
{
    // Stop comes first and cancels any steps or resume still pending. GameEnd is only called here
    // while the game is paused, because a running loop ends the game itself.
    if (g_debug.stop_requested) {
        g_debug.stop_requested = g_debug.resume_requested = false;
        g_debug.steps_requested = 0;
        if (g_RunState.running && g_RunState.paused) GameEnd();
        g_RunState.running = false;
        g_RunState.paused = false;
        return true;
    }
    // Only one step is taken per call. If that step ends the game, the steps still pending are
    // dropped.
    if (g_debug.steps_requested > 0) {
        SingleStep();
        --g_debug.steps_requested;
        if (!g_RunState.running) g_debug.steps_requested = 0;
        return true;
    }
    // Resume is checked last, so pending steps are all taken before the game runs freely.
    if (g_debug.resume_requested) {
        g_debug.resume_requested = false;
        RunGame();
        return true;
    }
    return false;
}

void DebugAddWatch(const std::string& expression)
{
    if (!g_debug.active || expression.empty()) return;
    g_debug.watches.push_back({expression, ""});
    DebugUpdate();
}

void DebugChangeWatch(size_t index, const std::string& expression)
{
    if (!g_debug.active) return;
    // An index equal to the count is the empty row and adds a watch, and so does any larger index.
    if (index >= g_debug.watches.size()) {
        DebugAddWatch(expression);
        return;
    }
    g_debug.watches[index].expression = expression;
    DebugUpdate();
}

void DebugDeleteWatch(size_t index)
{
    // An index out of range is ignored.
    if (g_debug.active && index < g_debug.watches.size())
        g_debug.watches.erase(g_debug.watches.begin() + static_cast<std::ptrdiff_t>(index));
}

void DebugClearWatches()
{
    // Unlike the other watch operations, this clears the list even outside debug mode.
    g_debug.watches.clear();
}

bool DebugLoadWatches(const std::string& path)
{
    if (!g_debug.active) return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    std::string line;
    auto take = [&] {
        // A trailing CR is removed so that files with CR LF line ends give the same expressions.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        g_debug.watches.push_back({line, ""});
        line.clear();
    };
    for (uint8_t b : bytes) {
        if (b == '\n')
            take();
        else
            line += char(b);
    }
    // A last line without a line end still counts; a final line end adds none.
    if (!line.empty()) take();
    DebugUpdate();
    return true;
}

bool DebugSaveWatches(const std::string& path)
{
    std::string text;
    // Each watch is written on its own line ending in LF, which is the layout DebugLoadWatches
    // splits on.
    for (const RWatch& w : g_debug.watches) text += w.expression + "\n";
    return WriteWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string DebugEvaluateWatch(const std::string& expression)
{
    CCode code(expression, true);
    // An expression that does not compile shows this fixed text instead of a value.
    if (!code.Compile()) return "COMPILE ERROR";
    CDebugScratch scratch;
    RValue value;
    ExecuteForValue(scratch.get(), scratch.get(), code, value);
    return DebugValueText(value);
}

bool DebugExecuteCode(const std::string& text)
{
    // Empty text, or text given outside debug mode, counts as success and leaves last_code
    // unchanged.
    if (!g_debug.active || text.empty()) return true;
    // The text is kept even when it then fails to compile, so it can be offered again.
    g_debug.last_code = text;
    CCode code(text, false);
    if (!code.Compile()) return false;
    CDebugScratch scratch;
    RValue ignored;
    Execute(scratch.get(), scratch.get(), code, ignored);
    return true;
}

bool DebugSetSpeed(std::string_view text)
{
    long long speed = 0;
    // The range is checked before narrowing, so "3000000000" is rejected and the speed stays as it
    // was.
    if (!g_debug.active || !ParseWhole(text, speed) || speed < INT32_MIN || speed > INT32_MAX) return false;
    CurrentRoom().speed = static_cast<int32_t>(speed);
    return true;
}

int32_t DebugRoomSpeed()
{
    return CurrentRoom().speed;
}

bool DebugSaveText(const std::string& path, const std::string& text)
{
    std::string lines;
    // Removing CR turns CR LF lines from the window text into LF lines.
    for (char c : text)
        if (c != '\r') lines += c;
    return WriteWholeFile(path, reinterpret_cast<const uint8_t*>(lines.data()), lines.size());
}

void DebugShowGlobals()
{
    if (g_debug.active) ShowWindow(g_debug.globals, "Global Variables");
}

void DebugShowInstances()
{
    if (g_debug.active) ShowWindow(g_debug.instances, "All Instances");
}

void DebugShowMessages()
{
    if (g_debug.active) ShowWindow(g_debug.messages, "Messages");
}

int32_t DebugShowLocal(const std::string& text)
{
    if (!g_debug.active) return -1;
    int32_t slot = -1;
    // The first hidden window is reused: if windows 0 and 2 are visible and 1 is hidden, slot 1 is
    // chosen.
    for (size_t i = 0; i < g_debug.locals.size() && slot < 0; ++i)
        if (!g_debug.locals[i].window.visible) slot = int32_t(i);
    if (slot < 0) {
        if (g_debug.locals.size() >= DEBUG_LOCAL_WINDOW_LIMIT) return -1;
        slot = int32_t(g_debug.locals.size());
        g_debug.locals.emplace_back();
    }
    RLocalWindow& local = g_debug.locals[size_t(slot)];
    long long id = 0;
    // Text that is a whole number within int32 range picks an instance by id. Any other text is
    // taken as an object name, with the id set to -1.
    if (ParseWhole(text, id) && id >= INT32_MIN && id <= INT32_MAX) {
        local.id = int32_t(id);
        local.object_name = "##########";
    } else {
        local.id = -1;
        local.object_name = text;
    }
    local.window.made = true;
    local.window.caption = "Local Variables for " + text;
    local.window.visible = true;
    DebugUpdate();
    return slot;
}

void DebugAddMessage(std::string_view text)
{
    if (!g_debug.active) return;
    Make(g_debug.messages, "Messages");
    g_debug.messages.text.append(text);
    // Each message ends with two CR LF pairs, which leaves one empty line between messages.
    g_debug.messages.text += "\r\n\r\n";
}

void DebugUpdateMouse()
{
    if (!g_debug.active) return;
    const int32_t id = InstanceUnderMouse();
    // A negative id means no instance is under the mouse, and the panel then shows only its label.
    g_debug.status_mouse = "mouse id: " + (id < 0 ? std::string() : std::to_string(id));
}

void DebugUpdate()
{
    if (!g_debug.active) return;
    g_debug.status_fps = std::to_string(g_LoopState.fps) + " fps";
    g_debug.status_instances = std::to_string(ActiveInstanceCount()) + " inst";
    DebugUpdateMouse();
    // Every watch is evaluated again on each update, whether or not its expression changed.
    for (RWatch& watch : g_debug.watches) watch.value = DebugEvaluateWatch(watch.expression);
    if (g_debug.globals.visible) g_debug.globals.text = GlobalInfoText();
    for (RLocalWindow& local : g_debug.locals)
        if (local.window.visible) local.window.text = LocalInfoText(local.id, local.object_name);
    if (g_debug.instances.visible) g_debug.instances.text = InstancesInfoText();
}
