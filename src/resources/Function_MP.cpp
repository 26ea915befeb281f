/*
 * Implements the mp_* motion-planning script functions: single steps and whole paths, by straight
 * line or potential field, plus grids of free and forbidden cells that can find paths. The step
 * and path handlers are templates over a blocker function, so each plain name and its _object twin
 * share one body. AllBlockers passes -3 with the script's check-all flag, and ObjectBlockers
 * passes an object index with the flag off. These handlers need a calling instance, and the path
 * handlers an existing target path; otherwise no result is set. The grid handlers look the grid up
 * by id and do nothing for an unknown id.
 */
#include "resources/Function_MP.h"

#include "graphics/Draw_Main.h"
#include "graphics/Draw_Shapes.h"
#include "resources/Collision_Main.h"
#include "resources/Motion_Plan_Grid.h"
#include "resources/Motion_Plan_Step.h"
#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace {

RPlanBlockers AllBlockers(const RValue& checkall)
{
    // -3 is also the selector value that F_GridAddInstances treats as all instances.
    return {-3, ArgFlag(checkall)};
}

RPlanBlockers ObjectBlockers(const RValue& obj)
{
    return {ValueToInt(obj), false};
}

// The path a "_path" function fills; reported when it does not exist.
CPath* TargetPath(const RValue& v)
{
    CPath* path = g_Paths.Get(ValueToInt(v));
    if (!path) ShowError("Trying to assign to a non-existing path.", false);
    return path;
}

// ---- Steps and paths ----------------------------------------------------------------------

template <RPlanBlockers (*Blockers)(const RValue&)>
BUILTIN(F_LinearStep)
{
    // Without a calling instance no result is set. args[0] to args[2] are read as raw reals,
    // without conversion.
    if (self) result.SetReal(LinearStep(*self, args[0].real, args[1].real, args[2].real, Blockers(args[3])));
}

template <RPlanBlockers (*Blockers)(const RValue&)>
BUILTIN(F_PotentialStep)
{
    if (self)
        result.SetReal(PotentialStep(*self, args[0].real, args[1].real, args[2].real, Blockers(args[3])));
}

template <RPlanBlockers (*Blockers)(const RValue&)>
BUILTIN(F_LinearPath)
{
    CPath* path = TargetPath(args[0]);
    // The message for a missing path comes from TargetPath; a missing instance gives no message.
    if (path && self)
        result.SetReal(LinearPath(*self, *path, args[1].real, args[2].real, args[3].real, Blockers(args[4])));
}

template <RPlanBlockers (*Blockers)(const RValue&)>
BUILTIN(F_PotentialPath)
{
    CPath* path = TargetPath(args[0]);
    if (path && self)
        result.SetReal(PotentialPath(*self, *path, args[1].real, args[2].real, args[3].real, args[4].real,
                                     Blockers(args[5])));
}

BUILTIN(F_PotentialSettings)
{
    SetPotentialSettings(args[0].real, args[1].real, args[2].real, ArgFlag(args[3]));
}

// ---- Grids --------------------------------------------------------------------------------

CGrid* GridArg(const RValue& v)
{
    return GridGet(ValueToInt(v));
}

BUILTIN(F_GridCreate)
{
    const int32_t id = GridCreate(ValueToInt(args[0]), ValueToInt(args[1]), ValueToInt(args[2]),
                                  ValueToInt(args[3]), ValueToInt(args[4]), ValueToInt(args[5]));
    // A negative id means GridCreate refused the size; the script gets -1 after the message.
    if (id < 0) {
        ShowError("Motion planning grid is too large.", false);
        result.SetReal(-1);
        return;
    }
    result.SetReal(id);
}

BUILTIN(F_GridDestroy)
{
    GridDestroy(ValueToInt(args[0]));
}

BUILTIN(F_GridClearAll)
{
    // Every cell is set back to free.
    if (CGrid* g = GridArg(args[0])) g->SetAll(GRID_CELL_FREE);
}

template <int32_t Value>
BUILTIN(F_GridCell)
{
    if (CGrid* g = GridArg(args[0])) g->SetCell(ValueToInt(args[1]), ValueToInt(args[2]), Value);
}

template <int32_t Value>
BUILTIN(F_GridRectangle)
{
    if (CGrid* g = GridArg(args[0]))
        g->SetRectangle(ValueToInt(args[1]), ValueToInt(args[2]), ValueToInt(args[3]), ValueToInt(args[4]),
                        Value);
}

// Forbids the cells one instance covers: all of its box, or with `precise`
// only the free cells its mask meets.
void ForbidInstanceCells(CGrid& g, const CInstance& inst, bool precise)
{
    int64_t h0, v0, h1, v1;
    // CellRange turns the bounding box into an inclusive cell range; when it answers false, the
    // grid is left unchanged.
    if (!g.CellRange(inst.bbox_left, inst.bbox_top, inst.bbox_right, inst.bbox_bottom, h0, v0, h1, v1))
        return;
    // The cell arithmetic is done in 64 bits, so h * w cannot overflow for large indexes.
    const int64_t w = g.CellWidth(), ht = g.CellHeight();
    for (int64_t h = h0; h <= h1; ++h)
        for (int64_t v = v0; v <= v1; ++v) {
            if (!precise) {
                g.SetCell(h, v, GRID_CELL_FORBIDDEN);
                continue;
            }
            // Cells that are already negative are skipped, which spares the collision test.
            if (g.Cell(h, v) < 0) continue;
            // Cell (h, v) spans from Left + h * w to that plus w - 1. With Left 0 and w 32, cell 2
            // covers x 64 to 95.
            const double x1 = double(g.Left() + h * w), y1 = double(g.Top() + v * ht);
            if (RectangleCollides(inst, x1, y1, x1 + double(w) - 1, y1 + double(ht) - 1, true))
                g.SetCell(h, v, GRID_CELL_FORBIDDEN);
        }
}

