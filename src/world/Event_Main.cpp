/*
 * Keeps, for each event type and number, the list of objects that have or inherit that event, and
 * the object pairs with a collision event in either direction; it also runs events for instances
 * and names them. BuildEventLists fills both stores from the object table and has to run again
 * after objects or their events change, because EventList, CollisionPairs and the dispatch helpers
 * only read what it stored. The other performers here all end in PerformObjectEvent, which points
 * the error context at the event's owner, type and number for the length of the run and then
 * restores it. EventName and its private helpers turn (type, number) into text, which
 * WorldErrorNames hands to error reporting.
 */
#include "world/Event_Main.h"

#include "script/Code_Error.h"
#include "script/Run_State.h"
#include "world/Object_Class.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"

namespace {

// One vector per event type, indexed by event number; each inner vector holds object indices in
// ascending order, because BuildEventLists scans objects from 0 upward.
std::vector<std::vector<int32_t>> g_EventLists[EVENT_TYPE_COUNT];
// Each unordered pair appears at most once, with a <= b; a == b appears when an object has a
// collision event with itself.
std::vector<RCollisionPair> g_CollisionPairs;
// Returned by reference for any request outside the stored range, so callers get an empty list
// without a new allocation.
const std::vector<int32_t> kNoObjects;

// How many numbers of each type have an event list.
int32_t CoveredNumbers(int32_t type, int32_t trigger_count)
{
    // Numbers below the returned count get a list and all others get none; for example, alarms
    // cover 0..12 and the default types cover 0..128. Collisions return 0 because they are kept as
    // pairs instead, and a negative trigger count becomes 0.
    switch (type) {
        case EV_CREATE:
        case EV_DESTROY:
        case EV_DRAW:
            return 1;
        case EV_ALARM:
            return 13;
        case EV_STEP:
            return 17;
        case EV_COLLISION:
            return 0;
        case EV_TRIGGER:
            return trigger_count > 0 ? trigger_count : 0;
        default:
            return 129;
    }
}

// True when object a has a collision event with object b, as FindEvent resolves it.
bool HasCollisionEvent(int32_t a, int32_t b)
{
    return FindEvent(a, EV_COLLISION, b) != nullptr;
}

}  // namespace

bool RoomChangePending()
{
    return g_RunState.room_change != ROOM_CHANGE_NONE;
}

// ---- Event lists -------------------------------------------------------------------------

void BuildEventLists(int32_t trigger_count)
{
    const int32_t objects = ObjectCount();
    for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type) {
        auto& lists = g_EventLists[type];
        // assign replaces every list, so lists from an earlier build never linger, and the trigger
        // lists grow or shrink with trigger_count.
        lists.assign(size_t(CoveredNumbers(type, trigger_count)), {});
        for (size_t number = 0; number < lists.size(); ++number)
            for (int32_t o = 0; o < objects; ++o)
                if (FindEvent(o, type, int32_t(number))) lists[number].push_back(o);
    }
    g_CollisionPairs.clear();
    // b starts at a, so each unordered pair is tested once, and both directions are asked. For
    // example, if only object 5 reacts to object 2, then at a = 2, b = 5 the second test succeeds
    // and {2, 5} is stored.
    for (int32_t a = 0; a < objects; ++a) {
        if (!ObjectExists(a)) continue;
        for (int32_t b = a; b < objects; ++b)
            if (ObjectExists(b) && (HasCollisionEvent(a, b) || HasCollisionEvent(b, a)))
                g_CollisionPairs.push_back({a, b});
    }
}

const std::vector<int32_t>& EventList(int32_t type, int32_t number)
{
    // A type out of range or a negative number gets the empty list. So does a number at or past
    // the covered count: EventList(EV_ALARM, 13) is empty, and so is any collision number.
    if (type < 0 || type >= EVENT_TYPE_COUNT || number < 0) return kNoObjects;
    const auto& lists = g_EventLists[type];
    return size_t(number) < lists.size() ? lists[size_t(number)] : kNoObjects;
}

