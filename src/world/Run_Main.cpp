/*
 * Runs the game. GameStart sets up events, globals, randomness and extensions, then enters the
 * first room. MainLoop repeats TakeStep, waits out the rest of the room's step period, presents
 * the frame, carries out the room change and pumps messages, until the game stops running or is
 * paused. During a step, room changes are only requested through g_RunState.room_change;
 * CarryOutRoomChange acts on them between steps, and TakeStep stops early once one waits. RunGame
 * starts or resumes the loop, SingleStep takes one step while paused, and both end the game when
 * running is cleared.
 */
#include "world/Run_Main.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>

#include "common/Game_Settings.h"
#include "graphics/Display_Device.h"
#include "graphics/Display_Window.h"
#include "graphics/Transition_Main.h"
#include "io/Input_Pump.h"
#include "io/Input_State.h"
#include "particles/Particle_System.h"
#include "platform/Platform_Clock.h"
#include "resources/Font_List.h"
#include "resources/Path_Follow.h"
#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Code_Main.h"
#include "script/Run_State.h"
#include "script/Script_Main.h"
#include "script/Variable_Main.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"
#include "stdlib/Support_Random.h"
#include "world/Action_Class.h"
#include "world/Event_Collision.h"
#include "world/Event_Input.h"
#include "world/Event_Main.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Draw.h"
#include "world/Save_Game.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"
#include "world/Variable_Instance.h"

RLoopState g_LoopState;
// Optional hooks; each call site checks for null.
RLoopHooks g_LoopHooks;

namespace {

void Call(void (*hook)())
{
    if (hook) hook();
}

// Triggers of the moment, then the step event of the same kind.
void StepEvents(int32_t kind)
{
    CheckTriggers(kind);
    DispatchEvent(EV_STEP, kind);
}

void Alarms()
{
    // Alarms run from 0 upward, each only over instances listed for that alarm event. A negative
    // alarm is off; any other counts down once a step and fires on reaching exactly 0. An alarm of
    // 3 fires on the third step, while 0 becomes -1 without firing.
    for (int32_t a = 0; a < INSTANCE_ALARMS; ++a)
        ForEachListedInstance(EV_ALARM, a, [a](CInstance* inst) {
            if (inst->alarm[a] < 0) return;
            if (--inst->alarm[a] == 0) PerformEvent(inst, inst, EV_ALARM, a);
        });
}

// Outside: the shape lies wholly beyond a side; crossing: some part does.
// Without a shape both are the point test of the position.
bool Outside(const CInstance* inst, bool shape, double left, double top, double right, double bottom)
{
    // Example for a room 640 wide: a box starting at 650 is outside; a box from 630 to 650 is
    // crossing but not outside.
    if (!shape) return inst->x < left || inst->x > right || inst->y < top || inst->y > bottom;
    return inst->bbox_right < left || inst->bbox_left > right || inst->bbox_bottom < top ||
           inst->bbox_top > bottom;
}

bool Crossing(const CInstance* inst, bool shape, double left, double top, double right, double bottom)
{
    if (!shape) return Outside(inst, false, left, top, right, bottom);
    return inst->bbox_left < left || inst->bbox_right > right || inst->bbox_top < top ||
           inst->bbox_bottom > bottom;
}

template <class Test>
void RaiseWhere(int32_t number, Test test)
{
    ForEachListedInstance(EV_OTHER, number, [&](CInstance* inst) {
        // The event goes to the instance itself on every step its test holds, not only on the
        // first.
        if (test(inst, InstanceHasShape(inst))) PerformEvent(inst, inst, EV_OTHER, number);
    });
}

void OutsideAndBoundaryEvents()
{
    const CRoom& room = CurrentRoom();
    const double w = room.width, h = room.height;
    RaiseWhere(EV_OUTSIDE, [&](CInstance* i, bool s) { return Outside(i, s, 0, 0, w, h); });
    RaiseWhere(EV_BOUNDARY, [&](CInstance* i, bool s) { return Crossing(i, s, 0, 0, w, h); });
    if (!room.views_enabled) return;
    for (int32_t v = 0; v < ROOM_LAYERS; ++v) {
        const CView& view = CurrentRoom().views[v];
        if (!view.visible) continue;
        const double l = view.xview, t = view.yview, r = view.xview + view.wview, b = view.yview + view.hview;
        RaiseWhere(EV_OUTSIDE_VIEW0 + v, [&](CInstance* i, bool s) { return Outside(i, s, l, t, r, b); });
        RaiseWhere(EV_BOUNDARY_VIEW0 + v, [&](CInstance* i, bool s) { return Crossing(i, s, l, t, r, b); });
    }
}

// The loops that store previous positions, move and animate visit destroyed
// instances too; an instance freed by deactivation yields nothing.
template <class F>
void ForEveryActive(F&& visit)
{
    // n is read once, so instances created during the visit wait until the next loop; null slots
    // are skipped.
    const int32_t n = CurrentInstances().Count();
    for (int32_t i = 0; i < n; ++i)
        if (CInstance* inst = CurrentInstances().At(i)) visit(inst);
}

}  // namespace

