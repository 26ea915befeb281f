/*
 * Moves an instance along a path resource one step at a time, keeping its progress as
 * path_position, a fraction of the path's length. PathStart fills the instance's path fields.
 * PathStep advances the fraction, applies the end action once it leaves 0..1, and places the
 * instance at the path point's offset from the first point, turned and scaled by Transform and
 * added to path_xstart and path_ystart. The continue end action moves that start by the same
 * transformed offsets.
 */
#include "resources/Path_Follow.h"

#include <cmath>
#include <numbers>

#include "resources/Resource_Main.h"
#include "script/Code_Instance.h"

namespace {

// The path an instance can follow: existing and with a length.
const CPath* FollowablePath(int32_t index)
{
    const CPath* path = g_Paths.Get(index);
    // Paths of length 0 are refused because PathStep divides by the length.
    return path && path->Length() > 0 ? path : nullptr;
}

// A path offset turned by the instance's orientation and multiplied by its scale.
void Transform(const CInstance& inst, double dx, double dy, double& ox, double& oy)
{
    const double a = inst.path_orientation * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    ox = (c * dx + s * dy) * inst.path_scale;
    oy = (c * dy - s * dx) * inst.path_scale;
}

void ApplyEndAction(CInstance& inst, const CPath& path)
{
    switch (inst.path_endaction) {
        case PATH_END_RESTART:
            // Wraps by one whole path: 1.03 becomes 0.03 and -0.02 becomes 0.98.
            inst.path_position += inst.path_position < 0 ? 1 : -1;
            break;
        case PATH_END_CONTINUE: {
            // The start moves by the transformed offset from the first to the last path point, so
            // the next lap begins where this one ended; the position wraps as for restart.
            const RPathPoint p0 = path.PositionAt(0), p1 = path.PositionAt(1);
            double dx, dy;
            Transform(inst, p1.x - p0.x, p1.y - p0.y, dx, dy);
            if (inst.path_position < 0) {
                inst.path_xstart -= dx;
                inst.path_ystart -= dy;
                inst.path_position += 1;
            } else {
                inst.path_xstart += dx;
                inst.path_ystart += dy;
                inst.path_position -= 1;
            }
            break;
        }
        case PATH_END_REVERSE:
            if (inst.path_position < 0) {
                // The overshoot is mirrored back inside and the speed points the other way: -0.02
                // becomes 0.02 with positive speed, and 1.03 becomes 0.97 with negative speed.
                inst.path_position = -inst.path_position;
                inst.path_speed = std::fabs(inst.path_speed);
            } else {
                inst.path_position = 2 - inst.path_position;
                inst.path_speed = -std::fabs(inst.path_speed);
            }
            break;
        default:
            inst.path_position = 1;
            inst.path_index = -1;
            break;
    }
}

}  // namespace

void PathStart(CInstance& inst, int32_t path, double speed, int32_t end_action, bool absolute)
{
    inst.path_index = path;
    const CPath* p = FollowablePath(path);
    if (!p) {
        inst.path_index = -1;
        return;
    }
    inst.path_speed = speed;
    // A negative speed starts at the far end of the path.
    inst.path_position = speed >= 0 ? 0 : 1;
    inst.path_positionprevious = inst.path_position;
    inst.path_scale = 1;
    inst.path_orientation = 0;
    inst.path_endaction = end_action;
    inst.path_xstart = inst.x;
    inst.path_ystart = inst.y;
    if (absolute) {
        const RPathPoint at = p->PositionAt(inst.path_position);
        inst.SetPosition(at.x, at.y);
        // The path is followed where it lies: its first point maps to itself,
        // also when the instance starts at the far end to run backwards.
        const RPathPoint first = p->PositionAt(0);
        inst.path_xstart = first.x;
        inst.path_ystart = first.y;
    }
}

void PathEnd(CInstance& inst)
{
    inst.path_index = -1;
}

bool PathStep(CInstance& inst)
{
    if (inst.path_index < 0 || inst.path_speed == 0) return false;
    const CPath* path = FollowablePath(inst.path_index);
    if (!path) return false;

    const double factor = path->PositionAt(inst.path_position).speed;
    // Speed in pixels per step, times the point's speed percent, divided by the scale and by the
    // length, gives the fraction to advance; e.g. speed 4 at factor 100, scale 1 and length 200
    // adds 0.02.
    inst.path_position += inst.path_speed * (factor / (100 * inst.path_scale)) / path->Length();
    bool ended = false;
    if (inst.path_position >= 1 || inst.path_position <= 0) {
        ended = true;
        ApplyEndAction(inst, *path);
    }

    const RPathPoint p = path->PositionAt(inst.path_position), p0 = path->PositionAt(0);
    double ox, oy;
    Transform(inst, p.x - p0.x, p.y - p0.y, ox, oy);
    const double nx = ox + inst.path_xstart, ny = oy + inst.path_ystart;
    inst.SetHSpeed(nx - inst.x);
    inst.SetVSpeed(ny - inst.y);
    inst.SetSpeed(0);
    inst.SetPosition(nx, ny);
    return ended;
}