BUILTIN(F_GridAddInstances)
{
    CGrid* g = GridArg(args[0]);
    if (!g) return;
    const int32_t selector = ValueToInt(args[1]);
    const bool precise = ArgFlag(args[2]);
    // -1 selects the calling instance and -2 the other one; when the chosen one is absent, nothing
    // is added.
    if (selector == -1 || selector == -2) {
        if (CInstance* inst = selector == -1 ? self : other) ForbidInstanceCells(*g, *inst, precise);
        return;
    }
    const RInstanceWorld& world = InstanceWorld();
    // Ids at or above FIRST_INSTANCE_ID name a single instance, which is skipped if it is deleted.
    if (selector >= FIRST_INSTANCE_ID) {
        CInstance* inst = world.find(selector);
        if (inst && !inst->deleted) ForbidInstanceCells(*g, *inst, precise);
        return;
    }
    // All instances and object families, destroyed ones included.
    const bool all = selector == -3;
    // Any other value is an object index, whose instances are walked by position; null entries are
    // skipped.
    const int32_t n = all ? world.count() : world.object_count(selector);
    for (int32_t k = 0; k < n; ++k)
        if (CInstance* inst = all ? world.at(k) : world.object_at(selector, k))
            ForbidInstanceCells(*g, *inst, precise);
}

BUILTIN(F_GridPath)
{
    CGrid* g = GridArg(args[0]);
    CPath* path = TargetPath(args[1]);
    if (!g || !path) return;
    // The result is set only when both the grid and the path exist, and it is whatever FindPath
    // returns.
    result.SetReal(
        g->FindPath(*path, args[2].real, args[3].real, args[4].real, args[5].real, ArgFlag(args[6])));
}

// Free cells green, forbidden ones red, in the current drawing alpha.
BUILTIN(F_GridDraw)
{
    const CGrid* g = GridArg(args[0]);
    if (!g) return;
    const uint32_t free = DeviceColour(0x008000, g_DrawState.alpha);
    const uint32_t forbidden = DeviceColour(0x0000FF, g_DrawState.alpha);
    const double w = g->CellWidth(), h = g->CellHeight();
    for (int32_t i = 0; i < g->HCells(); ++i)
        for (int32_t j = 0; j < g->VCells(); ++j) {
            // A negative cell value counts as forbidden, the same test ForbidInstanceCells uses.
            const uint32_t c = g->Cell(i, j) < 0 ? forbidden : free;
            // Each rectangle covers one whole cell, w by h from its corner, in the grid's own
            // coordinates.
            const double x = g->Left() + i * w, y = g->Top() + j * h;
            DrawRectangle(x, y, x + w, y + h, c, c, c, c, false);
        }
}

// Each plain name and its _object twin instantiate one template with a different blocker function.
const RFunctionEntry kMotionPlanningFunctions[] = {
    {"mp_linear_step", F_LinearStep<AllBlockers>, 4},
    {"mp_linear_step_object", F_LinearStep<ObjectBlockers>, 4},
    {"mp_linear_path", F_LinearPath<AllBlockers>, 5},
    {"mp_linear_path_object", F_LinearPath<ObjectBlockers>, 5},
    {"mp_potential_settings", F_PotentialSettings, 4},
    {"mp_potential_step", F_PotentialStep<AllBlockers>, 4},
    {"mp_potential_step_object", F_PotentialStep<ObjectBlockers>, 4},
    {"mp_potential_path", F_PotentialPath<AllBlockers>, 6},
    {"mp_potential_path_object", F_PotentialPath<ObjectBlockers>, 6},
    {"mp_grid_create", F_GridCreate, 6},
    {"mp_grid_destroy", F_GridDestroy, 1},
    {"mp_grid_clear_all", F_GridClearAll, 1},
    {"mp_grid_clear_cell", F_GridCell<GRID_CELL_FREE>, 3},
    {"mp_grid_clear_rectangle", F_GridRectangle<GRID_CELL_FREE>, 5},
    {"mp_grid_add_cell", F_GridCell<GRID_CELL_FORBIDDEN>, 3},
    {"mp_grid_add_rectangle", F_GridRectangle<GRID_CELL_FORBIDDEN>, 5},
    {"mp_grid_add_instances", F_GridAddInstances, 3},
    {"mp_grid_path", F_GridPath, 7},
    {"mp_grid_draw", F_GridDraw, 1},
};

}  // namespace

void RegisterMotionPlanningFunctions()
{
    RegisterFamily(kMotionPlanningFunctions);
}
