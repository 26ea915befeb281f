/*
 * Implements the path_* script functions and draw_path over the path table g_Paths. It starts and
 * ends path following for the calling instance, reads path and point properties, edits points and
 * whole paths, and draws a path as line strips. The readers are templates over a getter or a point
 * field, so each property needs only a one-line function. The point and property editors do
 * nothing for an unknown path, while duplicate, assign, append, delete and draw report it through
 * ShowError.
 */
#include "resources/Function_Path.h"

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/Draw_Main.h"
#include "resources/Path_Follow.h"
#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace {

CPath* PathArg(const RValue& v)
{
    return g_Paths.Get(ValueToInt(v));
}

// ---- Following --------------------------------------------------------------------------

BUILTIN(F_PathStart)
{
    // The path index is passed to PathStart without a check here, and args[1] is read as a raw
    // real.
    if (self) PathStart(*self, ValueToInt(args[0]), args[1].real, ValueToInt(args[2]), ArgFlag(args[3]));
}

BUILTIN(F_PathEnd)
{
    if (self) PathEnd(*self);
}

// ---- Reading ----------------------------------------------------------------------------

BUILTIN(F_PathExists)
{
    result.SetReal(PathArg(args[0]) ? 1 : 0);
}

BUILTIN(F_PathName)
{
    result.SetString(RString(g_Paths.Name(ValueToInt(args[0]))));
}

// A numeric property of an existing path; -1 for a path that does not exist.
template <double (*Get)(const CPath&)>
BUILTIN(F_PathGet)
{
    const CPath* p = PathArg(args[0]);
    result.SetReal(p ? Get(*p) : -1);
}

double Length(const CPath& p)
{
    return p.Length();
}
double KindOf(const CPath& p)
{
    return p.Kind();
}
double ClosedOf(const CPath& p)
{
    return p.Closed() ? 1 : 0;
}
double PrecisionOf(const CPath& p)
{
    return p.Precision();
}
double NumberOf(const CPath& p)
{
    // The point count, returned as a real for the script.
    return p.PointCount();
}

// Field `F` of point n, or of the position at a fraction.
template <double RPathPoint::*F>
BUILTIN(F_PathGetPoint)
{
    const CPath* p = PathArg(args[0]);
    // The point index goes to CPath::Point as given; path_get_point_x, for example, instantiates
    // this with &RPathPoint::x.
    result.SetReal(p ? p->Point(ValueToInt(args[1])).*F : -1);
}

template <double RPathPoint::*F>
BUILTIN(F_PathGetAt)
{
    const CPath* p = PathArg(args[0]);
    // The fraction is passed to PositionAt as given: 0 is the start and 1 the end, as DrawPath
    // uses it.
    result.SetReal(p ? p->PositionAt(args[1].real).*F : -1);
}

// ---- Changing ---------------------------------------------------------------------------

BUILTIN(F_PathSetKind)
{
    if (CPath* p = PathArg(args[0])) p->SetKind(ValueToInt(args[1]));
}

BUILTIN(F_PathSetClosed)
{
    if (CPath* p = PathArg(args[0])) p->SetClosed(ArgFlag(args[1]));
}

BUILTIN(F_PathSetPrecision)
{
    if (CPath* p = PathArg(args[0])) p->SetPrecision(ValueToInt(args[1]));
}

BUILTIN(F_PathAdd)
{
    result.SetReal(g_Paths.Add(std::make_unique<CPath>()));
}

BUILTIN(F_PathDuplicate)
{
    const CPath* p = PathArg(args[0]);
    if (!p) {
        ShowError("Trying to duplicate non-existing path.", false);
        return;
    }
    // The copy is appended under a new index, and the source is left unchanged.
    result.SetReal(g_Paths.Add(std::make_unique<CPath>(*p)));
}

BUILTIN(F_PathAssign)
{
    const int32_t ind = ValueToInt(args[0]);
    const CPath* from = PathArg(args[1]);
    // ind must already lie inside the table, so assigning never grows it.
    if (!from || ind < 0 || ind >= g_Paths.Count()) {
        ShowError("Error assigning a path.", false);
        return;
    }
    if (CPath* to = g_Paths.Get(ind)) {
        // An existing target takes the source's content through CopyFrom, in place.
        to->CopyFrom(*from);
        return;
    }
    // An empty slot inside the range gets a copy under a generated name; for example, index 4
    // becomes "__newpath4".
    g_Paths.Set(ind, std::make_unique<CPath>(*from), "__newpath" + std::to_string(ind));
}

BUILTIN(F_PathAppend)
{
    CPath* to = PathArg(args[0]);
    if (!to) {
        ShowError("Appending to non-existing path.", false);
        return;
    }
    const CPath* from = PathArg(args[1]);
    if (!from) {
        ShowError("Appending a non-existing path.", false);
        return;
    }
    to->Append(*from);
}

BUILTIN(F_PathDelete)
{
    const int32_t ind = ValueToInt(args[0]);
    if (!g_Paths.Exists(ind)) {
        ShowError("Trying to delete non-existing path.", false);
        return;
    }
    // Delete runs only after Exists has confirmed the index, and only then is 1 returned.
    g_Paths.Delete(ind);
    result.SetReal(1);
}

BUILTIN(F_PathAddPoint)
{
    if (CPath* p = PathArg(args[0])) p->AddPoint(args[1].real, args[2].real, args[3].real);
}

BUILTIN(F_PathInsertPoint)
{
    if (CPath* p = PathArg(args[0]))
        p->InsertPoint(ValueToInt(args[1]), args[2].real, args[3].real, args[4].real);
}