void TakeStep()
{
    // A frozen game takes no step here, yet MainLoop still counts and times it.
    if (FrozenInBackground()) return;
    FunctionKeys();
    ClearWhenInactive();
    // Previous positions are stored before any event, so they hold where the step began.
    ForEveryActive([](CInstance* inst) {
        inst->xprevious = inst->x;
        inst->yprevious = inst->y;
        inst->SetPathPositionPrevious(inst->path_position);
    });
    // Each stage ends the step early once a room change is waiting.
    StepEvents(EV_STEP_BEGIN);
    // An early return skips everything after it, including the removal of destroyed instances,
    // drawing, scrolling, animation and the cursor counter.
    if (RoomChangePending()) return;
    AdvanceTimeLines();
    if (RoomChangePending()) return;
    Alarms();
    if (RoomChangePending()) return;
    for (void (*input)() : {KeyboardEvents, JoystickEvents, MouseEvents}) {
        input();
        if (RoomChangePending()) return;
    }
    StepEvents(EV_STEP_NORMAL);
    if (RoomChangePending()) return;
    // Friction and gravity change the speed before the path step and the move; the end-of-path
    // event runs before Move.
    ForEveryActive([](CInstance* inst) {
        inst->ApplyFrictionAndGravity();
        if (PathStep(*inst)) PerformEvent(inst, inst, EV_OTHER, EV_END_OF_PATH);
        inst->Move();
    });
    OutsideAndBoundaryEvents();
    if (RoomChangePending()) return;
    CollisionEvents();
    if (RoomChangePending()) return;
    StepEvents(EV_STEP_END);
    if (RoomChangePending()) return;
    ParticleSystemsUpdateAll();
    // Destroyed instances are removed after the end step and before drawing, so they are not
    // drawn.
    CurrentInstances().RemoveDestroyed();
    if (g_LoopState.automatic_draw) {
        FollowViews();
        // Without a device (the world's own tests) nothing is drawn.
        if (DeviceExists()) DrawFrame(false);
    }
    // Scrolling and animation come after the frame, so it shows this step's layers and frames
    // before they advance.
    ScrollBackgrounds();
    ForEveryActive([](CInstance* inst) { inst->Animate(); });
    ++g_LoopState.cursor_counter;
    Call(g_LoopHooks.update_debug);
    InputStepEnd();
}

bool GameStart()
{
    // Event lists are built first and StartRooms comes last, so the first room's events run with
    // globals, score and randomness ready.
    BuildEventLists(TriggerCount());
    InitGlobals();
    g_Score.score = 0;
    g_Score.lives = -1;
    g_WorldVariables.cursor_sprite = -1;
    g_LoopState.cursor_counter = 0;
    g_LoopState.transition_kind = 0;
    Randomize();
    RunLibraryInitCode(g_LoopState.library_init_code);
    // A failing extension hook stops the start before any room exists; the caller then clears
    // running.
    if (g_LoopHooks.init_extensions && !g_LoopHooks.init_extensions()) return false;
    SetWindowCursor(g_Settings.show_cursor ? 0 : -1);
    StartRooms();
    return true;
}

void GameEnd()
{
    EndRooms();
    if (g_LoopHooks.final_extensions) g_LoopHooks.final_extensions();
}

bool CarryOutRoomChange()
{
    // Returns false only for end or abort, which also stop the run.
    const int32_t request = g_RunState.room_change;
    switch (request) {
        case ROOM_CHANGE_NONE:
            return true;
        case ROOM_CHANGE_END:
        case ROOM_CHANGE_ABORT:
            g_RunState.running = false;
            return false;
        case ROOM_CHANGE_RESTART:
            GameEnd();
            g_RunState.room_change = ROOM_CHANGE_NONE;
            GameStart();
            return true;
        case ROOM_CHANGE_LOAD:
            g_RunState.room_change = ROOM_CHANGE_NONE;
            IoClear();
            LoadGame(PendingLoadFile());
            return true;
        default:
            if (request >= 0) {
                // A non-negative request is a room index. With a device, TransitionBegin receives
                // DrawFrameForTransition, the room drawn without view following, before GoToRoom
                // leaves the room.
                if (DeviceExists()) TransitionBegin(g_LoopState.transition_kind, DrawFrameForTransition);
                GoToRoom(request);
            } else
                g_RunState.room_change = ROOM_CHANGE_NONE;
            return true;
    }
}

