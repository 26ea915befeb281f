/*
 * Box and precise collision tests of one instance against another instance or against a point,
 * rectangle, ellipse or line, plus the searches that run them over a selector's instances. Each
 * test first checks the shape against the instance's bbox fields. Only with `precise` does it
 * attach an RMaskView, which maps room pixels back onto the current mask of the collision sprite,
 * and then scan the pixels of the clipped overlap. Attach must return true before Hit or HitReal
 * is called, since both read the mask it sets. Each search wraps one test in FindSelected and
 * returns the first instance in list order that passes.
 */
#include "resources/Collision_Main.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/Support_Numeric.h"
#include "resources/Resource_Main.h"

namespace {

// Rounds a coordinate, keeping far-away values far away instead of wrapping
// (and a coordinate that is not a number at 0).
int32_t RoundClamped(double v)
{
    // NaN is tested first because std::clamp passes a NaN through unchanged; the ±2e9 limits sit
    // inside the int32_t range, so rounding cannot wrap.
    return std::isnan(v) ? 0 : RoundToInt32(std::clamp(v, -2.0e9, 2.0e9));
}

// The rectangle (rounded) and the box intersected; false when they miss.
bool ClipToBox(const CInstance& inst, double x1, double y1, double x2, double y2, int32_t& l, int32_t& t,
               int32_t& r, int32_t& b)
{
    // Example: the rectangle (10.4, 5)-(3, 20) against a box 0..8 by 0..8 gives l = 3, r = 8, t =
    // 5, b = 8, which is not empty.
    l = std::max(RoundClamped(std::min(x1, x2)), inst.bbox_left);
    r = std::min(RoundClamped(std::max(x1, x2)), inst.bbox_right);
    t = std::max(RoundClamped(std::min(y1, y2)), inst.bbox_top);
    b = std::min(RoundClamped(std::max(y1, y2)), inst.bbox_bottom);
    return l <= r && t <= b;
}

// Some bit of the mask under the pixels of (l, t)-(r, b) for which `inside` holds.
template <class Inside>
bool AnyHit(const RMaskView& view, int32_t l, int32_t t, int32_t r, int32_t b, Inside inside)
{
    // 64-bit counters: a box reaching the largest coordinate still ends.
    for (int64_t x = l; x <= r; ++x)
        for (int64_t y = t; y <= b; ++y)
            if (inside(int32_t(x), int32_t(y)) && view.Hit(int32_t(x), int32_t(y))) return true;
    // Reached when no pixel passes both tests, and at once for an empty range (l > r or t > b).
    return false;
}

// The overlap test of an instance's box with a rectangle given by any two corners.
bool BoxMeetsRectangle(const CInstance& inst, double x1, double y1, double x2, double y2)
{
    // The box's pixels span [left, right + 1) while the rectangle's ends count as inside: a box
    // 0..9 misses a rectangle starting at x = 10 but meets one starting at 9.5.
    return !inst.deleted && inst.bbox_right + 1 > std::min(x1, x2) && inst.bbox_left <= std::max(x1, x2) &&
           inst.bbox_bottom + 1 > std::min(y1, y2) && inst.bbox_top <= std::max(y1, y2);
}

}  // namespace

const CSprite* CollisionSprite(const CInstance& inst)
{
    return g_Sprites.Get(inst.mask_index >= 0 ? inst.mask_index : inst.sprite_index);
}

// ---- Mapping room pixels into a mask ----------------------------------------------------

