#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/Code_Error.h"
#include "world/Instance_List.h"

class CInstance;

// Event types; the number's meaning depends on the type.
enum : int32_t {
    EV_CREATE = 0,
    EV_DESTROY = 1,
    EV_ALARM = 2,
    EV_STEP = 3,
    EV_COLLISION = 4,
    EV_KEYBOARD = 5,
    EV_MOUSE = 6,
    EV_OTHER = 7,
    EV_DRAW = 8,
    EV_KEYPRESS = 9,
    EV_KEYRELEASE = 10,
    EV_TRIGGER = 11,
    EVENT_TYPE_COUNT = 12,
};

enum : int32_t { EV_STEP_NORMAL = 0, EV_STEP_BEGIN = 1, EV_STEP_END = 2 };

enum : int32_t {
    EV_OUTSIDE = 0,
    EV_BOUNDARY = 1,
    EV_GAME_START = 2,
    EV_GAME_END = 3,
    EV_ROOM_START = 4,
    EV_ROOM_END = 5,
    EV_NO_MORE_LIVES = 6,
    EV_ANIMATION_END = 7,
    EV_END_OF_PATH = 8,
    EV_NO_MORE_HEALTH = 9,
    EV_USER0 = 10,
    EV_CLOSE_BUTTON = 30,
    EV_OUTSIDE_VIEW0 = 40,
    EV_BOUNDARY_VIEW0 = 50,
};

enum : int32_t {
    EV_LEFT_BUTTON = 0,
    EV_NO_BUTTON = 3,
    EV_LEFT_PRESS = 4,
    EV_LEFT_RELEASE = 7,
    EV_MOUSE_ENTER = 10,
    EV_MOUSE_LEAVE = 11,
    EV_GLOBAL_PRESS = 12,
    EV_GLOBAL_RELEASE = 13,
    EV_JOYSTICK1_LEFT = 16,
    EV_JOYSTICK1_BUTTON1 = 21,
    EV_JOYSTICK2_LEFT = 31,
    EV_JOYSTICK2_BUTTON1 = 36,
    EV_GLOBAL_LEFT_BUTTON = 50,
    EV_GLOBAL_LEFT_PRESS = 53,
    EV_GLOBAL_LEFT_RELEASE = 56,
    EV_MOUSE_WHEEL_UP = 60,
    EV_MOUSE_WHEEL_DOWN = 61,
};

// True while a room change, game end, restart or load is waiting.
bool RoomChangePending();

// ---- Event lists and collision pairs ---------------------------------------------------

// Rebuilds the event lists and the collision pairs from the current objects;
// at game start and whenever objects or their events change. Trigger events
// cover 0 .. trigger_count - 1.
void BuildEventLists(int32_t trigger_count);
// The objects, in ascending index, that have or inherit (type, number); empty
// for a number outside its type's covered range (so keys above 128 and every
// collision number have none).
const std::vector<int32_t>& EventList(int32_t type, int32_t number);

struct RCollisionPair {
    int32_t a, b;  // a <= b
};
const std::vector<RCollisionPair>& CollisionPairs();

// ---- Performing events -------------------------------------------------------------

// Runs the event (type, number) of `object`, looked up through its ancestors,
// for self; nothing while a room change is pending or when there is none.
void PerformObjectEvent(CInstance* self, CInstance* other, int32_t object, int32_t type, int32_t number);
// The same with self's own object; a null self does nothing.
void PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t number);
// Every instance of the current room, count taken once, destroyed skipped,
// each as its own self and other.
void PerformForAll(int32_t type, int32_t number);

// The dispatch pattern of the main loop: for each object of the event's list,
// the instances of exactly that object (count taken once per object), those
// flagged destroyed skipped, each handed to `visit`.
template <class F>
void ForEachListedInstance(int32_t type, int32_t number, F&& visit)
{
    for (int32_t object : EventList(type, number)) {
        CInstanceList& room = CurrentInstances();
        const int32_t n = room.OwnCount(object);
        for (int32_t k = 0; k < n; ++k) {
            CInstance* inst = CurrentInstances().OwnAt(object, k);
            if (!inst || inst->deleted) continue;
            visit(inst);
        }
    }
}

// Dispatch with self = other = each visited instance.
void DispatchEvent(int32_t type, int32_t number);

// ---- Names -------------------------------------------------------------------------------

// The event's name as error messages and the debug window show it.
std::string EventName(int32_t type, int32_t number);

// The event, object and time line names that error reporting shows (the
// wiring installs them).
RErrorNameHooks WorldErrorNames();