namespace {

// A fault that escaped the step's own error handling ends the game with its
// text, as a fatal error; the step it happened in still counts.
void FaultInStep(const std::string& text, int64_t steps_before)
{
    // steps_taken advances once per step: here only when the fault came before the count was
    // raised.
    if (g_LoopState.steps_taken == steps_before) ++g_LoopState.steps_taken;
    ShowError(text, true);
    CarryOutRoomChange();
}

void MainLoop()
{
    // A change that is already pending is carried out before the first step; an end or abort means
    // no step runs.
    if (!CarryOutRoomChange()) return;
    int64_t t_ref = ClockMicros();
    int64_t t_mark = t_ref;
    int32_t counted = 0;
    g_LoopState.fps = 0;
    ProcessMessages();
    // Pausing leaves the loop with running still set, so RunGame does not end the game.
    while (g_RunState.running && !g_RunState.paused) {
        const int64_t steps_before = g_LoopState.steps_taken;
        try {
            // --steps: the game ends as if game_end had been called, so its end events run.
            if (g_LoopState.max_steps >= 0 && g_LoopState.steps_taken >= g_LoopState.max_steps) {
                g_RunState.room_change = ROOM_CHANGE_END;
                CarryOutRoomChange();
                break;
            }
            TakeStep();
            ++g_LoopState.steps_taken;
            int64_t now = ClockMicros();
            if (now < t_ref) t_ref = now;
            CRoom& room = CurrentRoom();
            // A speed of 0 or below is set to 1 in the room itself, which keeps the division
            // defined.
            if (room.speed <= 0) room.speed = 1;
            // Example: speed 30 gives a 33333 µs period. If 10000 µs have passed since t_ref, the
            // wait is 23333 µs; a step longer than the period waits 0.
            const int64_t wait = std::clamp<int64_t>(1000000 / room.speed - (now - t_ref), 0, 1000000);
            SleepMicros(wait);
            SoundEngineUpdate();
            // The period's end, so that a late step is caught up by a shorter wait.
            t_ref = now + wait;
            if (t_ref < t_mark) t_mark = t_ref;
            // When the period end crosses a whole second, fps becomes the number of steps counted
            // since the last crossing: t_mark 2.9 s and t_ref 3.02 s publish it.
            if (t_mark / 1000000 < t_ref / 1000000) {
                g_LoopState.fps = counted;
                counted = 0;
                t_mark = t_ref;
            }
            ++counted;
            // No frame is presented while a room change waits; a step that ended early drew none.
            if (g_RunState.room_change == ROOM_CHANGE_NONE && g_LoopState.automatic_draw && DeviceExists())
                ShowFrame();
            CarryOutRoomChange();
            ProcessMessages();
        } catch (const std::bad_alloc&) {
            // What the step held is freed by now, so the end can be shown.
            FaultInStep("Out of memory.", steps_before);
        } catch (const std::exception& e) {
            FaultInStep(std::string("Unexpected error: ") + e.what(), steps_before);
        } catch (...) {
            FaultInStep("Unexpected error: unknown exception", steps_before);
        }
    }
}

}  // namespace

void RunGame()
{
    // A fresh start resets the step count; a paused game skips this and resumes.
    if (!g_RunState.running) {
        g_RunState.running = true;
        g_RunState.room_change = ROOM_CHANGE_NONE;
        g_LoopState.steps_taken = 0;
        if (!GameStart()) {
            g_RunState.running = false;
            return;
        }
    }
    g_RunState.running = true;
    g_RunState.paused = false;
    MainLoop();
    // GameEnd runs only when the loop stopped the game, not when it was paused.
    if (!g_RunState.running) GameEnd();
}

void SingleStep()
{
    if (!g_RunState.running || !g_RunState.paused) return;
    const int64_t steps_before = g_LoopState.steps_taken;
    try {
        ProcessMessages();
        if (g_LoopState.max_steps >= 0 && g_LoopState.steps_taken >= g_LoopState.max_steps) {
            g_RunState.room_change = ROOM_CHANGE_END;
        } else {
            TakeStep();
            ++g_LoopState.steps_taken;
            if (g_RunState.room_change == ROOM_CHANGE_NONE && g_LoopState.automatic_draw && DeviceExists())
                ShowFrame();
        }
        CarryOutRoomChange();
        ProcessMessages();
    } catch (const std::exception& e) {
        // std::bad_alloc lands here too, with its own what() text rather than the loop's
        // out-of-memory message.
        FaultInStep(e.what(), steps_before);
    } catch (...) {
        FaultInStep("unknown exception", steps_before);
    }
    // The step ended the game: it ends here, as the loop would have ended it.
    if (!g_RunState.running) {
        g_RunState.paused = false;
        GameEnd();
    }
}

bool LookupResourceName(std::string_view name, RValue& out)
{
    // The first match wins, searched from objects through to trigger constants: a name shared by
    // an object and a sprite gives the object's index, as a real value.
    int32_t index = ObjectFind(name);
    if (index < 0) index = g_Sprites.Find(name);
    if (index < 0) index = g_Sounds.Find(name);
    if (index < 0) index = g_Backgrounds.Find(name);
    if (index < 0) index = g_Paths.Find(name);
    if (index < 0) index = g_Fonts.Find(name);
    if (index < 0) index = TimeLineFind(name);
    if (index < 0) index = ScriptIndex(name);
    if (index < 0) index = RoomFind(name);
    if (index < 0) index = TriggerIndexOfConstant(name);
    if (index < 0) return false;
    out = RValue(double(index));
    return true;
}