bool RMaskView::Attach(const CInstance& inst)
{
    const CSprite* sprite = CollisionSprite(inst);
    if (!sprite || sprite->FrameCount() == 0 || sprite->MaskCount() == 0) return false;
    int32_t index = 0;
    // With a single mask, every frame uses mask 0.
    if (sprite->MaskCount() > 1) {
        // floor(image_index) modulo the frame count, a negative remainder wrapped.
        const double count = sprite->MaskCount();
        // Example: image_index -1.5 with 4 masks gives floor -2, fmod -2, wrapped to 2; a
        // non-finite index uses mask 0.
        double f = std::isfinite(inst.image_index) ? std::fmod(std::floor(inst.image_index), count) : 0;
        if (f < 0) f += count;
        index = int32_t(f);
    }
    m_mask = &sprite->Mask(index);
    // An empty mask makes the instance never collide precisely.
    if (m_mask->Empty()) return false;
    // The position is rounded so that the IDENTITY path of Hit stays in integers.
    m_x = RoundClamped(inst.x);
    m_y = RoundClamped(inst.y);
    m_ox = sprite->XOrigin();
    m_oy = sprite->YOrigin();
    m_sx = inst.image_xscale;
    m_sy = inst.image_yscale;
    // Any nonzero angle takes the ROTATED path, even at unit scale; the negated angle turns room
    // offsets back into sprite space.
    if (inst.image_angle != 0) {
        const double a = -inst.image_angle * std::numbers::pi / 180.0;
        m_cos = std::cos(a);
        m_sin = std::sin(a);
        m_kind = ROTATED;
    } else {
        m_kind = m_sx == 1 && m_sy == 1 ? IDENTITY : SCALED;
    }
    return true;
}

bool RMaskView::Bit(double mx, double my) const
{
    // Also false for the infinities and NaNs of a zero scale.
    if (!(mx >= 0 && mx < m_mask->Width() && my >= 0 && my < m_mask->Height())) return false;
    return m_mask->Bit(int32_t(mx), int32_t(my));
}

bool RMaskView::Hit(int32_t px, int32_t py) const
{
    if (m_kind != IDENTITY) return HitReal(px, py);
    // Example: px 105, position 100, origin 16 gives mask column 21; 64-bit sums cannot overflow.
    const int64_t mx = int64_t(px) - m_x + m_ox, my = int64_t(py) - m_y + m_oy;
    return mx >= 0 && my >= 0 && mx < m_mask->Width() && my < m_mask->Height() &&
           m_mask->Bit(int32_t(mx), int32_t(my));
}

bool RMaskView::HitReal(double px, double py) const
{
    // Example for SCALED: dx 10, scale 2, origin 4 gives column floor(4 + 5) = 9; with scale -2 it
    // gives -1, outside the mask, so negative scales mirror.
    const double dx = px - m_x, dy = py - m_y;
    if (m_kind == ROTATED)
        return Bit(std::floor((dx * m_cos + dy * m_sin) / m_sx + m_ox),
                   std::floor((dy * m_cos - dx * m_sin) / m_sy + m_oy));
    return Bit(std::floor(m_ox + dx / m_sx), std::floor(m_oy + dy / m_sy));
}

// ---- The tests ---------------------------------------------------------------------------

bool InstancesCollide(const CInstance& p, const CInstance& q, bool precise)
{
    // The same object is rejected by address, before any mask work.
    if (&p == &q || p.deleted || q.deleted || !BoxesOverlap(p, q)) return false;
    if (!precise) return true;
    RMaskView mp, mq;
    // An instance without a usable mask never collides precisely, even when the boxes overlap.
    if (!mp.Attach(p) || !mq.Attach(q)) return false;
    // Only the intersection of the two boxes is scanned; BoxesOverlap above keeps it non-empty.
    const int32_t l = std::max(p.bbox_left, q.bbox_left), r = std::min(p.bbox_right, q.bbox_right);
    const int32_t t = std::max(p.bbox_top, q.bbox_top), b = std::min(p.bbox_bottom, q.bbox_bottom);
    // A pixel counts when both masks have a bit set at that room pixel.
    return AnyHit(mp, l, t, r, b, [&](int32_t x, int32_t y) { return mq.Hit(x, y); });
}