BUILTIN(F_PathChangePoint)
{
    if (CPath* p = PathArg(args[0]))
        p->ChangePoint(ValueToInt(args[1]), args[2].real, args[3].real, args[4].real);
}

BUILTIN(F_PathDeletePoint)
{
    if (CPath* p = PathArg(args[0])) p->DeletePoint(ValueToInt(args[1]));
}

// An operation that takes the path alone.
template <void (CPath::*Op)()>
BUILTIN(F_PathOp)
{
    if (CPath* p = PathArg(args[0])) (p->*Op)();
}

BUILTIN(F_PathRotate)
{
    if (CPath* p = PathArg(args[0])) p->Rotate(args[1].real);
}

BUILTIN(F_PathScale)
{
    if (CPath* p = PathArg(args[0])) p->Scale(args[1].real, args[2].real);
}

BUILTIN(F_PathShift)
{
    if (CPath* p = PathArg(args[0])) p->Shift(args[1].real, args[2].real);
}

// ---- Drawing ----------------------------------------------------------------------------

// A line strip through the positions at every 4 pixels or so of the length. Its
// own vertex list, so that a primitive the game is building stays as it was.
void DrawPath(const CPath& path, double x, double y, bool absolute)
{
    // About one segment per 4 units of length: a path of length 100 gives n 25, which is 26
    // positions. Lengths below 2 round to 0 and a NaN length fails the test, so nothing is drawn
    // in either case.
    const double n = std::nearbyint(path.Length() / 4);
    if (!(n >= 1)) return;
    const RPathPoint start = path.PositionAt(0);
    // Unless absolute is set, the path is shifted so that its start lands on (x, y).
    const double dx = absolute ? 0 : x - start.x, dy = absolute ? 0 : y - start.y;
    // Strips of at most 500 points; each new strip starts at the last point of the one before.
    constexpr size_t kStrip = 500;
    std::vector<RVertex> strip;
    strip.reserve(kStrip);
    auto flush = [&] {
        // A strip needs at least two points, and the count passed is the number of segments, one
        // fewer than the points.
        if (strip.size() >= 2)
            DrawTexturedVertices(-1, EPrimitive::LineStrip, int32_t(strip.size() - 1), strip.data());
    };
    // i runs from 0 to n inclusive so both ends are drawn, at the fractions 0, 1/n, up to 1.
    for (double i = 0; i <= n; ++i) {
        const RPathPoint at = path.PositionAt(i / n);
        // Each vertex takes the current depth and device colour, with texture coordinates 0, 0.
        strip.push_back(
            {float(at.x + dx), float(at.y + dy), g_DrawState.depth, g_DrawState.device_colour, 0, 0});
        if (strip.size() == kStrip) {
            flush();
            // Carrying the last point over keeps the strips joined: once 500 points are flushed,
            // the next strip starts from the 500th.
            const RVertex last = strip.back();
            strip.assign(1, last);
        }
    }
    flush();
}

BUILTIN(F_DrawPath)
{
    const CPath* p = PathArg(args[0]);
    if (!p) {
        ShowError("Trying to drawn non-existing path.", false);
        return;
    }
    DrawPath(*p, args[1].real, args[2].real, ArgFlag(args[3]));
}

// path_get_point_* read at a point index, while path_get_x, path_get_y and path_get_speed read at
// a fraction of the path.
const RFunctionEntry kPathFunctions[] = {
    {"path_start", F_PathStart, 4},
    {"path_end", F_PathEnd, 0},
    {"path_exists", F_PathExists, 1},
    {"path_name", F_PathName, 1},
    {"path_get_name", F_PathName, 1},
    {"path_get_length", F_PathGet<Length>, 1},
    {"path_get_kind", F_PathGet<KindOf>, 1},
    {"path_get_closed", F_PathGet<ClosedOf>, 1},
    {"path_get_precision", F_PathGet<PrecisionOf>, 1},
    {"path_get_number", F_PathGet<NumberOf>, 1},
    {"path_get_point_x", F_PathGetPoint<&RPathPoint::x>, 2},
    {"path_get_point_y", F_PathGetPoint<&RPathPoint::y>, 2},
    {"path_get_point_speed", F_PathGetPoint<&RPathPoint::speed>, 2},
    {"path_get_x", F_PathGetAt<&RPathPoint::x>, 2},
    {"path_get_y", F_PathGetAt<&RPathPoint::y>, 2},
    {"path_get_speed", F_PathGetAt<&RPathPoint::speed>, 2},
    {"path_set_kind", F_PathSetKind, 2},
    {"path_set_closed", F_PathSetClosed, 2},
    {"path_set_precision", F_PathSetPrecision, 2},
    {"path_add", F_PathAdd, 0},
    {"path_duplicate", F_PathDuplicate, 1},
    {"path_assign", F_PathAssign, 2},
    {"path_append", F_PathAppend, 2},
    {"path_delete", F_PathDelete, 1},
    {"path_add_point", F_PathAddPoint, 4},
    {"path_insert_point", F_PathInsertPoint, 5},
    {"path_change_point", F_PathChangePoint, 5},
    {"path_delete_point", F_PathDeletePoint, 2},
    {"path_clear_points", F_PathOp<&CPath::ClearPoints>, 1},
    {"path_reverse", F_PathOp<&CPath::Reverse>, 1},
    {"path_mirror", F_PathOp<&CPath::Mirror>, 1},
    {"path_flip", F_PathOp<&CPath::Flip>, 1},
    {"path_rotate", F_PathRotate, 2},
    {"path_scale", F_PathScale, 3},
    {"path_shift", F_PathShift, 3},
    {"draw_path", F_DrawPath, 4},
};

}  // namespace

void RegisterPathFunctions()
{
    RegisterFamily(kPathFunctions);
}
