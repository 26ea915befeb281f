/*
 * Script functions that run an object's event code on an instance: by type and number for the
 * instance's own object or a given one, a user event, or the parent's version of the running
 * event. Each passes self and other on to PerformObjectEvent.
 */
#include "world/Function_Event.h"

#include <cmath>

#include "script/Code_Error.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"
#include "world/Event_Main.h"
#include "world/Object_Class.h"

namespace {

BUILTIN(F_EventPerform)
{
    // Uses the instance's own object, so without an instance there is nothing to run.
    if (self) PerformObjectEvent(self, other, self->object_index, ValueToInt(args[0]), ValueToInt(args[1]));
}

BUILTIN(F_EventPerformObject)
{
    PerformObjectEvent(self, other, ValueToInt(args[0]), ValueToInt(args[1]), ValueToInt(args[2]));
}

BUILTIN(F_EventUser)
{
    // User event n is numbered from EV_USER0 within the other events, so 0 runs EV_USER0 and 2
    // runs EV_USER0 + 2.
    if (self) PerformObjectEvent(self, other, self->object_index, EV_OTHER, EV_USER0 + ValueToInt(args[0]));
}

BUILTIN(F_EventInherited)
{
    // In a time line moment the context names a time line, not an object.
    if (!g_ErrorContext.in_event || g_ErrorContext.event_type == EVENT_TYPE_TIME_LINE) return;
    // The owner is the object whose code is running, not self's object, so an inherited call made
    // from a parent's event climbs on to that parent's parent.
    const CObject* owner = ObjectGet(g_ErrorContext.object);
    if (!owner || !ObjectExists(owner->parent)) return;
    PerformObjectEvent(self, other, owner->parent, g_ErrorContext.event_type, g_ErrorContext.event_number);
}

const RFunctionEntry kEventFunctions[] = {
    {"event_perform", F_EventPerform, 2},
    {"event_perform_object", F_EventPerformObject, 3},
    {"event_user", F_EventUser, 1},
    {"event_inherited", F_EventInherited, 0},
};

}  // namespace

void RegisterEventFunctions()
{
    RegisterFamily(kEventFunctions);
}