bool PointCollides(const CInstance& inst, double px, double py, bool precise)
{
    if (inst.deleted) return false;
    // The bbox test uses the unrounded point with a half-open far edge: a box 0..9 takes 9.9 but
    // not 10.
    if (!(inst.bbox_left <= px && px < inst.bbox_right + 1 && inst.bbox_top <= py &&
          py < inst.bbox_bottom + 1))
        return false;
    if (!precise) return true;
    RMaskView view;
    // The precise test looks the point up at its rounded pixel.
    return view.Attach(inst) && view.Hit(RoundToInt32(px), RoundToInt32(py));
}

bool RectangleCollides(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise)
{
    if (!BoxMeetsRectangle(inst, x1, y1, x2, y2)) return false;
    if (!precise) return true;
    RMaskView view;
    int32_t l, t, r, b;
    if (!view.Attach(inst) || !ClipToBox(inst, x1, y1, x2, y2, l, t, r, b)) return false;
    // Every pixel in the clipped rectangle qualifies, so any set mask bit there is a hit.
    return AnyHit(view, l, t, r, b, [](int32_t, int32_t) { return true; });
}

bool EllipseCollides(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise)
{
    if (!BoxMeetsRectangle(inst, x1, y1, x2, y2)) return false;
    // A flat ellipse has no inside: it is taken as the rectangle (a line) it spans.
    if (RoundToInt32(x1) == RoundToInt32(x2) || RoundToInt32(y1) == RoundToInt32(y2))
        return RectangleCollides(inst, x1, y1, x2, y2, precise);
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
    auto in_ellipse = [&](double x, double y) {
        const double u = (cx - x) / rx, v = (cy - y) / ry;
        return u * u + v * v <= 1;
    };
    const double l = inst.bbox_left, t = inst.bbox_top, r = inst.bbox_right, b = inst.bbox_bottom;
    // When neither the centre column nor the centre row crosses the box, the box point nearest the
    // centre is a corner, so testing the four corners decides the miss.
    const bool candidate = (l <= cx && cx <= r) || (t <= cy && cy <= b) || in_ellipse(l, t) ||
                           in_ellipse(l, b) || in_ellipse(r, t) || in_ellipse(r, b);
    if (!candidate) return false;
    if (!precise) return true;
    RMaskView view;
    int32_t cl, ct, cr, cb;
    if (!view.Attach(inst) || !ClipToBox(inst, x1, y1, x2, y2, cl, ct, cr, cb)) return false;
    // The precise part works on the rounded rectangle.
    const double rl = RoundClamped(std::min(x1, x2)), rr = RoundClamped(std::max(x1, x2));
    const double rt = RoundClamped(std::min(y1, y2)), rb = RoundClamped(std::max(y1, y2));
    const double ecx = (rl + rr) / 2, ecy = (rt + rb) / 2, erx = (rr - rl) / 2, ery = (rb - rt) / 2;
    return AnyHit(view, cl, ct, cr, cb, [&](int32_t x, int32_t y) {
        const double u = (x - ecx) / erx, v = (y - ecy) / ery;
        return u * u + v * v <= 1;
    });
}

