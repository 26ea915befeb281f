#pragma once

#include <cstdint>

class CInstance;
class CPath;

// How the potential step searches: the largest turn in one step, the angle
// between tried directions, how many steps ahead must be free, and whether to
// turn on the spot when no direction works.
struct RPotentialSettings {
    double maxrot = 30;
    double rotstep = 10;
    double ahead = 3;
    bool onspot = true;
};
extern RPotentialSettings g_PotentialSettings;
// Numbers below 1 are stored as 1.
void SetPotentialSettings(double maxrot, double rotstep, double ahead, bool onspot);

// Degrees from (x1, y1) to (x2, y2), counter-clockwise with y down, in [0, 360).
double PlanDirection(double x1, double y1, double x2, double y2);
// The smaller angle between two directions, 0..180.
double AngleDifference(double a, double b);

// What blocks a place: with selector -3 any instance (`checkall`) or solid
// ones only; with another selector, its instances.
struct RPlanBlockers {
    int32_t selector = -3;
    bool checkall = false;
};
bool PlaceIsFreeFor(CInstance& inst, double x, double y, const RPlanBlockers& blockers);

// One step towards the goal; true when the goal is reached (or, for the last
// step, would be: a blocked goal still reports true).
bool LinearStep(CInstance& inst, double x, double y, double stepsize, const RPlanBlockers& blockers);
bool PotentialStep(CInstance& inst, double x, double y, double stepsize, const RPlanBlockers& blockers);

// The way the steps would take, as a straight open path from the instance to
// the goal; the instance is left where it was. False when no way was found
// (the path then holds the way up to where it failed).
bool LinearPath(CInstance& inst, CPath& path, double x, double y, double stepsize,
                const RPlanBlockers& blockers);
// Fails once the way grows longer than `factor` times the straight distance.
bool PotentialPath(CInstance& inst, CPath& path, double x, double y, double stepsize, double factor,
                   const RPlanBlockers& blockers);