const std::vector<RCollisionPair>& CollisionPairs()
{
    return g_CollisionPairs;
}

// ---- Performing ------------------------------------------------------------------------------

void PerformObjectEvent(CInstance* self, CInstance* other, int32_t object, int32_t type, int32_t number)
{
    // This check is made on every call, so a room change requested by one event stops the
    // remaining instances of a loop from running theirs.
    if (!self || RoomChangePending()) return;
    int32_t owner = object;
    // owner receives the object that actually defines the event, which may be an ancestor of
    // `object`, and that owner is what the error context reports.
    CEvent* event = FindEvent(object, type, number, &owner);
    if (!event) return;
    RErrorContext& c = g_ErrorContext;
    // The saved copy lets a nested event started by an action restore the outer event's context
    // when it returns.
    const RErrorContext saved = c;
    c.in_event = true;
    c.object = owner;
    c.event_type = type;
    c.event_number = number;
    // A null other is replaced by self, so the actions always have an other instance.
    RunActionList(self, other ? other : self, event->actions);
    // The action index is left as the inner walker set it.
    c.in_event = saved.in_event;
    c.object = saved.object;
    c.event_type = saved.event_type;
    c.event_number = saved.event_number;
}

void PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t number)
{
    if (self) PerformObjectEvent(self, other, self->object_index, type, number);
}

void PerformForAll(int32_t type, int32_t number)
{
    if (RoomChangePending()) return;
    // The instance at each position is fetched anew on every pass, but positions at or beyond n,
    // such as instances added during the loop, are not visited.
    const int32_t n = CurrentInstances().Count();
    for (int32_t i = 0; i < n; ++i) {
        CInstance* inst = CurrentInstances().At(i);
        if (inst && !inst->deleted) PerformEvent(inst, inst, type, number);
    }
}

void DispatchEvent(int32_t type, int32_t number)
{
    // Unlike PerformForAll, this visits only instances of objects listed for the event, object by
    // object in ascending index.
    ForEachListedInstance(type, number, [&](CInstance* inst) { PerformEvent(inst, inst, type, number); });
}

// ---- Names ---------------------------------------------------------------------------------

namespace {

std::string KeyName(int32_t code)
{
    switch (code) {
        case 0:
            return "<no key>";
        case 1:
            return "<any key>";
        case 8:
            return "<Backspace>";
        case 9:
            return "<Tab>";
        case 13:
            return "<Enter>";
        case 16:
            return "<Shift>";
        case 17:
            return "<Ctrl>";
        case 18:
            return "<Alt>";
        case 27:
            return "<Escape>";
        case 32:
            return "<Space>";
        case 33:
            return "<Page Up>";
        case 34:
            return "<Page Down>";
        case 35:
            return "<End>";
        case 36:
            return "<Home>";
        case 37:
            return "<Left>";
        case 38:
            return "<Up>";
        case 39:
            return "<Right>";
        case 40:
            return "<Down>";
        case 45:
            return "<Insert>";
        case 46:
            return "<Delete>";
        case 106:
            return "Keypad *";
        case 107:
            return "Keypad +";
        case 109:
            return "Keypad -";
        case 110:
            return "Keypad .";
        case 111:
            return "Keypad /";
        default:
            break;
    }
    // Digit and letter codes become their own character, so 65 gives "A-key". Codes 96..105 give
    // "Keypad 0".."Keypad 9", and 112..123 give F1..F12 (112 - 111 = 1).
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) return std::string(1, char(code)) + "-key";
    if (code >= 96 && code <= 105) return "Keypad " + std::to_string(code - 96);
    if (code >= 112 && code <= 123) return "F" + std::to_string(code - 111);
    return "<unknown>";
}