bool LineCollides(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise)
{
    if (!BoxMeetsRectangle(inst, x1, y1, x2, y2)) return false;
    // The ends are ordered by x so that the clipping below works from left to right.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Cut the line to the box's columns; the box test above keeps x2 - x1 > 0 here.
    const double left = inst.bbox_left, right_edge = inst.bbox_right + 1.0;
    if (x1 < left) {
        // Example: the line (-10, 0)-(10, 20) cut at left 0 gives y1 = 0 + 10 · 20 / 20 = 10.
        y1 += (left - x1) * (y2 - y1) / (x2 - x1);
        x1 = left;
    }
    if (x2 > right_edge) {
        // This uses the already cut start, which lies on the same line: continuing the example
        // with right edge 5, y2 = 20 + 10 · (5 - 10) / 10 = 15.
        y2 += (y2 - y1) * (right_edge - x2) / (x2 - x1);
        x2 = right_edge;
    }
    // The cut segment misses when both of its ends lie above the box's top or both lie at or below
    // its bottom edge.
    if ((y1 < inst.bbox_top && y2 < inst.bbox_top) ||
        (y1 >= inst.bbox_bottom + 1.0 && y2 >= inst.bbox_bottom + 1.0))
        return false;
    if (!precise) return true;
    RMaskView view;
    if (!view.Attach(inst)) return false;
    const double ax = RoundClamped(x1), ay = RoundClamped(y1), bx = RoundClamped(x2), by = RoundClamped(y2);
    // A horizontal or vertical rounded line is tested as a rectangle one pixel thick.
    if (ax == bx || ay == by) return RectangleCollides(inst, ax, ay, bx, by, true);
    // The line is walked along its longer axis, one pixel per step, so no pixel is skipped: ax 0,
    // ay 0, bx 10, by 4 gives slope 0.4 and y = 2 at x = 5.
    if (std::fabs(bx - ax) >= std::fabs(by - ay)) {
        // ax < bx: the ends are ordered by x already.
        const double slope = (by - ay) / (bx - ax);
        // The walk is limited to the box's columns.
        const int32_t from = std::max(inst.bbox_left, int32_t(ax)),
                      to = std::min(inst.bbox_right, int32_t(bx));
        for (int64_t x = from; x <= to; ++x)
            if (view.HitReal(double(x), ay + (double(x) - ax) * slope)) return true;
        return false;
    }
    // For a steep line the ends are ordered by y and the walk goes row by row.
    double sx = ax, sy = ay, ex = bx, ey = by;
    if (sy > ey) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    const double slope = (ex - sx) / (ey - sy);
    const int32_t from = std::max(inst.bbox_top, int32_t(sy)), to = std::min(inst.bbox_bottom, int32_t(ey));
    for (int64_t y = from; y <= to; ++y)
        if (view.HitReal(sx + (double(y) - sy) * slope, double(y))) return true;
    return false;
}

// ---- Searches ----------------------------------------------------------------------------

namespace {

template <class Test>
CInstance* Search(CInstance* self, int32_t selector, bool notme, Test test)
{
    // `notme` excludes self by address; every other selected instance runs the test.
    return FindSelected(selector, [&](CInstance* inst) { return !(notme && inst == self) && test(*inst); });
}

}  // namespace

CInstance* CollisionPointSearch(CInstance* self, double x, double y, int32_t selector, bool precise,
                                bool notme)
{
    return Search(self, selector, notme, [&](const CInstance& i) { return PointCollides(i, x, y, precise); });
}

CInstance* CollisionRectangleSearch(CInstance* self, double x1, double y1, double x2, double y2,
                                    int32_t selector, bool precise, bool notme)
{
    return Search(self, selector, notme,
                  [&](const CInstance& i) { return RectangleCollides(i, x1, y1, x2, y2, precise); });
}

CInstance* CollisionEllipseSearch(CInstance* self, double x1, double y1, double x2, double y2,
                                  int32_t selector, bool precise, bool notme)
{
    return Search(self, selector, notme,
                  [&](const CInstance& i) { return EllipseCollides(i, x1, y1, x2, y2, precise); });
}

CInstance* CollisionLineSearch(CInstance* self, double x1, double y1, double x2, double y2, int32_t selector,
                               bool precise, bool notme)
{
    return Search(self, selector, notme,
                  [&](const CInstance& i) { return LineCollides(i, x1, y1, x2, y2, precise); });
}

CInstance* CollisionInstanceSearch(CInstance* self, int32_t selector, bool solid_only)
{
    // Without a self there is nothing to collide with.
    if (!self) return nullptr;
    // `notme` is false because InstancesCollide already rejects self.
    return Search(self, selector, false, [&](const CInstance& i) {
        // The solid check runs first, so non-solid instances skip the mask scan.
        return (!solid_only || i.solid) && InstancesCollide(*self, i, true);
    });
}
