// The library actions for instances and sprites, rooms, the game and time:
// creating, changing and destroying instances, their sprite and its drawing
// values, replacing resources from files, moving between rooms, alarms and time
// lines. Where a built-in function does the work, the action calls it.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Platform_Files.h"
#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "sound/Sound_Class.h"
#include "stdlib/Support_Random.h"
#include "world/Action_Call.h"
#include "world/Action_Support.h"
#include "world/Event_Main.h"
#include "world/Function_Action.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"

namespace {

// ---- Instances -------------------------------------------------------------------------

BUILTIN(F_ActionCreateObject)
{
    CreateInstance(ArgInt(args[0]), ActionX(self, args[1]), ActionY(self, args[2]));
}

// The new instance already moves when its create event runs.
BUILTIN(F_ActionCreateObjectMotion)
{
    CInstance* made = AddInstanceChecked(ArgInt(args[0]), ActionX(self, args[1]), ActionY(self, args[2]));
    if (!made) return;
    made->SetSpeed(args[3].real);
    made->SetDirection(args[4].real);
    PerformEvent(made, made, EV_CREATE, 0);
}

// One of the four that exist, each as likely; none existing creates nothing.
BUILTIN(F_ActionCreateObjectRandom)
{
    const int32_t objects[4] = {ArgInt(args[0]), ArgInt(args[1]), ArgInt(args[2]), ArgInt(args[3])};
    if (std::none_of(std::begin(objects), std::end(objects), ObjectExists)) return;
    int32_t chosen = objects[RandomBelow(4)];
    while (!ObjectExists(chosen)) chosen = objects[RandomBelow(4)];
    CreateInstance(chosen, ActionX(self, args[4]), ActionY(self, args[5]));
}

BUILTIN(F_ActionChangeObject)
{
    if (self) ChangeInstance(self, ArgInt(args[0]), ArgInt(args[1]) > 0);
}

BUILTIN(F_ActionKillObject)
{
    DestroyInstance(self);
}

BUILTIN(F_ActionKillPosition)
{
    CallBuiltin("position_destroy", self, other, {ActionX(self, args[0]), ActionY(self, args[1])});
}

// ---- Sprites ---------------------------------------------------------------------------

BUILTIN(F_ActionSetSprite)
{
    if (!self) return;
    SetSpriteChecked(self, ArgInt(args[0]));
    if (args[1].real > 0) {
        self->SetXScale(args[1].real);
        self->SetYScale(args[1].real);
    }
}

BUILTIN(F_ActionSpriteSet)
{
    if (!self) return;
    SetSpriteChecked(self, ArgInt(args[0]));
    if (args[1].real >= 0) self->image_index = args[1].real;
    self->image_speed = args[2].real;
}

// Mirror 1 flips horizontally, 2 vertically, 3 both, after the scales are set.
BUILTIN(F_ActionSpriteTransform)
{
    if (!self) return;
    self->SetXScale(args[0].real);
    self->SetYScale(args[1].real);
    self->SetAngle(args[2].real);
    const int32_t mirror = ArgInt(args[3]);
    if (mirror == 1 || mirror == 3) self->SetXScale(-self->image_xscale);
    if (mirror == 2 || mirror == 3) self->SetYScale(-self->image_yscale);
}

BUILTIN(F_ActionSpriteColor)
{
    if (!self) return;
    self->image_blend = ArgInt(args[0]);
    self->image_alpha = args[1].real;
}

// ---- Replacing resources from files ----------------------------------------------------

bool HasExtension(const std::string& file, std::string_view extension)
{
    if (file.size() < extension.size()) return false;
    return std::equal(extension.begin(), extension.end(), file.end() - std::ptrdiff_t(extension.size()),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

// The checks every replacing action makes first; false after reporting.
bool CanReplace(bool resource_exists, const std::string& file)
{
    if (!resource_exists) {
        ShowError("Trying to replace non-existing resource.", false);
        return false;
    }
    if (!FileExists(file)) {
        ShowError("File does not exist.", false);
        return false;
    }
    return true;
}

// A sprite file replaces the whole sprite; a picture keeps the sprite's origin
// and loses the colour of its corner pixel.
BUILTIN(F_ActionReplaceSprite)
{
    const std::string file = ArgText(args[1]);
    const CSprite* sprite = g_Sprites.Get(ArgInt(args[0]));
    if (!CanReplace(sprite != nullptr, file)) return;
    if (HasExtension(file, ".ovspr"))
        CallBuiltin("sprite_replace_sprite", self, other, {args[0], args[1]});
    else
        CallBuiltin(
            "sprite_replace", self, other,
            {args[0], args[1], args[2], 1.0, 0.0, double(sprite->XOrigin()), double(sprite->YOrigin())});
}

// The sound keeps its kind and preload flag.
BUILTIN(F_ActionReplaceSound)
{
    const std::string file = ArgText(args[1]);
    const CSound* sound = g_Sounds.Get(ArgInt(args[0]));
    if (!CanReplace(sound != nullptr, file)) return;
    CallBuiltin("sound_replace", self, other,
                {args[0], args[1], double(sound->kind), sound->preload ? 1.0 : 0.0});
}

BUILTIN(F_ActionReplaceBackground)
{
    const std::string file = ArgText(args[1]);
    if (!CanReplace(g_Backgrounds.Exists(ArgInt(args[0])), file)) return;
    if (HasExtension(file, ".ovbck"))
        CallBuiltin("background_replace_background", self, other, {args[0], args[1]});
    else
        CallBuiltin("background_replace", self, other, {args[0], args[1], 0.0, 0.0});
}

// ---- Rooms and the game ----------------------------------------------------------------

// The room functions take the transition kind as it stands when the room is
// left, so the action's kind is put there first.
void GotoWithTransition(const char* function, const RValue& transition, CInstance* self, CInstance* other,
                        std::initializer_list<RValue> args)
{
    g_LoopState.transition_kind = ArgInt(transition);
    CallBuiltin(function, self, other, args);
}

BUILTIN(F_ActionPreviousRoom)
{
    GotoWithTransition("room_goto_previous", args[0], self, other, {});
}

BUILTIN(F_ActionNextRoom)
{
    GotoWithTransition("room_goto_next", args[0], self, other, {});
}

BUILTIN(F_ActionCurrentRoom)
{
    GotoWithTransition("room_restart", args[0], self, other, {});
}

BUILTIN(F_ActionAnotherRoom)
{
    GotoWithTransition("room_goto", args[1], self, other, {args[0]});
}

BUILTIN(F_ActionIfPreviousRoom)
{
    const std::vector<int32_t>& order = RoomOrder();
    result.SetReal(order.empty() || order.front() != CurrentRoomIndex());
}

BUILTIN(F_ActionIfNextRoom)
{
    const std::vector<int32_t>& order = RoomOrder();
    result.SetReal(order.empty() || order.back() != CurrentRoomIndex());
}

BUILTIN(F_ActionEndGame)
{
    CallBuiltin("game_end", self, other, {});
}

BUILTIN(F_ActionRestartGame)
{
    CallBuiltin("game_restart", self, other, {});
}

BUILTIN(F_ActionSaveGame)
{
    CallBuiltin("game_save", self, other, {args[0]});
}

BUILTIN(F_ActionLoadGame)
{
    CallBuiltin("game_load", self, other, {args[0]});
}

BUILTIN(F_ActionSleep)
{
    if (ArgFlag(args[1])) CallBuiltin("screen_redraw", self, other, {});
    CallBuiltin("sleep", self, other, {args[0]});
}

// ---- Alarms and time lines -------------------------------------------------------------

// Relative only adds to an alarm that is counting down; one that is off is set.
BUILTIN(F_ActionSetAlarm)
{
    if (!self) return;
    const int32_t alarm = ArgInt(args[1]);
    const int32_t steps = ArgInt(args[0]);
    const int32_t current = self->GetAlarm(alarm);
    // Added as reals, so a huge count saturates instead of overflowing.
    self->SetAlarm(alarm, ActionRelative() && current >= 0 ? RoundToInt32(double(current) + steps) : steps);
}

BUILTIN(F_ActionSetTimeline)
{
    if (!self) return;
    self->timeline_index = ArgInt(args[0]);
    self->timeline_position = ArgInt(args[1]);
    self->timeline_running = true;
}

// Start 0 means at once; loop 1 means looping.
BUILTIN(F_ActionTimelineSet)
{
    if (!self) return;
    self->timeline_index = ArgInt(args[0]);
    self->timeline_position = ArgInt(args[1]);
    self->timeline_running = ArgInt(args[2]) == 0;
    self->timeline_loop = ArgInt(args[3]) == 1;
}

BUILTIN(F_ActionTimelineStart)
{
    if (self) self->timeline_running = true;
}

BUILTIN(F_ActionTimelinePause)
{
    if (self) self->timeline_running = false;
}

BUILTIN(F_ActionTimelineStop)
{
    if (!self) return;
    self->timeline_position = 0;
    self->timeline_running = false;
}

BUILTIN(F_ActionSetTimelinePosition)
{
    if (self) self->timeline_position = RelativeValue(self->timeline_position, ArgInt(args[0]));
}

BUILTIN(F_ActionSetTimelineSpeed)
{
    if (self) self->timeline_speed = RelativeValue(self->timeline_speed, args[0].real);
}

const RFunctionEntry kActionMainFunctions[] = {
    {"action_create_object", F_ActionCreateObject, 3},
    {"action_create_object_motion", F_ActionCreateObjectMotion, 5},
    {"action_create_object_random", F_ActionCreateObjectRandom, 6},
    {"action_change_object", F_ActionChangeObject, 2},
    {"action_kill_object", F_ActionKillObject, 0},
    {"action_kill_position", F_ActionKillPosition, 2},
    {"action_set_sprite", F_ActionSetSprite, 2},
    {"action_sprite_set", F_ActionSpriteSet, 3},
    {"action_sprite_transform", F_ActionSpriteTransform, 4},
    {"action_sprite_color", F_ActionSpriteColor, 2},
    {"action_replace_sprite", F_ActionReplaceSprite, 3},
    {"action_replace_sound", F_ActionReplaceSound, 2},
    {"action_replace_background", F_ActionReplaceBackground, 2},
    {"action_previous_room", F_ActionPreviousRoom, 1},
    {"action_next_room", F_ActionNextRoom, 1},
    {"action_current_room", F_ActionCurrentRoom, 1},
    {"action_another_room", F_ActionAnotherRoom, 2},
    {"action_if_previous_room", F_ActionIfPreviousRoom, 0},
    {"action_if_next_room", F_ActionIfNextRoom, 0},
    {"action_end_game", F_ActionEndGame, 0},
    {"action_restart_game", F_ActionRestartGame, 0},
    {"action_save_game", F_ActionSaveGame, 1},
    {"action_load_game", F_ActionLoadGame, 1},
    {"action_set_alarm", F_ActionSetAlarm, 2},
    {"action_sleep", F_ActionSleep, 2},
    {"action_set_timeline", F_ActionSetTimeline, 2},
    {"action_timeline_set", F_ActionTimelineSet, 4},
    {"action_timeline_start", F_ActionTimelineStart, 0},
    {"action_timeline_pause", F_ActionTimelinePause, 0},
    {"action_timeline_stop", F_ActionTimelineStop, 0},
    {"action_set_timeline_position", F_ActionSetTimelinePosition, 1},
    {"action_set_timeline_speed", F_ActionSetTimelineSpeed, 1},
};

}  // namespace

void RegisterActionMainFunctions()
{
    RegisterFamily(kActionMainFunctions);
}
