/*
 * Keeps an instance's derived state in step with what it is set from. The sprite, mask, scale,
 * angle and position setters recompute the pixel bounding box from the sprite table. The speed and
 * direction setters recompute the components, and the component setters recompute speed and
 * direction. Most setters return early when the value is unchanged, so no recomputation happens.
 * LookupSpriteShape is the only reader of the sprite table here and counts every call, which lets
 * BoxComputations show that a box may have changed. WriteState and ReadState walk the same fields
 * in the same order.
 */
#include "resources/Instance_Motion.h"

#include <algorithm>
#include <cmath>

#include "common/Support_Numeric.h"
#include "common/Support_Stream.h"
#include "resources/Resource_Main.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Counts every LookupSpriteShape call, including failed lookups and those made only to count
// frames.
uint64_t g_BoxComputations = 0;

double ReduceAngle(double d)
{
    // Reduces into [0, 360) even for negatives: -90 gives 270, 450 gives 90 and 360 gives 0.
    return d - 360.0 * std::floor(d / 360.0);
}

}  // namespace

bool LookupSpriteShape(int32_t sprite, RSpriteShape& shape)
{
    // Counting happens before the lookup, so a missing sprite still bumps the count.
    ++g_BoxComputations;
    const CSprite* s = g_Sprites.Get(sprite);
    if (!s) return false;
    shape.frames = s->FrameCount();
    shape.width = s->Width();
    shape.height = s->Height();
    shape.xorigin = s->XOrigin();
    shape.yorigin = s->YOrigin();
    const RPixelBox& box = s->BoundingBox();
    shape.left = box.left;
    shape.top = box.top;
    shape.right = box.right;
    shape.bottom = box.bottom;
    return true;
}

uint64_t BoxComputations()
{
    return g_BoxComputations;
}

// ---- Sprite, mask, scale and position --------------------------------------------------------

void CInstance::SetSprite(int32_t sprite)
{
    sprite_index = sprite;
    RSpriteShape shape;
    // image_index survives only if the new sprite has the frame floor(image_index). With 3 frames,
    // 2.7 is kept and 3.0 resets to 0, as does a missing sprite.
    if (!LookupSpriteShape(sprite, shape) || shape.frames < std::floor(image_index) + 1) image_index = 0;
    ComputeBoundingBox();
}

void CInstance::SetMask(int32_t mask)
{
    mask_index = mask;
    ComputeBoundingBox();
}

void CInstance::SetXScale(double v)
{
    // The early return skips the box recomputation and its counter bump when nothing changed.
    if (v == image_xscale) return;
    image_xscale = v;
    ComputeBoundingBox();
}

void CInstance::SetYScale(double v)
{
    if (v == image_yscale) return;
    image_yscale = v;
    ComputeBoundingBox();
}

void CInstance::SetAngle(double v)
{
    if (v == image_angle) return;
    image_angle = v;
    ComputeBoundingBox();
}

void CInstance::SetPosition(double new_x, double new_y)
{
    if (new_x == x && new_y == y) return;
    x = new_x;
    y = new_y;
    ComputeBoundingBox();
}

bool InstanceHasShape(const CInstance* inst)
{
    RSpriteShape shape;
    // The sprite is tried first and the mask only if the sprite is missing.
    return LookupSpriteShape(inst->sprite_index, shape) || LookupSpriteShape(inst->mask_index, shape);
}

int32_t CInstance::ImageCount() const
{
    RSpriteShape shape;
    return LookupSpriteShape(sprite_index, shape) ? shape.frames : 0;
}

