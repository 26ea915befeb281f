/*
 * Implements the collision query builtins by passing script arguments to the searches in
 * Event_Collision and Collision_Main. Results are an id or noone, or 1 and 0. The place functions
 * test self as if moved to (x, y), and the position functions test a single point. place_meeting
 * and position_meeting first turn the self and other selectors into ids. position_destroy and
 * position_change walk the active list and act on every instance under the point.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "resources/Collision_Main.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"
#include "world/Event_Collision.h"
#include "world/Function_Move.h"
#include "world/Instance_Class.h"
#include "world/Instance_List.h"
#include "world/Object_Class.h"

namespace {

// Scripts receive a number in every case: the id, or SELECT_NOONE when there is no instance.
double IdOrNoone(const CInstance* inst)
{
    return inst ? inst->id : SELECT_NOONE;
}

// The selectors of place_meeting and position_meeting: -1 and -2 name self
// and other by id (noone when there is none).
int32_t MeetingSelector(const RValue& v, CInstance* self, CInstance* other)
{
    const int32_t selector = ValueToInt(v);
    // A missing self or other becomes SELECT_NOONE, so the search is given that selector instead
    // of a negative one it would read as self or other.
    if (selector == SELECT_SELF) return self ? self->id : SELECT_NOONE;
    if (selector == SELECT_OTHER) return other ? other->id : SELECT_NOONE;
    return selector;
}

// ---- Places: self moved there for the test ----------------------------------------------

BUILTIN(F_PlaceFree)
{
    // Without a self the result is left as the call set it up. place_free tests solid instances
    // only, and place_empty tests all instances.
    if (self) result.SetReal(PlaceIsFree(self, args[0].real, args[1].real, true));
}

BUILTIN(F_PlaceEmpty)
{
    if (self) result.SetReal(PlaceIsFree(self, args[0].real, args[1].real, false));
}

BUILTIN(F_PlaceMeeting)
{
    const int32_t selector = MeetingSelector(args[2], self, other);
    result.SetReal(PlaceSearch(self, args[0].real, args[1].real, selector, false) != nullptr);
}

BUILTIN(F_InstancePlace)
{
    result.SetReal(IdOrNoone(PlaceSearch(self, args[0].real, args[1].real, ValueToInt(args[2]), false)));
}

// ---- Points --------------------------------------------------------------------------------

BUILTIN(F_InstancePosition)
{
    // The position queries pass true and false where collision_point passes its last two script
    // arguments.
    result.SetReal(
        IdOrNoone(CollisionPointSearch(self, args[0].real, args[1].real, ValueToInt(args[2]), true, false)));
}

BUILTIN(F_PositionEmpty)
{
    result.SetReal(CollisionPointSearch(self, args[0].real, args[1].real, SELECT_ALL, true, false) ==
                   nullptr);
}

BUILTIN(F_PositionMeeting)
{
    const int32_t selector = MeetingSelector(args[2], self, other);
    result.SetReal(CollisionPointSearch(self, args[0].real, args[1].real, selector, true, false) != nullptr);
}

// Every active instance under the point, in list order, count taken once.
template <class F>
void ForEachAtPoint(double x, double y, F&& act)
{
    // The count is read once, so instances that act creates are not visited. The list is fetched
    // again for each index, and null entries are skipped.
    const int32_t n = CurrentInstances().Count();
    for (int32_t i = 0; i < n; ++i) {
        CInstance* inst = CurrentInstances().At(i);
        if (inst && PointCollides(*inst, x, y, true)) act(inst);
    }
}

BUILTIN(F_PositionDestroy)
{
    ForEachAtPoint(args[0].real, args[1].real, [](CInstance* inst) { DestroyInstance(inst); });
}

BUILTIN(F_PositionChange)
{
    const int32_t object = ValueToInt(args[2]);
    // The object is checked once, before any instance is changed. A bad index shows a non-fatal
    // error and changes nothing.
    if (!ObjectExists(object)) {
        ShowError("Asking to change into non-existing object: " + std::to_string(object), false);
        return;
    }
    const bool perform = ArgFlag(args[3]);
    ForEachAtPoint(args[0].real, args[1].real,
                   [&](CInstance* inst) { ChangeInstance(inst, object, perform); });
}

// ---- Shapes ----------------------------------------------------------------------------------

BUILTIN(F_CollisionPoint)
{
    result.SetReal(IdOrNoone(CollisionPointSearch(self, args[0].real, args[1].real, ValueToInt(args[2]),
                                                  ArgFlag(args[3]), ArgFlag(args[4]))));
}

BUILTIN(F_CollisionRectangle)
{
    result.SetReal(
        IdOrNoone(CollisionRectangleSearch(self, args[0].real, args[1].real, args[2].real, args[3].real,
                                           ValueToInt(args[4]), ArgFlag(args[5]), ArgFlag(args[6]))));
}

BUILTIN(F_CollisionCircle)
{
    const double x = args[0].real, y = args[1].real, r = args[2].real;
    // A circle is searched as the ellipse inside the square from x - r to x + r and from y - r to
    // y + r.
    result.SetReal(IdOrNoone(CollisionEllipseSearch(self, x - r, y - r, x + r, y + r, ValueToInt(args[3]),
                                                    ArgFlag(args[4]), ArgFlag(args[5]))));
}

BUILTIN(F_CollisionEllipse)
{
    result.SetReal(
        IdOrNoone(CollisionEllipseSearch(self, args[0].real, args[1].real, args[2].real, args[3].real,
                                         ValueToInt(args[4]), ArgFlag(args[5]), ArgFlag(args[6]))));
}

BUILTIN(F_CollisionLine)
{
    result.SetReal(IdOrNoone(CollisionLineSearch(self, args[0].real, args[1].real, args[2].real, args[3].real,
                                                 ValueToInt(args[4]), ArgFlag(args[5]), ArgFlag(args[6]))));
}

// ---- Distances -------------------------------------------------------------------------------

// How far v lies outside [low, high] (0 inside).
double Gap(double v, double low, double high)
{
    // The result is signed: Gap(5, 10, 20) is -5 and Gap(25, 10, 20) is 5. It is only ever
    // squared, so the sign does not matter.
    return v > high ? v - high : v < low ? v - low : 0;
}

BUILTIN(F_DistanceToPoint)
{
    if (!self) return;
    // Measures from the point to self's bounding box, so a point inside the box gives 0.
    const double dx = Gap(args[0].real, self->bbox_left, self->bbox_right);
    const double dy = Gap(args[1].real, self->bbox_top, self->bbox_bottom);
    result.SetReal(std::sqrt(dx * dx + dy * dy));
}

double BoxDistance(const CInstance& a, const CInstance& b)
{
    // The gap between the two boxes on each axis, 0 where they overlap. With a.bbox_right 10 and
    // b.bbox_left 15, dx is 5.
    const double dx = a.bbox_right < b.bbox_left   ? double(b.bbox_left) - a.bbox_right
                      : b.bbox_right < a.bbox_left ? double(b.bbox_right) - a.bbox_left
                                                   : 0;
    const double dy = a.bbox_bottom < b.bbox_top   ? double(b.bbox_top) - a.bbox_bottom
                      : b.bbox_bottom < a.bbox_top ? double(b.bbox_bottom) - a.bbox_top
                                                   : 0;
    return std::sqrt(dx * dx + dy * dy);
}

BUILTIN(F_DistanceToObject)
{
    // kFar is returned when no other live instance is measured. SELECT_SELF always gives kFar,
    // because self is never measured against itself.
    constexpr double kFar = 1000000;
    if (!self) return;
    double best = kFar;
    auto take = [&](CInstance* inst) {
        // Null instances, self and deleted instances are skipped, and best keeps the smallest box
        // distance found.
        if (inst && inst != self && !inst->deleted) best = std::min(best, BoxDistance(*self, *inst));
        return false;
    };
    const int32_t selector = ValueToInt(args[0]);
    if (selector == SELECT_OTHER)
        take(other);
    else if (selector != SELECT_SELF)
        FindSelected(selector, take);
    result.SetReal(best);
}

const RFunctionEntry kMoveQueryFunctions[] = {
    {"place_free", F_PlaceFree, 2},
    {"place_empty", F_PlaceEmpty, 2},
    {"place_meeting", F_PlaceMeeting, 3},
    {"instance_place", F_InstancePlace, 3},
    {"instance_position", F_InstancePosition, 3},
    {"position_empty", F_PositionEmpty, 2},
    {"position_meeting", F_PositionMeeting, 3},
    {"position_destroy", F_PositionDestroy, 2},
    {"position_change", F_PositionChange, 4},
    {"collision_point", F_CollisionPoint, 5},
    {"collision_rectangle", F_CollisionRectangle, 7},
    {"collision_circle", F_CollisionCircle, 6},
    {"collision_ellipse", F_CollisionEllipse, 7},
    {"collision_line", F_CollisionLine, 7},
    {"distance_to_point", F_DistanceToPoint, 2},
    {"distance_to_object", F_DistanceToObject, 1},
};

}  // namespace

void RegisterMoveQueryFunctions()
{
    RegisterFamily(kMoveQueryFunctions);
}
