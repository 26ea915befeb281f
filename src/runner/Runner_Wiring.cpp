#include "runner/Runner_Wiring.h"

#include <cstdio>
#include <cstdlib>

#include "debug/Debug_Main.h"
#include "extension/Extension_Main.h"
#include "graphics/Display_Device.h"
#include "graphics/Draw_Main.h"
#include "graphics/Transition_Main.h"
#include "io/Dialog_Info.h"
#include "io/Dialog_Panel.h"
#include "io/Dialog_Splash.h"
#include "io/Input_Pump.h"
#include "io/Input_State.h"
#include "particles/Particle_Effects.h"
#include "particles/Particle_System.h"
#include "runner/Runner_Input.h"
#include "runner/Runner_Main.h"
#include "runner/Runner_Transition.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Instance.h"
#include "script/Code_Main.h"
#include "script/Script_Main.h"
#include "world/Event_Input.h"
#include "world/Event_Main.h"
#include "world/Instance_List.h"
#include "world/Room_Class.h"
#include "world/Room_Draw.h"
#include "world/Run_Main.h"

namespace {

// Tiled drawing covers the room being played.
void CurrentRoomSize(int32_t& width, int32_t& height)
{
    width = CurrentRoom().width;
    height = CurrentRoom().height;
}

RParticleWorld ParticleWorldOfRoom()
{
    return {[] { return CurrentRoom().speed; }, [] { return g_LoopState.fps; },
            [] { return CurrentRoom().width; }, [] { return CurrentRoom().height; }};
}

// The initialisation and finalisation functions of the packages run with a
// fresh instance as self and other.
bool InitExtensions()
{
    CInstance scratch;
    scratch.Create(0, -1, 0, 0);
    return RunInitFunctions(&scratch);
}

bool FinalExtensions()
{
    CInstance scratch;
    scratch.Create(0, -1, 0, 0);
    return RunFinalFunctions(&scratch);
}

bool WorldInstancesInstalled()
{
    return InstanceWorld().count == WorldInstances().count;
}

// One hook: who calls whom, how it is installed and how a check sees it.
// The hooks do not depend on one another, so within the table the order is
// only the layers' from the bottom up; what matters is that all of them are
// in place before the game data is read, because compiling, loading rooms
// and the first step already go through them.
struct RHook {
    const char* name;
    void (*install)();
    bool (*installed)();
};

const RHook kHooks[] = {
    // script -> world
    {"script: resource names (world)", [] { SetResourceNameLookup(LookupResourceName); },
     ResourceNameLookupInstalled},
    {"script: error names (world)", [] { SetErrorNameHooks(WorldErrorNames()); }, ErrorNameHooksInstalled},
    {"script: instance world (world)", [] { SetInstanceWorld(WorldInstances()); }, WorldInstancesInstalled},
    // script -> extension: package functions are called like built-in ones.
    {"script: extension functions (extension)",
     [] {
         SetExtensionHooks({FindExtensionFunction, ExtensionArgumentCount, CallExtensionFunction});
     },
     [] { return ExtensionHooks() != nullptr; }},
    // script -> runner: a loop that never ends can still be stopped by the player.
    {"script: long loop check (runner)", [] { SetLoopCheck(LongLoopMustStop); }, LoopCheckInstalled},
    // script -> io: keys pressed to answer the error window must not reach the game.
    {"script: input reset after an error (io)", [] { SetErrorInputReset(IoClear); },
     ErrorInputResetInstalled},
    // graphics -> world, graphics -> runner
    {"graphics: room size (world)", [] { SetRoomSizeQuery(CurrentRoomSize); }, RoomSizeQueryInstalled},
    {"graphics: frame presented (runner)", [] { SetPresentHook(WatchFrame); }, PresentHookInstalled},
    // io -> world
    {"io: close button event (world)", [] { SetCloseButtonHandler(CloseButtonEvent); },
     CloseButtonHandlerInstalled},
    {"io: step counter (world)", [] { SetStepCounter(StepsTaken); }, StepCounterInstalled},
    // io -> runner
    {"io: game window events (runner)", [] { SetWindowEventPump(PumpGameWindow); }, WindowEventPumpInstalled},
    {"io: other window events (runner)", [] { SetOtherWindowEventHandler(OtherWindowEvent); },
     OtherWindowEventHandlerInstalled},
    {"io: window to room (runner)", [] { SetWindowToRoom(WindowToRoom); }, WindowToRoomInstalled},
    // io -> io: the information and splash windows take the game window's input
    // while they show in it, and those open beside the game live on each message round.
    {"io: information and splash windows (io)",
     [] {
         SetInputBlockers(
             {InfoInGameWindow, CloseGameInformation, SplashInGameWindow, SplashKey, [] { SplashKey(0); }});
         SetMessageRoundHook(ServiceDialogWindows);
     },
     [] { return InputBlockersInstalled() && MessageRoundHookInstalled(); }},
    // graphics -> runner: custom transitions run scripts with a temporary instance.
    {"graphics: custom transition call (runner)", [] { SetTransitionCall(TransitionCaller()); },
     TransitionCallInstalled},
    // particles -> world: the effects follow the room's speed and size.
    {"particles: room and speed (world)", [] { SetParticleWorld(ParticleWorldOfRoom()); },
     ParticleWorldInstalled},
    // world -> particles: drawn among the instances by depth. (A seam rather than
    // a call upward: the room drawing tests put systems of their own here.)
    {"world: particle systems in room drawing (particles)",
     [] {
         SetParticleDrawHooks({ParticleSystemsHighestDepth, ParticleSystemsNextDepth, ParticleSystemsDrawAt});
     },
     ParticleDrawHooksInstalled},
    // world -> extension
    {"world: extension start and end (extension)",
     [] {
         g_LoopHooks.init_extensions = InitExtensions;
         g_LoopHooks.final_extensions = FinalExtensions;
     },
     [] { return g_LoopHooks.init_extensions && g_LoopHooks.final_extensions; }},
    // world -> debug: the debug window is updated after every step.
    {"world: debug window update (debug)", [] { g_LoopHooks.update_debug = DebugUpdate; },
     [] { return g_LoopHooks.update_debug != nullptr; }},
    // world -> runner
    {"world: function key actions (runner)", [] { SetFunctionKeyActions(GameFunctionKeys()); },
     FunctionKeyActionsInstalled},
};

}  // namespace

void InstallGameWiring()
{
    for (const RHook& hook : kHooks) hook.install();
    CheckWiring();
}

std::vector<std::string> MissingHooks()
{
    std::vector<std::string> missing;
    for (const RHook& hook : kHooks)
        if (!hook.installed()) missing.push_back(hook.name);
    return missing;
}

void CheckWiring()
{
#ifndef NDEBUG
    const std::vector<std::string> missing = MissingHooks();
    if (missing.empty()) return;
    std::fprintf(stderr, "orvana: wiring: the hook '%s' is not installed\n", missing.front().c_str());
    std::abort();
#endif
}
