/*
 * Plans a way for an instance by simulating steps towards a goal, either straight steps or steps
 * that search for a free direction within a limited turn, and records the positions as a straight
 * open CPath. Each planning run moves the instance through PlaceIsFreeFor checks and then restores
 * its position and direction. The direction search reads the shared g_PotentialSettings.
 */
#include "resources/Motion_Plan_Step.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "resources/Collision_Main.h"
#include "resources/Path_Class.h"
#include "script/Code_Instance.h"

RPotentialSettings g_PotentialSettings;

namespace {

constexpr double kDegrees = 180 / std::numbers::pi;

void MoveTowards(CInstance& inst, double x, double y)
{
    // Direction first, because PlanDirection measures from the current position.
    inst.SetDirection(PlanDirection(inst.x, inst.y, x, y));
    inst.SetPosition(x, y);
}

bool TryDirection(CInstance& inst, double a, double stepsize, const RPlanBlockers& blockers)
{
    const RPotentialSettings& s = g_PotentialSettings;
    if (AngleDifference(inst.direction, a) > s.maxrot) return false;
    const double c = std::cos(a / kDegrees), n = std::sin(a / kDegrees);
    // y is subtracted because room y grows downward while angles turn counter-clockwise: a = 90
    // moves up. The place `ahead` steps out must be free as well as the place one step out.
    if (!PlaceIsFreeFor(inst, inst.x + c * stepsize * s.ahead, inst.y - n * stepsize * s.ahead, blockers))
        return false;
    const double x = inst.x + c * stepsize, y = inst.y - n * stepsize;
    if (!PlaceIsFreeFor(inst, x, y, blockers)) return false;
    inst.SetDirection(a);
    inst.SetPosition(x, y);
    return true;
}

// Runs steps until one reports the goal; the instance is put back afterwards.
// `keep_going` sees whether the step moved the instance and the way's length
// with the new point; false ends the search as a failure. The linear search
// stops before adding a point when a step does not move.
template <class Step, class KeepGoing>
bool PlanPath(CInstance& inst, CPath& path, double gx, double gy, bool stop_when_still, Step step,
              KeepGoing keep_going)
{
    const double x0 = inst.x, y0 = inst.y, dir0 = inst.direction;
    std::vector<RPathPoint> way{{inst.x, inst.y, 100}};
    double length = 0;
    bool found = false;
    for (;;) {
        const double bx = inst.x, by = inst.y;
        // A step that reports the goal has its own position left out; the exact goal is appended
        // instead, even when that step could not move onto it.
        if (step()) {
            found = true;
            break;
        }
        const bool moved = inst.x != bx || inst.y != by;
        if (!moved && stop_when_still) break;
        way.push_back({inst.x, inst.y, 100});
        length += std::hypot(inst.x - bx, inst.y - by);
        if (!keep_going(moved, length)) break;
    }
    if (found) way.push_back({gx, gy, 100});
    path.SetStraightOpen(std::move(way));
    inst.SetPosition(x0, y0);
    inst.SetDirection(dir0);
    return found;
}

}  // namespace

void SetPotentialSettings(double maxrot, double rotstep, double ahead, bool onspot)
{
    // The floor of 1 keeps the direction loop in PotentialStep and the still-step limit in
    // PotentialPath finite.
    g_PotentialSettings.maxrot = maxrot < 1 ? 1 : maxrot;
    g_PotentialSettings.rotstep = rotstep < 1 ? 1 : rotstep;
    g_PotentialSettings.ahead = ahead < 1 ? 1 : ahead;
    g_PotentialSettings.onspot = onspot;
}

double PlanDirection(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    // atan2 on y-down coordinates is negative for upward moves; e.g. (0,0) to (1,-1) gives 45 and
    // (0,0) to (1,1) gives 315.
    if (dx == 0) return dy > 0 ? 270 : dy == 0 ? 0 : 90;
    const double a = std::atan2(dy, dx) * kDegrees;
    return a > 0 ? 360 - a : -a;
}

