#include "debug/Debug_Session.h"

#include <cstdio>
#include <memory>

#include "debug/Debug_Main.h"
#include "debug/Debug_Script.h"
#include "debug/Debug_Window.h"
#include "io/Input_Pump.h"
#include "script/Run_State.h"
#include "world/Run_Main.h"

namespace {

RDebugSessionOptions g_options;
std::unique_ptr<CDebugScript> g_script;
bool g_pumping = false;

// Code run from the window or the script may process messages itself; the
// nested round leaves the window and the script alone.
class CPumpGuard {
  public:
    CPumpGuard() : m_outer(!g_pumping) { g_pumping = true; }
    ~CPumpGuard()
    {
        if (m_outer) g_pumping = false;
    }
    CPumpGuard(const CPumpGuard&) = delete;
    CPumpGuard& operator=(const CPumpGuard&) = delete;
    bool Outer() const { return m_outer; }

  private:
    bool m_outer;
};

// Nothing can resume a paused game: no window is shown and the script is done.
bool NobodyDriving()
{
    return !DebugWindowShown() && (!g_script || g_script->Finished());
}

}  // namespace

bool DebugSessionPrepare(const RDebugSessionOptions& options, std::string& error)
{
    g_options = options;
    g_script.reset();
    if (options.script_path.empty()) return true;
    g_script = std::make_unique<CDebugScript>();
    return g_script->Load(options.script_path, error);
}

void DebugSessionStart()
{
    DebugActivate(true);
    if (!g_options.window) return;
    std::string error;
    if (!DebugWindowOpen(error))
        std::fprintf(stderr, "orvana: the debug window cannot be opened: %s\n", error.c_str());
}

void DebugSessionProcessMessages()
{
    if (!DebugActive()) return;
    CPumpGuard guard;
    if (!guard.Outer()) return;
    DebugWindowFrame();
    if (g_script) g_script->Run();
}

void DebugSessionRun()
{
    RunGame();
    while (g_RunState.running) {
        ProcessMessages();
        if (DebugCarryOutRequests()) continue;
        // As closing the window while paused does, this ends the game.
        if (NobodyDriving()) {
            DebugStop();
            continue;
        }
        DebugWindowIdle();
    }
    if (!g_script) return;
    std::printf("the game ended after step %lld\n", static_cast<long long>(g_LoopState.steps_taken));
    if (g_script->Remaining() > 0) std::printf("%zu commands not run\n", g_script->Remaining());
    std::fflush(stdout);
}

void DebugSessionEnd()
{
    DebugWindowClose();
    g_script.reset();
    DebugActivate(false);
}