void CInstance::ComputeBoundingBox()
{
    RSpriteShape s;
    // A mask of 0 or more wins even when that mask sprite does not exist. In that case the box is
    // NO_BOX although the instance's own sprite exists.
    const int32_t sprite = mask_index >= 0 ? mask_index : sprite_index;
    if (!LookupSpriteShape(sprite, s)) {
        bbox_left = bbox_top = bbox_right = bbox_bottom = NO_BOX;
        return;
    }
    const double ox = s.xorigin, oy = s.yorigin;
    if (image_angle == 0) {
        // The edges are inclusive pixels. The right edge scales the width up to one past the box
        // and steps back one pixel. With left 0, right 31, origin 16, x 100 and scale 1, the box
        // is 84..115 (32 pixels). With scale 2 it is 68..131.
        int32_t l = RoundToInt32((s.left - ox) * image_xscale + x);
        int32_t r = RoundToInt32((s.right - ox + 1) * image_xscale + x - 1);
        int32_t t = RoundToInt32((s.top - oy) * image_yscale + y);
        int32_t b = RoundToInt32((s.bottom - oy + 1) * image_yscale + y - 1);
        // A negative scale reverses the edges: xscale -1 gives 116 and 83, swapped to 83..116.
        if (r < l) std::swap(l, r);
        if (b < t) std::swap(t, b);
        bbox_left = l, bbox_right = r, bbox_top = t, bbox_bottom = b;
        return;
    }
    // The box extents relative to the origin after scaling: g..o horizontally and r..c vertically,
    // with the same one-past-minus-one rule as the unrotated case.
    const double g = (std::min(s.left, s.right) - ox) * image_xscale;
    const double o = (std::max(s.left, s.right) - ox + 1) * image_xscale - 1;
    const double r = (std::min(s.top, s.bottom) - oy) * image_yscale;
    const double c = (std::max(s.top, s.bottom) - oy + 1) * image_yscale - 1;
    const double a = image_angle * kPi / 180.0;
    const double u = std::cos(a), sn = std::sin(a);
    // Each corner is rotated counterclockwise on a y-down screen, using x' = x·cos + y·sin and y'
    // = y·cos − x·sin. Because each term is independent, the min and max of each term give the
    // rotated rectangle's axis-aligned hull. At 90 degrees, left is x + min(r, c) and top is y −
    // max(g, o).
    bbox_left = RoundToInt32(x + std::min(g * u, o * u) + std::min(sn * r, sn * c));
    bbox_right = RoundToInt32(x + std::max(g * u, o * u) + std::max(sn * r, sn * c));
    bbox_top = RoundToInt32(y + std::min(u * r, u * c) - std::max(g * sn, o * sn));
    bbox_bottom = RoundToInt32(y + std::max(u * r, u * c) - std::min(g * sn, o * sn));
}

// ---- Motion --------------------------------------------------------------------------------

namespace {

void ComponentsFromPolar(CInstance& i)
{
    const double a = i.direction * kPi / 180.0;
    // Direction 0 points right and 90 points up; vspeed is negated because y grows downward.
    i.hspeed = SnapToInteger(std::cos(a) * i.speed);
    i.vspeed = SnapToInteger(-std::sin(a) * i.speed);
}

void PolarFromComponents(CInstance& i)
{
    // A purely vertical or still motion gets a fixed direction: positive vspeed (down) gives 270,
    // negative gives 90, and zero gives 0.
    if (i.hspeed == 0) {
        i.direction = i.vspeed > 0 ? 270 : i.vspeed < 0 ? 90 : 0;
    } else {
        const double d = std::atan2(i.vspeed, i.hspeed) * 180.0 / kPi;
        // atan2 runs on screen y, so a downward motion gives a positive angle that is mirrored.
        // hspeed 1 with vspeed 1 gives 45, stored as 315. vspeed -1 gives -45, stored as 45.
        i.direction = d > 0 ? 360 - d : -d;
    }
    i.direction = ReduceAngle(SnapToInteger(i.direction));
    // Speed is rebuilt as the vector length, so after any component change it is never negative.
    i.speed = SnapToInteger(std::sqrt(i.hspeed * i.hspeed + i.vspeed * i.vspeed));
}

}  // namespace

void CInstance::SetDirection(double d)
{
    if (d == direction) return;
    // The comparison is made before reduction. SetDirection(360) with direction 0 still runs,
    // stores 0 and recomputes the components.
    direction = ReduceAngle(d);
    ComponentsFromPolar(*this);
}

void CInstance::SetSpeed(double v)
{
    if (v == speed) return;
    // A negative speed is stored as given and simply reverses both components.
    speed = v;
    ComponentsFromPolar(*this);
}

void CInstance::SetHSpeed(double v)
{
    if (v == hspeed) return;
    hspeed = v;
    PolarFromComponents(*this);
}

void CInstance::SetVSpeed(double v)
{
    if (v == vspeed) return;
    vspeed = v;
    PolarFromComponents(*this);
}

void CInstance::AddMotion(double dir, double amount)
{
    // The push is added to the components, and the polar pair is then derived from them.
    const double a = dir * kPi / 180.0;
    hspeed += std::cos(a) * amount;
    vspeed -= std::sin(a) * amount;
    PolarFromComponents(*this);
}

int32_t CInstance::GetAlarm(int32_t i) const
{
    // Indexes outside 0..INSTANCE_ALARMS-1 read as -1, and writes to them are ignored.
    return i >= 0 && i < INSTANCE_ALARMS ? alarm[i] : -1;
}

void CInstance::SetAlarm(int32_t i, int32_t v)
{
    if (i >= 0 && i < INSTANCE_ALARMS) alarm[i] = v;
}