double AngleDifference(double a, double b)
{
    // Large angles are reduced at once; the loops then take a step or two.
    a = std::fmod(a, 360);
    b = std::fmod(b, 360);
    while (a < 0) a += 360;
    while (a >= 360) a -= 360;
    while (b < 0) b += 360;
    while (b >= 360) b -= 360;
    const double d = std::fabs(a - b);
    return d > 180 ? 360 - d : d;
}

bool PlaceIsFreeFor(CInstance& inst, double x, double y, const RPlanBlockers& blockers)
{
    const double old_x = inst.x, old_y = inst.y;
    inst.SetPosition(x, y);
    const bool all = blockers.selector == -3;
    const bool free = CollisionInstanceSearch(&inst, blockers.selector, all && !blockers.checkall) == nullptr;
    inst.SetPosition(old_x, old_y);
    return free;
}

bool LinearStep(CInstance& inst, double x, double y, double stepsize, const RPlanBlockers& blockers)
{
    if (inst.x == x && inst.y == y) return true;
    const double d = std::hypot(x - inst.x, y - inst.y);
    double cx = x, cy = y;
    // From (0,0) to (30,40) with step 10 the target is (6,8). A blocked target leaves the instance
    // still, but `reached` depends on distance alone.
    const bool reached = d <= stepsize;
    if (!reached) {
        cx = inst.x + (x - inst.x) * stepsize / d;
        cy = inst.y + (y - inst.y) * stepsize / d;
    }
    if (PlaceIsFreeFor(inst, cx, cy, blockers)) MoveTowards(inst, cx, cy);
    return reached;
}

bool PotentialStep(CInstance& inst, double x, double y, double stepsize, const RPlanBlockers& blockers)
{
    if (inst.x == x && inst.y == y) return true;
    if (std::hypot(x - inst.x, y - inst.y) <= stepsize) {
        if (PlaceIsFreeFor(inst, x, y, blockers)) MoveTowards(inst, x, y);
        return true;
    }
    const double g = PlanDirection(inst.x, inst.y, x, y);
    // Pairs widen around the goal direction, clockwise first: g twice, then g - 10 and g + 10, up
    // to g ± 170 for rotstep 10. The first direction accepted moves the instance.
    for (double s = 0; s < 180; s += g_PotentialSettings.rotstep) {
        if (TryDirection(inst, g - s, stepsize, blockers)) return false;
        if (TryDirection(inst, g + s, stepsize, blockers)) return false;
    }
    if (g_PotentialSettings.onspot) inst.SetDirection(inst.direction + g_PotentialSettings.maxrot);
    return false;
}

bool LinearPath(CInstance& inst, CPath& path, double x, double y, double stepsize,
                const RPlanBlockers& blockers)
{
    if (!(stepsize > 0)) return false;
    return PlanPath(
        inst, path, x, y, true, [&] { return LinearStep(inst, x, y, stepsize, blockers); },
        [](bool, double) { return true; });
}

bool PotentialPath(CInstance& inst, CPath& path, double x, double y, double stepsize, double factor,
                   const RPlanBlockers& blockers)
{
    if (!(stepsize > 0) || factor < 1) return false;
    const double limit = factor * std::hypot(x - inst.x, y - inst.y);
    // Turning on the spot changes nothing around the instance: once it has
    // faced every way without moving (or cannot turn at all) it never will.
    const int64_t max_still = g_PotentialSettings.onspot ? int64_t(360 / g_PotentialSettings.maxrot) + 2 : 1;
    int64_t still = 0;
    return PlanPath(
        inst, path, x, y, false, [&] { return PotentialStep(inst, x, y, stepsize, blockers); },
        [&](bool moved, double length) {
            still = moved ? 0 : still + 1;
            // With factor 2 and a goal 100 away, 200 pixels of way are allowed before failing.
            return still < max_still && !(limit < length);
        });
}
