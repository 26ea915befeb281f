#pragma once

#include <cstdint>
#include <vector>

#include "resources/Resource_List.h"

class CStream;

enum : int32_t { PATH_SECTION_VERSION = 800, PATH_VERSION = 530 };
enum : int32_t { PATH_KIND_STRAIGHT = 0, PATH_KIND_SMOOTH = 1 };
enum : int32_t { PATH_MAX_PRECISION = 8 };

// A defining point: position and a speed factor in percent (100 is normal speed).
struct RPathPoint {
    double x = 0, y = 0, speed = 100;
};

// A point of the polyline actually followed, with the length of the polyline
// from its first point up to here.
struct RPathComputedPoint {
    double x = 0, y = 0, speed = 100;
    double length = 0;
};

// A sequence of points joined by straight lines or a smooth curve, open or
// closed. Every change marks the followed polyline and its length out of date;
// they are rebuilt when next read, so a path built point by point costs no
// more than one rebuild.
class CPath {
  public:
    int32_t Kind() const { return m_kind; }
    bool Closed() const { return m_closed; }
    int32_t Precision() const { return m_precision; }
    double Length() const
    {
        Build();
        return m_length;
    }
    int32_t PointCount() const { return int32_t(m_points.size()); }
    const std::vector<RPathPoint>& Points() const { return m_points; }
    const std::vector<RPathComputedPoint>& ComputedPoints() const
    {
        Build();
        return m_computed;
    }

    // Keeps 0 or 1; any other kind becomes straight.
    void SetKind(int32_t kind);
    void SetClosed(bool closed);
    // Clamped to 0..PATH_MAX_PRECISION.
    void SetPrecision(int32_t precision);

    // Point i; outside the list x 0, y 0, speed 1.
    RPathPoint Point(int32_t i) const;
    void AddPoint(double x, double y, double speed);
    void InsertPoint(int32_t n, double x, double y, double speed);  // before n, 0 <= n <= count
    void ChangePoint(int32_t n, double x, double y, double speed);
    void DeletePoint(int32_t n);
    void ClearPoints();
    void Reverse();
    void Mirror();
    void Flip();
    void Rotate(double angle);
    void Scale(double xscale, double yscale);
    void Shift(double x, double y);
    void Append(const CPath& other);
    void CopyFrom(const CPath& other);
    // Replaces the points and makes the path straight and open: the paths
    // that motion planning fills, set at once rather than point by point.
    void SetStraightOpen(std::vector<RPathPoint> points);

    // Position and speed factor at fraction t of the length (t clamped to 0..1).
    RPathPoint PositionAt(double t) const;

    // The path record that follows the name in a game-file slot. False on a
    // wrong version (the path unchanged); a record cut short raises
    // EStreamError. Kind and precision are kept as stored, so writing gives
    // back the same bytes.
    bool ReadRecord(CStream& stream);
    void WriteRecord(CStream& stream) const;

  private:
    void Recompute() { m_stale = true; }
    void Build() const;
    void CentreOfPoints(double& cx, double& cy) const;

    std::vector<RPathPoint> m_points;
    int32_t m_kind = PATH_KIND_STRAIGHT;
    bool m_closed = true;
    int32_t m_closed_stored = 1;  // the int32 as read, written back while `m_closed` agrees
    int32_t m_precision = 4;
    mutable bool m_stale = true;
    mutable std::vector<RPathComputedPoint> m_computed;
    mutable double m_length = 0;
};
