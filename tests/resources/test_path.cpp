/*
 * Tests CPath. It covers the stored record, the computed polyline for straight and smooth kinds,
 * positions found by fraction of the length, point editing, and transforms about the bounding-box
 * centre. MakePath builds a path through its setters, while Computed and Defining pull out the
 * followed and the given points. Record writes a record by hand as version, kind, closed,
 * precision and count, then x, y and speed for each point. That lets the tests feed ReadRecord
 * values the setters would refuse and check that they come back byte for byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Support_Stream.h"
#include "resources/Path_Class.h"

namespace {

CPath MakePath(std::vector<RPathPoint> points, int32_t kind, bool closed, int32_t precision = 4)
{
    CPath p;
    p.SetKind(kind);
    p.SetClosed(closed);
    p.SetPrecision(precision);
    for (const RPathPoint& q : points) p.AddPoint(q.x, q.y, q.speed);
    return p;
}

std::vector<std::pair<double, double>> Computed(const CPath& p)
{
    std::vector<std::pair<double, double>> out;
    for (const RPathComputedPoint& c : p.ComputedPoints()) out.push_back({c.x, c.y});
    return out;
}

std::vector<std::pair<double, double>> Defining(const CPath& p)
{
    std::vector<std::pair<double, double>> out;
    for (const RPathPoint& c : p.Points()) out.push_back({c.x, c.y});
    return out;
}

using Pts = std::vector<std::pair<double, double>>;

// Integers for the header and reals for the points. Version 530 is the one ReadRecord accepts in
// these tests.
std::vector<uint8_t> Record(int32_t version, int32_t kind, int32_t closed, int32_t precision,
                            const std::vector<RPathPoint>& points)
{
    CStream s;
    s.WriteInteger(version);
    s.WriteInteger(kind);
    s.WriteInteger(closed);
    s.WriteInteger(precision);
    s.WriteInteger(int32_t(points.size()));
    for (const RPathPoint& p : points) {
        s.WriteReal(p.x);
        s.WriteReal(p.y);
        s.WriteReal(p.speed);
    }
    return s.Bytes();
}

}  // namespace

TEST(PathRecord, WritesBackTheBytesItRead)
{
    // Values the editing tool never writes (kind 2, closed stored as 7,
    // precision 12) still come back unchanged.
    const std::vector<std::vector<uint8_t>> records = {
        Record(530, 0, 1, 4, {{0, 0, 100}, {50, 25, 75}, {-3.5, 1e9, 0}}),
        Record(530, 1, 0, 8, {{1, 2, 3}}),
        Record(530, 2, 7, 12, {{0, 0, 100}, {10, 0, 100}}),
        Record(530, 1, 1, 0, {}),
    };
    for (const std::vector<uint8_t>& bytes : records) {
        CPath p;
        CStream in(bytes);
        ASSERT_TRUE(p.ReadRecord(in));
        // Nothing is left unread, so ReadRecord consumes exactly one record.
        EXPECT_EQ(in.Remaining(), 0u);
        CStream out;
        p.WriteRecord(out);
        EXPECT_EQ(out.Bytes(), bytes);
    }
}

TEST(PathRecord, ReadKeepsStoredValuesAndComputesThePolyline)
{
    CPath p;
    // Kind 2 and precision 12 are kept as read, although SetKind and SetPrecision would not allow
    // them, and a stored 7 reads as closed. The length is 50 out to (30, 40) and 50 back, 100 in
    // all.
    CStream in(Record(530, 2, 7, 12, {{0, 0, 100}, {30, 40, 100}}));
    ASSERT_TRUE(p.ReadRecord(in));
    EXPECT_EQ(p.Kind(), 2);
    EXPECT_TRUE(p.Closed());
    EXPECT_EQ(p.Precision(), 12);
    // Kind 2 is followed as straight: there and back.
    EXPECT_DOUBLE_EQ(p.Length(), 100);
}

// Version 531 makes ReadRecord return false, and a record cut 4 bytes short throws EStreamError.
// In both cases the old two points and the open setting must survive, so nothing may be replaced
// before the whole record is read.
TEST(PathRecord, WrongVersionOrShortRecordLeavesThePathUnchanged)
{
    CPath p = MakePath({{5, 5, 100}, {6, 6, 100}}, 0, false);
    CStream wrong(Record(531, 0, 1, 4, {{0, 0, 100}}));
    EXPECT_FALSE(p.ReadRecord(wrong));
    std::vector<uint8_t> bytes = Record(530, 0, 1, 4, {{0, 0, 100}, {9, 9, 100}});
    bytes.resize(bytes.size() - 4);
    CStream cut(bytes);
    EXPECT_THROW(p.ReadRecord(cut), EStreamError);
    EXPECT_EQ(Defining(p), (Pts{{5, 5}, {6, 6}}));
    EXPECT_FALSE(p.Closed());
}

TEST(PathCurve, StraightPathsFollowTheirPoints)
{
    // Kind 0 follows its points as given, with pieces of 50 and 40. Closing appends the first
    // point again, adding 30 for a total of 120. Each computed point carries the running length,
    // so point 2 holds 50 + 40 = 90.
    const CPath open = MakePath({{0, 0, 100}, {30, 40, 100}, {30, 0, 100}}, 0, false);
    EXPECT_EQ(Computed(open), (Pts{{0, 0}, {30, 40}, {30, 0}}));
    EXPECT_DOUBLE_EQ(open.Length(), 90);
    const CPath closed = MakePath({{0, 0, 100}, {30, 40, 100}, {30, 0, 100}}, 0, true);
    EXPECT_EQ(Computed(closed), (Pts{{0, 0}, {30, 40}, {30, 0}, {0, 0}}));
    EXPECT_DOUBLE_EQ(closed.Length(), 120);
    EXPECT_DOUBLE_EQ(closed.ComputedPoints()[2].length, 90);
    // A closed path with no points still computes none.
    EXPECT_TRUE(Computed(MakePath({}, 0, true)).empty());
}

TEST(PathCurve, SmoothPathsSubdivideTowardsTheirCorners)
{
    const std::vector<RPathPoint> corner = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
    struct Case {
        int32_t precision;
        Pts expected;
    };
    // Kind 1 at precision 0 joins only the end points. Each further step splits the curve again:
    // precision 1 adds the middle (87.5, 12.5), that is 7/8 along the first leg and 1/8 up the
    // second, and precision 2 adds one point on each side.
    const Case cases[] = {
        {0, {{0, 0}, {100, 100}}},
        {1, {{0, 0}, {87.5, 12.5}, {100, 100}}},
        {2, {{0, 0}, {71.875, 3.125}, {87.5, 12.5}, {96.875, 28.125}, {100, 100}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Computed(MakePath(corner, 1, false, c.precision)), c.expected)
            << "precision " << c.precision;

    // Two points: a straight line whatever the precision.
    EXPECT_EQ(Computed(MakePath({{0, 0, 100}, {100, 50, 100}}, 1, false, 8)), (Pts{{0, 0}, {100, 50}}));

    // Closed: ends where it begins; speeds are smoothed with the positions.
    const CPath loop = MakePath({{0, 0, 100}, {100, 0, 50}, {100, 100, 100}, {0, 100, 50}}, 1, true, 3);
    const auto& pts = loop.ComputedPoints();
    ASSERT_GT(pts.size(), 8u);
    EXPECT_EQ(pts.front().x, pts.back().x);
    EXPECT_EQ(pts.front().y, pts.back().y);
    for (const RPathComputedPoint& c : pts) {
        EXPECT_GE(c.speed, 50);
        EXPECT_LE(c.speed, 100);
    }
}

TEST(PathCurve, NearbyCornersStopTheSubdivision)
{
    // Control points within 4 pixels are not split further: only the curve's middle is added.
    const CPath p = MakePath({{0, 0, 100}, {4, 0, 100}, {4, 4, 100}}, 1, false, 8);
    // The middle is again 7/8 along the first leg and 1/8 up the second, as in the 100-pixel
    // corner.
    EXPECT_EQ(Computed(p), (Pts{{0, 0}, {3.5, 0.5}, {4, 4}}));
}

TEST(PathPosition, FractionsAlongTheLength)
{
    // The length is 200, half along x and half up. Speeds 100, 50 and 100 at the points are
    // interpolated as well. For example, t = 0.25 is 50 pixels in, at (50, 0) with speed 75.
    // Values below 0 and NaN give the start, and values above 1 give the end.
    const CPath p = MakePath({{0, 0, 100}, {100, 0, 50}, {100, 100, 100}}, 0, false);
    struct Case {
        double t, x, y, speed;
    };
    const Case cases[] = {
        {0, 0, 0, 100},     {0.25, 50, 0, 75}, {0.5, 100, 0, 50},  {0.75, 100, 50, 75},
        {1, 100, 100, 100}, {-3, 0, 0, 100},   {7, 100, 100, 100}, {NAN, 0, 0, 100},
    };
    for (const Case& c : cases) {
        const RPathPoint at = p.PositionAt(c.t);
        EXPECT_DOUBLE_EQ(at.x, c.x) << c.t;
        EXPECT_DOUBLE_EQ(at.y, c.y) << c.t;
        EXPECT_DOUBLE_EQ(at.speed, c.speed) << c.t;
    }

    // A path with no points gives (0, 0) with speed 100.
    const RPathPoint none = CPath().PositionAt(0.5);
    EXPECT_EQ((std::vector<double>{none.x, none.y, none.speed}), (std::vector<double>{0, 0, 100}));
    // All points in one place: no length, always that place.
    const RPathPoint still = MakePath({{7, 8, 30}, {7, 8, 60}}, 0, true).PositionAt(0.5);
    EXPECT_EQ((std::vector<double>{still.x, still.y, still.speed}), (std::vector<double>{7, 8, 30}));
    // A repeated point in the middle is a piece of no length, passed over.
    const CPath twice = MakePath({{0, 0, 100}, {10, 0, 100}, {10, 0, 100}, {10, 10, 100}}, 0, false);
    EXPECT_DOUBLE_EQ(twice.PositionAt(0.75).y, 5);
}

TEST(PathEdit, PointOperations)
{
    CPath p = MakePath({{0, 0, 100}, {10, 0, 100}}, 0, false);
    // InsertPoint accepts any position from 0 to the point count. Positions 9 and -1 are ignored,
    // and ChangePoint(4) and DeletePoint(3) are ignored too. Deleting 2 therefore removes only
    // (10, 0), since the list is three long by the time 3 is tried.
    p.InsertPoint(1, 5, 5, 100);
    p.InsertPoint(3, 20, 0, 100);  // at the end is allowed
    p.InsertPoint(9, 99, 99, 100);
    p.InsertPoint(-1, 99, 99, 100);
    EXPECT_EQ(Defining(p), (Pts{{0, 0}, {5, 5}, {10, 0}, {20, 0}}));
    p.ChangePoint(0, 1, 1, 50);
    p.ChangePoint(4, 99, 99, 100);
    p.DeletePoint(2);
    p.DeletePoint(3);
    EXPECT_EQ(Defining(p), (Pts{{1, 1}, {5, 5}, {20, 0}}));
    EXPECT_DOUBLE_EQ(p.Point(0).speed, 50);
    // An index past the end returns (0, 0) with speed 1 rather than a stored point.
    const RPathPoint outside = p.Point(3);
    EXPECT_EQ((std::vector<double>{outside.x, outside.y, outside.speed}), (std::vector<double>{0, 0, 1}));
    // Appending the path to itself gives 6 points. The length counts each copy's hypot(4, 4) +
    // hypot(15, 5) plus the join from (20, 0) back to (1, 1), hypot(19, 1).
    p.Append(p);
    EXPECT_EQ(p.PointCount(), 6);
    EXPECT_DOUBLE_EQ(p.Length(), 2 * (std::hypot(4, 4) + std::hypot(15, 5)) + std::hypot(19, 1));
    p.ClearPoints();
    EXPECT_EQ(p.PointCount(), 0);
    EXPECT_EQ(p.Length(), 0);
}

TEST(PathEdit, TransformsAboutTheCentreOfTheBoundingBox)
{
    // Box 0..40 × 0..20: centre (20, 10).
    const std::vector<RPathPoint> start = {{0, 0, 100}, {40, 0, 100}, {10, 20, 100}};
    struct Case {
        const char* name;
        void (*op)(CPath&);
        Pts expected;
    };
    // Each case starts from the same points. Mirror maps x to 40 - x and Flip maps y to 20 - y.
    // Rotate(90) turns an offset (dx, dy) from the centre into (dy, -dx): (0, 0), at offset (-20,
    // -10), lands at (10, 30). Scale multiplies the offsets, so (0, 0) becomes (20 - 10, 10 - 20).
    // Shift simply adds.
    const Case cases[] = {
        {"reverse", [](CPath& p) { p.Reverse(); }, {{10, 20}, {40, 0}, {0, 0}}},
        {"mirror", [](CPath& p) { p.Mirror(); }, {{40, 0}, {0, 0}, {30, 20}}},
        {"flip", [](CPath& p) { p.Flip(); }, {{0, 20}, {40, 20}, {10, 0}}},
        // 90 degrees counter-clockwise on the screen: right of the centre goes up.
        {"rotate", [](CPath& p) { p.Rotate(90); }, {{10, 30}, {10, -10}, {30, 20}}},
        {"scale", [](CPath& p) { p.Scale(0.5, 2); }, {{10, -10}, {30, -10}, {15, 30}}},
        {"shift", [](CPath& p) { p.Shift(-5, 7); }, {{-5, 7}, {35, 7}, {5, 27}}},
    };
    for (const Case& c : cases) {
        CPath p = MakePath(start, 0, false);
        c.op(p);
        const Pts got = Defining(p);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << c.name << " " << i;
        }
        // The followed polyline follows the change at once.
        EXPECT_NEAR(p.ComputedPoints()[0].x, c.expected[0].first, 1e-9) << c.name;
    }
}

TEST(PathEdit, SettersKeepValidValues)
{
    CPath p = MakePath({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 0, false);
    // SetKind(5) leaves the kind at 0, and SetPrecision clamps 20 to 8 and -2 to 0. At precision 0
    // the smooth path once more joins only its two ends.
    p.SetKind(5);
    EXPECT_EQ(p.Kind(), 0);
    p.SetKind(1);
    EXPECT_EQ(p.Kind(), 1);
    EXPECT_LT(p.Length(), 200);  // the smooth curve cuts the corner
    p.SetPrecision(20);
    EXPECT_EQ(p.Precision(), 8);
    p.SetPrecision(-2);
    EXPECT_EQ(p.Precision(), 0);
    EXPECT_EQ(Computed(p), (Pts{{0, 0}, {100, 100}}));

    CPath copy;
    // CopyFrom carries over the kind, the closed flag and the polyline computed from the points.
    copy.CopyFrom(p);
    EXPECT_EQ(copy.Kind(), 1);
    EXPECT_FALSE(copy.Closed());
    EXPECT_EQ(Computed(copy), Computed(p));
}