std::string MouseName(int32_t n)
{
    static const char* const kButtons[] = {"Left", "Right", "Middle"};
    if (n >= 0 && n <= 2) return std::string(kButtons[n]) + " Button";
    if (n == 3) return "No Button";
    if (n >= 4 && n <= 6) return std::string(kButtons[n - 4]) + " Pressed";
    if (n >= 7 && n <= 9) return std::string(kButtons[n - 7]) + " Released";
    if (n == 10) return "Mouse Enter";
    if (n == 11) return "Mouse Leave";
    static const char* const kDirections[] = {"Left", "Right", "Up", "Down"};
    // Each stick has four directions at base..base+3 and eight buttons from base+5. For example,
    // 23 with base 16 gives "Joystick 1 Button 3", since 23 - 16 - 4 = 3.
    for (int32_t stick = 1; stick <= 2; ++stick) {
        const int32_t base = stick == 1 ? 16 : 31;
        const std::string name = "Joystick " + std::to_string(stick) + " ";
        if (n >= base && n <= base + 3) return name + kDirections[n - base];
        if (n >= base + 5 && n <= base + 12) return name + "Button " + std::to_string(n - base - 4);
    }
    if (n >= 50 && n <= 52) return std::string("Glob ") + kButtons[n - 50] + " Button";
    if (n >= 53 && n <= 55) return std::string("Glob ") + kButtons[n - 53] + " Pressed";
    if (n >= 56 && n <= 58) return std::string("Glob ") + kButtons[n - 56] + " Released";
    if (n == 60) return "Mouse Wheel Up";
    if (n == 61) return "Mouse Wheel Down";
    return "<unknown>";
}

std::string OtherName(int32_t n)
{
    static const char* const kNames[] = {
        "Outside Room", "Intersect Boundary", "Game Start",    "Game End",    "Room Start",
        "Room End",     "No More Lives",      "Animation End", "End Of Path", "No More Health"};
    if (n >= 0 && n <= 9) return kNames[n];
    // User events are numbered from 0, so 10 gives "User Defined 0" and 25 gives "User Defined
    // 15".
    if (n >= 10 && n <= 25) return "User Defined " + std::to_string(n - 10);
    if (n == 30) return "Close Button";
    if (n >= 40 && n <= 47) return "Outside View " + std::to_string(n - 40);
    if (n >= 50 && n <= 57) return "Boundary View " + std::to_string(n - 50);
    return "<unknown>";
}

std::string StepKindName(int32_t n)
{
    switch (n) {
        case 0:
            return "";
        case 1:
            return "Begin";
        case 2:
            return "End";
        default:
            return "<unknown>";
    }
}

}  // namespace

std::string EventName(int32_t type, int32_t number)
{
    switch (type) {
        case EV_CREATE:
            return "Create Event";
        case EV_DESTROY:
            return "Destroy Event";
        case EV_ALARM:
            return "Alarm Event for alarm " + std::to_string(number);
        case EV_STEP:
            return StepKindName(number) + " Step Event";
        case EV_COLLISION:
            // For collisions, the event number is the other object's index, which is why it is
            // passed to ObjectName.
            return "Collision Event with object " + ObjectName(number);
        case EV_KEYBOARD:
            return "Keyboard Event for " + KeyName(number) + " Key";
        case EV_MOUSE:
            return "Mouse Event for " + MouseName(number);
        case EV_OTHER:
            return "Other Event: " + OtherName(number);
        case EV_DRAW:
            return "Draw Event";
        case EV_KEYPRESS:
            return "Key Press Event for " + KeyName(number) + " Key";
        case EV_KEYRELEASE:
            return "Key Release Event for " + KeyName(number) + " Key";
        case EV_TRIGGER:
            return "Trigger Event: " + TriggerName(number);
        default:
            return "<Unknown Event>";
    }
}

RErrorNameHooks WorldErrorNames()
{
    // Only these three names are filled in here; any other hook keeps the default RErrorNameHooks
    // gives it.
    RErrorNameHooks hooks;
    hooks.event_name = EventName;
    hooks.object_name = ObjectName;
    hooks.time_line_name = TimeLineName;
    return hooks;
}
