/*
 * Holds the defining points of a path and builds from them, lazily, the polyline actually
 * followed, with cumulative lengths. The editing methods other than CopyFrom change the points or
 * settings and call Recompute, which only marks the cache stale. Build is reached through Length,
 * ComputedPoints and PositionAt, and rebuilds m_computed and m_length once after any number of
 * changes, joining points straight or through quadratic curves split by Subdivide. PositionAt then
 * finds a place by binary search on the cumulative lengths. ReadRecord and WriteRecord carry the
 * stored fields through a CStream.
 */
#include "resources/Path_Class.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/Support_Stream.h"

namespace {

RPathPoint Mid(const RPathPoint& a, const RPathPoint& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

double SquaredDistance(const RPathPoint& a, const RPathPoint& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

void AddComputed(std::vector<RPathComputedPoint>& out, const RPathPoint& p)
{
    out.push_back({p.x, p.y, p.speed, 0});
}

// Points of the quadratic curve from a through control k to b, a and b left
// out; pieces shorter than 4 pixels are not split further.
void Subdivide(std::vector<RPathComputedPoint>& out, const RPathPoint& a, const RPathPoint& k,
               const RPathPoint& b, int32_t depth)
{
    if (depth <= 0) return;
    // m is the curve point at parameter 1/2, (a + 2k + b) / 4. Each half is again quadratic, with
    // control Mid(a, k) or Mid(k, b), so points come out in order along the curve, at most 2^depth
    // - 1 of them (255 at depth 8).
    const RPathPoint m{(a.x + 2 * k.x + b.x) / 4, (a.y + 2 * k.y + b.y) / 4,
                       (a.speed + 2 * k.speed + b.speed) / 4};
    if (SquaredDistance(k, a) > 16) Subdivide(out, a, Mid(a, k), m, depth - 1);
    AddComputed(out, m);
    if (SquaredDistance(k, b) > 16) Subdivide(out, m, Mid(k, b), b, depth - 1);
}

}  // namespace

void CPath::SetKind(int32_t kind)
{
    m_kind = kind == PATH_KIND_SMOOTH ? PATH_KIND_SMOOTH : PATH_KIND_STRAIGHT;
    Recompute();
}

void CPath::SetClosed(bool closed)
{
    m_closed = closed;
    Recompute();
}

void CPath::SetPrecision(int32_t precision)
{
    m_precision = std::clamp<int32_t>(precision, 0, PATH_MAX_PRECISION);
    Recompute();
}

RPathPoint CPath::Point(int32_t i) const
{
    if (i < 0 || i >= PointCount()) return {0, 0, 1};
    return m_points[size_t(i)];
}

void CPath::AddPoint(double x, double y, double speed)
{
    m_points.push_back({x, y, speed});
    Recompute();
}

void CPath::InsertPoint(int32_t n, double x, double y, double speed)
{
    if (n < 0 || n > PointCount()) return;
    m_points.insert(m_points.begin() + n, RPathPoint{x, y, speed});
    Recompute();
}

void CPath::ChangePoint(int32_t n, double x, double y, double speed)
{
    if (n < 0 || n >= PointCount()) return;
    m_points[size_t(n)] = {x, y, speed};
    Recompute();
}

void CPath::DeletePoint(int32_t n)
{
    if (n < 0 || n >= PointCount()) return;
    m_points.erase(m_points.begin() + n);
    Recompute();
}

void CPath::ClearPoints()
{
    m_points.clear();
    Recompute();
}

void CPath::Reverse()
{
    std::reverse(m_points.begin(), m_points.end());
    Recompute();
}

void CPath::CentreOfPoints(double& cx, double& cy) const
{
    // The centre of the bounding box, not the average of the points; an empty path gives (0, 0).
    cx = cy = 0;
    if (m_points.empty()) return;
    double x0 = m_points[0].x, x1 = x0, y0 = m_points[0].y, y1 = y0;
    for (const RPathPoint& p : m_points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    cx = (x0 + x1) / 2;
    cy = (y0 + y1) / 2;
}

void CPath::Mirror()
{
    double cx, cy;
    CentreOfPoints(cx, cy);
    for (RPathPoint& p : m_points) p.x = 2 * cx - p.x;
    Recompute();
}

void CPath::Flip()
{
    double cx, cy;
    CentreOfPoints(cx, cy);
    for (RPathPoint& p : m_points) p.y = 2 * cy - p.y;
    Recompute();
}

void CPath::Rotate(double angle)
{
    double cx, cy;
    CentreOfPoints(cx, cy);
    const double a = angle * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    for (RPathPoint& p : m_points) {
        const double dx = p.x - cx, dy = p.y - cy;
        // Counter-clockwise on screen: at 90 degrees a point one pixel right of the centre moves
        // to one pixel above it.
        p.x = cx + c * dx + s * dy;
        p.y = cy + c * dy - s * dx;
    }
    Recompute();
}

void CPath::Scale(double xscale, double yscale)
{
    double cx, cy;
    CentreOfPoints(cx, cy);
    for (RPathPoint& p : m_points) {
        // Scales about the box centre: x 0 and 10 with xscale 2 become -5 and 15.
        p.x = cx + (p.x - cx) * xscale;
        p.y = cy + (p.y - cy) * yscale;
    }
    Recompute();
}

void CPath::Shift(double x, double y)
{
    for (RPathPoint& p : m_points) {
        p.x += x;
        p.y += y;
    }
    Recompute();
}

void CPath::Append(const CPath& other)
{
    // A copy first: appending a path to itself must not read what it writes.
    const std::vector<RPathPoint> added = other.m_points;
    m_points.insert(m_points.end(), added.begin(), added.end());
    Recompute();
}

void CPath::CopyFrom(const CPath& other)
{
    // Assignment copies every field, including the built polyline and the stale flag.
    if (&other == this) return;
    *this = other;
}

void CPath::SetStraightOpen(std::vector<RPathPoint> points)
{
    m_points = std::move(points);
    m_kind = PATH_KIND_STRAIGHT;
    m_closed = false;
    Recompute();
}

void CPath::Build() const
{
    if (!m_stale) return;
    m_stale = false;
    m_computed.clear();
    const int32_t count = PointCount();
    if (count > 0 && m_kind == PATH_KIND_SMOOTH) {
        // Stored precisions outside 0..8 (only a damaged file has them) would
        // make the curve unbounded; they are followed as the nearest valid one.
        const int32_t depth = std::clamp<int32_t>(m_precision, 0, PATH_MAX_PRECISION);
        if (!m_closed) AddComputed(m_computed, m_points.front());
        // Open smooth paths emit the first point, then one curve for each run of three points,
        // from the midpoint of p_i and p_i+1 through p_i+1 to the midpoint of p_i+1 and p_i+2,
        // then the last point; 4 points give curves for i = 0 and 1. Closed paths run one curve
        // per point, wrapping with % count. Subdivide leaves curve ends out, so those midpoints
        // are not emitted.
        const int32_t last = m_closed ? count - 1 : count - 3;
        for (int32_t i = 0; i <= last; ++i) {
            const RPathPoint& p0 = m_points[size_t(i % count)];
            const RPathPoint& p1 = m_points[size_t((i + 1) % count)];
            const RPathPoint& p2 = m_points[size_t((i + 2) % count)];
            Subdivide(m_computed, Mid(p0, p1), p1, Mid(p1, p2), depth);
        }
        if (m_closed) {
            // Precision 0 makes Subdivide add nothing, so a closed smooth path can be empty; the
            // check keeps front() off an empty vector. Otherwise the first point is repeated to
            // close the loop.
            if (!m_computed.empty()) m_computed.push_back(m_computed.front());
        } else {
            AddComputed(m_computed, m_points.back());
        }
    } else if (count > 0) {
        for (const RPathPoint& p : m_points) AddComputed(m_computed, p);
        if (m_closed) AddComputed(m_computed, m_points.front());
    }
    m_length = 0;
    // Each computed point stores the length so far: (0,0), (3,4), (3,10) straight and open get 0,
    // 5 and 11.
    for (size_t i = 0; i < m_computed.size(); ++i) {
        if (i > 0)
            m_length +=
                std::hypot(m_computed[i].x - m_computed[i - 1].x, m_computed[i].y - m_computed[i - 1].y);
        m_computed[i].length = m_length;
    }
}

RPathPoint CPath::PositionAt(double t) const
{
    Build();
    if (m_computed.empty()) return {0, 0, 100};
    const RPathComputedPoint& first = m_computed.front();
    if (m_computed.size() == 1 || m_length == 0) return {first.x, first.y, first.speed};
    // A position that is not a number (a path scale of 0 makes one) reads as the start.
    if (!(t > 0)) return {first.x, first.y, first.speed};
    if (t >= 1) {
        const RPathComputedPoint& last = m_computed.back();
        return {last.x, last.y, last.speed};
    }
    // For that path, t = 0.5 gives d = 5.5. No length in the searched range exceeds it, so i = 1
    // and the result lies 0.5 / 6 of the way from (3,4) to (3,10), at (3, 4.5). The search leaves
    // out the last point, so i + 1 is always in range.
    const double d = t * m_length;
    // The last piece that starts at or before d (pieces of no length are passed over).
    const auto first_after =
        std::upper_bound(m_computed.begin() + 1, m_computed.end() - 1, d,
                         [](double v, const RPathComputedPoint& c) { return v < c.length; });
    const size_t i = size_t(first_after - m_computed.begin()) - 1;
    const RPathComputedPoint& a = m_computed[i];
    const RPathComputedPoint& b = m_computed[i + 1];
    const double piece = b.length - a.length;
    if (piece == 0) return {a.x, a.y, a.speed};
    const double f = (d - a.length) / piece;
    return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.speed + f * (b.speed - a.speed)};
}

bool CPath::ReadRecord(CStream& stream)
{
    if (stream.ReadInteger() != PATH_VERSION) return false;
    // Fields go into a separate path that is moved in only at the end, so a read that raises part
    // way leaves this path as it was.
    CPath read;
    read.m_kind = stream.ReadInteger();
    // Any stored value above 0 means closed, and the raw value is kept for writing. Kind and
    // precision are taken unclamped; Build treats any kind but smooth as straight and clamps the
    // precision.
    read.m_closed_stored = stream.ReadInteger();
    read.m_closed = read.m_closed_stored > 0;
    read.m_precision = stream.ReadInteger();
    const int32_t count = stream.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
        RPathPoint p;
        p.x = stream.ReadReal();
        p.y = stream.ReadReal();
        p.speed = stream.ReadReal();
        read.m_points.push_back(p);
    }
    read.Recompute();
    *this = std::move(read);
    return true;
}

void CPath::WriteRecord(CStream& stream) const
{
    stream.WriteInteger(PATH_VERSION);
    stream.WriteInteger(m_kind);
    // A stored 2 on a closed path is written back as 2; after SetClosed(false) the two disagree
    // and 0 is written.
    stream.WriteInteger((m_closed_stored > 0) == m_closed ? m_closed_stored : int32_t(m_closed));
    stream.WriteInteger(m_precision);
    stream.WriteInteger(PointCount());
    for (const RPathPoint& p : m_points) {
        stream.WriteReal(p.x);
        stream.WriteReal(p.y);
        stream.WriteReal(p.speed);
    }
}
