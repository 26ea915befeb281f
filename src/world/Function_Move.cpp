/*
 * Implements the motion and movement builtins. Each one acts on self, and all except sleep do
 * nothing without it. Free-place tests go through PlaceIsFree, which tests the instance as if it
 * stood at the given position. Position and speed change only through the instance's setters, so
 * the values that depend on them are set through the same calls. Moving to contact and moving out
 * of a collision step one unit at a time along the direction until a free test decides.
 */
#include "world/Function_Move.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Platform_Clock.h"
#include "resources/Resource_Main.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Random.h"
#include "world/Event_Collision.h"
#include "world/Room_Class.h"

namespace {

double Radians(double degrees)
{
    // Converts degrees to radians. Every direction given by a script is in degrees.
    return degrees * std::numbers::pi / 180.0;
}

// ---- Setting the motion ------------------------------------------------------------------

BUILTIN(F_MotionSet)
{
    if (!self) return;
    self->SetDirection(args[0].real);
    self->SetSpeed(args[1].real);
}

BUILTIN(F_MotionAdd)
{
    if (self) self->AddMotion(args[0].real, args[1].real);
}

BUILTIN(F_MoveTowardsPoint)
{
    if (!self) return;
    // The offsets to the target fix the direction, and SetSpeed then sets the speed given by the
    // script.
    self->SetHSpeed(args[0].real - self->x);
    self->SetVSpeed(args[1].real - self->y);
    self->SetSpeed(args[2].real);
}

// ---- Snapping, random places, wrapping --------------------------------------------------

bool Snapped(double v, double snap)
{
    // A snap of zero or less always counts as snapped. With snap 16, 32.0005 is off the grid by
    // 0.0005, which is under the 0.001 tolerance, so it counts as snapped.
    return snap <= 0 || std::fabs(v - std::nearbyint(v / snap) * snap) < 0.001;
}

BUILTIN(F_PlaceSnapped)
{
    if (self) result.SetReal(Snapped(self->x, args[0].real) && Snapped(self->y, args[1].real));
}

BUILTIN(F_MoveSnap)
{
    if (!self) return;
    const double hsnap = args[0].real, vsnap = args[1].real;
    // Moves to the nearest multiple: x 37 with hsnap 16 gives 37/16 = 2.3125, which rounds to 2,
    // so x becomes 32.
    const double x = hsnap > 0 ? hsnap * std::nearbyint(self->x / hsnap) : self->x;
    const double y = vsnap > 0 ? vsnap * std::nearbyint(self->y / vsnap) : self->y;
    self->SetPosition(x, y);
}

// Rounded; kept within reach of a room (and 0 when not a number).
int32_t ToCoordinate(double v)
{
    // The value is clamped to ±1e9 before the int32_t cast so the cast cannot overflow.
    return std::isnan(v) ? 0 : int32_t(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}

// A random coordinate in [low, high), snapped down to the grid when snap >= 1.
double RandomCoordinate(int32_t low, int32_t high, double snap)
{
    double v = low + RandomBelow(high - low);
    // Snapping floors the value, so with snap 16 a value of 37 becomes 32.
    if (snap >= 1) v = snap * std::floor(v / snap);
    return v;
}

BUILTIN(F_MoveRandom)
{
    if (!self) return;
    const CRoom& room = CurrentRoom();
    int32_t xmin = 0, xmax = room.width, ymin = 0, ymax = room.height;
    // With a shape, only places that keep the whole box inside the room.
    if (g_Sprites.Exists(self->sprite_index) || g_Sprites.Exists(self->mask_index)) {
        // The limits let the box stay inside the room. With x 100 and bbox_left 90, xmin is 10,
        // and at x 10 the box's left side lies on 0.
        xmin = ToCoordinate(self->x - self->bbox_left);
        xmax = ToCoordinate(room.width + self->x - self->bbox_right);
        ymin = ToCoordinate(self->y - self->bbox_top);
        ymax = ToCoordinate(room.height + self->y - self->bbox_bottom);
    }
    // A room too small for the box has no place to choose from.
    if (xmax <= xmin || ymax <= ymin) return;
    // Tries 100 random places, testing only against solid instances, and leaves the instance where
    // it was if none of them is free.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const double x = RandomCoordinate(xmin, xmax, args[0].real);
        const double y = RandomCoordinate(ymin, ymax, args[1].real);
        if (PlaceIsFree(self, x, y, true)) {
            self->SetPosition(x, y);
            return;
        }
    }
}

BUILTIN(F_MoveWrap)
{
    if (!self) return;
    const double margin = args[2].real;
    const double w = CurrentRoom().width, h = CurrentRoom().height;
    if (ArgFlag(args[0])) {
        // The instance jumps the room width plus both margins. With w 640 and margin 10, an x of
        // -15 becomes -15 + 660 = 645.
        if (self->x < -margin) self->SetPosition(self->x + w + 2 * margin, self->y);
        if (self->x > w + margin) self->SetPosition(self->x - w - 2 * margin, self->y);
    }
    if (ArgFlag(args[1])) {
        if (self->y < -margin) self->SetPosition(self->x, self->y + h + 2 * margin);
        if (self->y > h + margin) self->SetPosition(self->x, self->y - h - 2 * margin);
    }
}

// ---- Moving until contact, out of collisions --------------------------------------------

bool FreeHere(CInstance* self, bool solid_only)
{
    return PlaceIsFree(self, self->x, self->y, solid_only);
}

int32_t StepLimit(double maxdist)
{
    // A maxdist of zero or less means 1000 steps. Larger values are rounded, and they are capped
    // at 2e9 before the cast to int32_t.
    return maxdist > 0 ? int32_t(std::nearbyint(std::fmin(maxdist, 2e9))) : 1000;
}

void MoveContact(CInstance* self, double dir, double maxdist, bool solid_only)
{
    // Starts only from a free place; an instance already in collision does not move.
    if (!self || !FreeHere(self, solid_only)) return;
    // Steps are one unit long. The y axis points down, so dy is minus the sine, and direction 90
    // moves up.
    const double dx = std::cos(Radians(dir)), dy = -std::sin(Radians(dir));
    for (int32_t n = StepLimit(maxdist); n > 0; --n) {
        // The test comes before each step, so the instance stops on the last free place before
        // contact.
        if (!PlaceIsFree(self, self->x + dx, self->y + dy, solid_only)) return;
        self->SetPosition(self->x + dx, self->y + dy);
    }
}

void MoveOutside(CInstance* self, double dir, double maxdist, bool solid_only)
{
    if (!self || FreeHere(self, solid_only)) return;
    const double dx = std::cos(Radians(dir)), dy = -std::sin(Radians(dir));
    for (int32_t n = StepLimit(maxdist); n > 0; --n) {
        // Here the step comes before the test, so the instance stops on the first free place. If
        // the step limit runs out first, it stays wherever the last step put it, even if that
        // place is not free.
        self->SetPosition(self->x + dx, self->y + dy);
        if (FreeHere(self, solid_only)) return;
    }
}

BUILTIN(F_MoveContactSolid)
{
    MoveContact(self, args[0].real, args[1].real, true);
}

BUILTIN(F_MoveContactAll)
{
    MoveContact(self, args[0].real, args[1].real, false);
}

BUILTIN(F_MoveOutsideSolid)
{
    MoveOutside(self, args[0].real, args[1].real, true);
}

BUILTIN(F_MoveOutsideAll)
{
    MoveOutside(self, args[0].real, args[1].real, false);
}

BUILTIN(F_MoveContact)
{
    if (!self) return;
    // Both branches test only solid instances and use the 1000-step limit that -1 selects.
    if (FreeHere(self, true))
        MoveContact(self, args[0].real, -1, true);
    else
        MoveOutside(self, args[0].real, -1, true);
}

// ---- Bouncing ----------------------------------------------------------------------------

void BounceSimple(CInstance* self, bool solid_only)
{
    const double x = self->x, y = self->y, h = self->hspeed, v = self->vspeed;
    const bool hit_h = !PlaceIsFree(self, x + h, y, solid_only);
    const bool hit_v = !PlaceIsFree(self, x, y + v, solid_only);
    const bool hit_d = !PlaceIsFree(self, x + h, y + v, solid_only);
    // Flip rules: if both axis tests hit, or only the diagonal test hits, both speeds flip. If
    // only the horizontal test hits, only hspeed flips; if only the vertical test hits, only
    // vspeed flips. If nothing is hit, nothing changes.
    const bool flip_h = (hit_h && hit_v) || (!hit_h && !hit_v && hit_d) || (hit_h && !hit_v);
    const bool flip_v = (hit_h && hit_v) || (!hit_h && !hit_v && hit_d) || (!hit_h && hit_v);
    if (flip_h) self->SetHSpeed(-self->hspeed);
    if (flip_v) self->SetVSpeed(-self->vspeed);
}

// Turns in steps of 10 degrees from the nearest multiple of 10 until the way
// ahead is free, once each way; the new direction mirrors around the two stops.
void BounceAdvanced(CInstance* self, bool solid_only, bool moved_back)
{
    // The direction is rounded to the nearest 10 degrees, so 47 starts the search at 50.
    const double d0 = std::nearbyint(self->direction / 10) * 10;
    bool blocked = moved_back;
    // Turns up to 35 times by step, each time testing the place one speed away along the angle. It
    // returns the first free angle, or the last one tried if none is free.
    auto turn = [&](double step) {
        double a = d0;
        for (int i = 0; i < 35; ++i) {
            a += step;
            const double px = self->x + std::cos(Radians(a)) * self->speed;
            const double py = self->y - std::sin(Radians(a)) * self->speed;
            if (PlaceIsFree(self, px, py, solid_only)) break;
            blocked = true;
        }
        return a;
    };
    const double a = turn(-10);
    const double b = turn(10);
    // The new direction mirrors around the two stops. With d0 50, a 20 and b 100, it becomes 20 +
    // 100 + 180 - 50 = 250. If every first test was free and the instance was not moved back, the
    // direction is left as it was.
    if (blocked) self->SetDirection(a + b + 180 - d0);
}

void MoveBounce(CInstance* self, bool advanced, bool solid_only)
{
    if (!self) return;
    // An instance that starts in collision is put back at its previous position, and the advanced
    // bounce then always counts as blocked.
    const bool stuck = !FreeHere(self, solid_only);
    if (stuck) self->SetPosition(self->xprevious, self->yprevious);
    if (advanced)
        BounceAdvanced(self, solid_only, stuck);
    else
        BounceSimple(self, solid_only);
}

BUILTIN(F_MoveBounceSolid)
{
    MoveBounce(self, ArgFlag(args[0]), true);
}

BUILTIN(F_MoveBounceAll)
{
    MoveBounce(self, ArgFlag(args[0]), false);
}

// On the virtual clock the sleep only moves the clock, so runs still repeat.
BUILTIN(F_Sleep)
{
    // The script gives milliseconds, and the clock takes microseconds. The value is capped at 9e15
    // before the cast to int64_t; zero or negative values do not sleep.
    const double micros = std::nearbyint(args[0].real * 1000);
    if (micros > 0) SleepMicros(int64_t(std::fmin(micros, 9e15)));
}

// move_bounce shares the handler of move_bounce_solid.
const RFunctionEntry kMoveFunctions[] = {
    {"move_random", F_MoveRandom, 2},
    {"place_snapped", F_PlaceSnapped, 2},
    {"move_snap", F_MoveSnap, 2},
    {"move_towards_point", F_MoveTowardsPoint, 3},
    {"move_contact", F_MoveContact, 1},
    {"move_contact_solid", F_MoveContactSolid, 2},
    {"move_contact_all", F_MoveContactAll, 2},
    {"move_outside_solid", F_MoveOutsideSolid, 2},
    {"move_outside_all", F_MoveOutsideAll, 2},
    {"move_bounce", F_MoveBounceSolid, 1},
    {"move_bounce_solid", F_MoveBounceSolid, 1},
    {"move_bounce_all", F_MoveBounceAll, 1},
    {"move_wrap", F_MoveWrap, 3},
    {"motion_set", F_MotionSet, 2},
    {"motion_add", F_MotionAdd, 2},
    {"sleep", F_Sleep, 1},
};

}  // namespace

void RegisterMoveFunctions()
{
    RegisterFamily(kMoveFunctions);
}
