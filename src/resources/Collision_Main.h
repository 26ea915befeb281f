#pragma once

#include <cstdint>

#include "script/Code_Instance.h"

class CSprite;
class TMask;

// Collision tests between instances and with points, rectangles, ellipses and
// lines. Boxes are the instance's bbox fields (kept by the world whenever the
// position, sprite, mask, scale or angle change); the precise tests then look
// at the collision masks of the collision sprite in g_Sprites.

// The sprite whose masks an instance collides with: mask_index when it is 0
// or more, otherwise sprite_index; nullptr when that sprite does not exist.
const CSprite* CollisionSprite(const CInstance& inst);

// How room pixels fall on the current mask of one instance.
class RMaskView {
  public:
    // False when the instance has no collision sprite with frames: then it
    // never collides in a precise test.
    bool Attach(const CInstance& inst);
    // The mask bit under room pixel (px, py).
    bool Hit(int32_t px, int32_t py) const;
    // The same for a point between pixels (lines are walked in real steps).
    bool HitReal(double px, double py) const;

  private:
    enum { IDENTITY, SCALED, ROTATED };
    bool Bit(double mx, double my) const;

    const TMask* m_mask = nullptr;
    int m_kind = IDENTITY;
    int32_t m_x = 0, m_y = 0;    // rounded position
    int32_t m_ox = 0, m_oy = 0;  // origin of the collision sprite
    double m_sx = 1, m_sy = 1;
    double m_cos = 1, m_sin = 0;  // of minus the angle
};

// Boxes overlap when neither lies wholly beyond the other: touching edges
// (p.right + 1 == q.left) do not.
inline bool BoxesOverlap(const CInstance& p, const CInstance& q)
{
    return q.bbox_left < p.bbox_right + 1 && p.bbox_left < q.bbox_right + 1 &&
           q.bbox_top < p.bbox_bottom + 1 && p.bbox_top < q.bbox_bottom + 1;
}

// Never an instance with itself, never a destroyed one.
bool InstancesCollide(const CInstance& p, const CInstance& q, bool precise);
bool PointCollides(const CInstance& inst, double px, double py, bool precise);
bool RectangleCollides(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise);
// The ellipse inscribed in the rectangle.
bool EllipseCollides(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise);
bool LineCollides(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise);

// ---- Searches over the instances a selector names ---------------------------------------

// Visits the active instances of a selector in list order, destroyed ones
// skipped: -3 all, 100000 and above that instance, otherwise the object's
// family. The count is taken once. `visit` returns true to stop; the
// instance it stopped at is returned (nullptr when none).
template <class F>
CInstance* FindSelected(int32_t selector, F&& visit)
{
    const RInstanceWorld& world = InstanceWorld();
    if (selector >= FIRST_INSTANCE_ID) {
        CInstance* inst = world.find(selector);
        return inst && !inst->deleted && visit(inst) ? inst : nullptr;
    }
    const bool all = selector == -3;
    const int32_t n = all ? world.count() : world.object_count(selector);
    for (int32_t k = 0; k < n; ++k) {
        CInstance* inst = all ? world.at(k) : world.object_at(selector, k);
        if (inst && !inst->deleted && visit(inst)) return inst;
    }
    return nullptr;
}

// The first selected instance meeting the shape; with `notme`, never self.
CInstance* CollisionPointSearch(CInstance* self, double x, double y, int32_t selector, bool precise,
                                bool notme);
CInstance* CollisionRectangleSearch(CInstance* self, double x1, double y1, double x2, double y2,
                                    int32_t selector, bool precise, bool notme);
CInstance* CollisionEllipseSearch(CInstance* self, double x1, double y1, double x2, double y2,
                                  int32_t selector, bool precise, bool notme);
CInstance* CollisionLineSearch(CInstance* self, double x1, double y1, double x2, double y2, int32_t selector,
                               bool precise, bool notme);
// The first selected instance that collides precisely with `self` where it
// stands now; with `solid_only`, only solid ones count.
CInstance* CollisionInstanceSearch(CInstance* self, int32_t selector, bool solid_only);