void CInstance::SetPathPosition(double v)
{
    // Path positions are kept within [0, 1]; 1.5 is stored as 1.
    path_position = std::clamp(v, 0.0, 1.0);
}

void CInstance::SetPathPositionPrevious(double v)
{
    path_positionprevious = std::clamp(v, 0.0, 1.0);
}

void CInstance::ApplyFrictionAndGravity()
{
    if (friction != 0) {
        // Friction moves speed toward zero and stops at zero rather than crossing it. Speed 0.3
        // with friction 0.5 gives -0.2, so speed becomes 0. A zero speed is left alone, and a
        // negative friction raises the magnitude. Gravity is applied after friction.
        const double n = speed > 0 ? speed - friction : speed + friction;
        if ((speed > 0 && n < 0) || (speed < 0 && n > 0))
            SetSpeed(0);
        else if (speed != 0)
            SetSpeed(n);
    }
    if (gravity != 0) AddMotion(gravity_direction, gravity);
}

void CInstance::Move()
{
    // One step by the current components; SetPosition recomputes the box only if the position
    // moved.
    SetPosition(x + hspeed, y + vspeed);
}

// ---- Copies and records --------------------------------------------------------------------

void CInstance::Assign(const CInstance& from)
{
    // The self-check skips the member-wise copy when an instance is assigned to itself.
    if (&from == this) return;
    *this = from;
}

void CInstance::WriteState(CStream& s) const
{
    // The order here is the record format: any field added or moved must change ReadState at the
    // same place. The bounding box is stored, not recomputed on reading.
    s.WriteInteger(id);
    s.WriteInteger(sprite_index);
    for (double v : {image_index, image_speed, image_xscale, image_yscale, image_angle, image_alpha})
        s.WriteReal(v);
    s.WriteInteger(image_blend);
    s.WriteInteger(mask_index);
    for (double v : {depth, x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction,
                     gravity_direction, gravity, hspeed, vspeed})
        s.WriteReal(v);
    for (int32_t v : {bbox_left, bbox_right, bbox_top, bbox_bottom}) s.WriteInteger(v);
    s.WriteBoolean(visible);
    s.WriteBoolean(solid);
    s.WriteBoolean(persistent);
    s.WriteInteger(object_index);
    for (int32_t a : alarm) s.WriteInteger(a);
    s.WriteBoolean(deleted);
    s.WriteBoolean(deactivated);
    s.WriteInteger(path_index);
    for (double v : {path_position, path_positionprevious, path_speed, path_scale, path_orientation})
        s.WriteReal(v);
    s.WriteInteger(path_endaction);
    s.WriteReal(path_xstart);
    s.WriteReal(path_ystart);
    s.WriteInteger(timeline_index);
    s.WriteReal(timeline_position);
    s.WriteReal(timeline_speed);
    s.WriteBoolean(timeline_running);
    s.WriteBoolean(timeline_loop);
    s.WriteString(creation_code);
    variables.WriteTo(s);
}

void CInstance::ReadState(CStream& s)
{
    id = s.ReadInteger();
    sprite_index = s.ReadInteger();
    for (double* v : {&image_index, &image_speed, &image_xscale, &image_yscale, &image_angle, &image_alpha})
        *v = s.ReadReal();
    image_blend = s.ReadInteger();
    mask_index = s.ReadInteger();
    for (double* v : {&depth, &x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed, &friction,
                      &gravity_direction, &gravity, &hspeed, &vspeed})
        *v = s.ReadReal();
    for (int32_t* v : {&bbox_left, &bbox_right, &bbox_top, &bbox_bottom}) *v = s.ReadInteger();
    visible = s.ReadBoolean();
    solid = s.ReadBoolean();
    persistent = s.ReadBoolean();
    object_index = s.ReadInteger();
    for (int32_t& a : alarm) a = s.ReadInteger();
    deleted = s.ReadBoolean();
    deactivated = s.ReadBoolean();
    path_index = s.ReadInteger();
    for (double* v : {&path_position, &path_positionprevious, &path_speed, &path_scale, &path_orientation})
        *v = s.ReadReal();
    path_endaction = s.ReadInteger();
    path_xstart = s.ReadReal();
    path_ystart = s.ReadReal();
    timeline_index = s.ReadInteger();
    timeline_position = s.ReadReal();
    timeline_speed = s.ReadReal();
    timeline_running = s.ReadBoolean();
    timeline_loop = s.ReadBoolean();
    creation_code = s.ReadString();
    // A bad variable list throws. By then, every field above has already been overwritten from the
    // stream.
    if (!variables.ReadFrom(s)) throw EStreamError("bad variable list");
}
