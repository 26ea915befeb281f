/*
 * Binds the script's ds_* functions to the containers kept by DataStructures(). Each builtin turns
 * its id argument into an integer with ArgInt and looks it up in the matching table through
 * TableOf<T>. When the id is unknown, it shows the "does not exist" error and leaves result as the
 * call received it. Calls shared by every container kind are templates over the container type.
 * Grid calls are templates over the cell operation, the statistic or the part of a search result
 * that is reported. kDataStructureFunctions gives each script name with its builtin and argument
 * count, and RegisterDataStructureFunctions passes that table to RegisterFamily.
 */
#include "stdlib/Function_Data_Structures.h"

#include <climits>
#include <cmath>

#include "script/Code_Error.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Data_Structures.h"
#include "stdlib/Support_Random.h"

namespace {

const char* const kNoSuchStructure = "Data structure with index does not exist.";
const char* const kGridTooLarge = "Grid size is too large.";

// Ids, positions, coordinates and sizes: nearest integer, halves to even (the
// default rounding mode), clamped so that no conversion overflows. NaN becomes
// a value no table or grid accepts.
int64_t ArgInt(const RValue& v)
{
    // For example, 2.5 gives 2, 3.5 gives 4, -1e20 gives INT32_MIN and 1e20 gives INT32_MAX.
    double d = v.real;
    if (std::isnan(d)) return INT32_MIN;
    d = std::nearbyint(d);
    if (d < double(INT32_MIN)) return INT32_MIN;
    if (d > double(INT32_MAX)) return INT32_MAX;
    return int64_t(d);
}

int32_t ArgSize(const RValue& v)
{
    // ArgInt already keeps the value within int32, so narrowing it does not change it.
    return int32_t(ArgInt(v));
}

// Only the six specializations below are defined, so using another container type has no
// definition.
template <class T>
CDS_Table<T>& TableOf();
template <>
CDS_Table<CDS_Stack>& TableOf()
{
    return DataStructures().stacks;
}
template <>
CDS_Table<CDS_Queue>& TableOf()
{
    return DataStructures().queues;
}
template <>
CDS_Table<CDS_List>& TableOf()
{
    return DataStructures().lists;
}
template <>
CDS_Table<CDS_Map>& TableOf()
{
    return DataStructures().maps;
}
template <>
CDS_Table<CDS_Priority>& TableOf()
{
    return DataStructures().priorities;
}
template <>
CDS_Table<CDS_Grid>& TableOf()
{
    return DataStructures().grids;
}

// The live container named by an id argument, or null after showing the error.
template <class T>
T* Find(const RValue& id)
{
    // Null goes back to the caller, which then leaves result unchanged.
    T* c = TableOf<T>().Find(ArgInt(id));
    if (!c) ShowError(kNoSuchStructure, false);
    return c;
}

// Both containers of a copy (or a grid-region operation); one message when
// either is missing.
template <class T>
bool FindPair(const RValue& id, const RValue& source, T*& target, T*& from)
{
    // Both ids are looked up before the check, so a missing target, a missing source or both show
    // one message.
    target = TableOf<T>().Find(ArgInt(id));
    from = TableOf<T>().Find(ArgInt(source));
    if (target && from) return true;
    ShowError(kNoSuchStructure, false);
    return false;
}

// ---- shared by every kind ----

template <class T>
BUILTIN(F_DsCreate)
{
    // The new id comes back as a real.
    result.SetReal(TableOf<T>().Create());
}

template <class T>
BUILTIN(F_DsDestroy)
{
    // Destroying an unknown or already destroyed id shows the error instead of doing nothing
    // silently.
    if (!TableOf<T>().Destroy(ArgInt(args[0]))) ShowError(kNoSuchStructure, false);
}

template <class T>
BUILTIN(F_DsClear)
{
    if (T* c = Find<T>(args[0])) c->Clear();
}

template <class T>
BUILTIN(F_DsCopy)
{
    T *target, *source;
    // Copying a container onto itself is skipped and leaves it unchanged.
    if (FindPair(args[0], args[1], target, source) && target != source) *target = *source;
}

template <class T>
BUILTIN(F_DsSize)
{
    if (T* c = Find<T>(args[0])) result.SetReal(c->Size());
}

template <class T>
BUILTIN(F_DsEmpty)
{
    // Reports 1 for empty and 0 otherwise.
    if (T* c = Find<T>(args[0])) result.SetReal(c->Size() == 0 ? 1 : 0);
}

template <class T>
BUILTIN(F_DsWrite)
{
    if (T* c = Find<T>(args[0])) result.SetString(RString(c->Write()));
}

// A text that is not this kind's record (or not text at all) leaves the
// container as it was.
template <class T>
BUILTIN(F_DsRead)
{
    T* c = Find<T>(args[0]);
    // A second argument that is not a string is ignored without an error.
    if (c && args[1].IsString()) c->Read(args[1].str.view());
}

BUILTIN(F_DsSetPrecision)
{
    // The real is passed as given, without rounding.
    SetDSPrecision(args[0].real);
}

// ---- stack ----

BUILTIN(F_StackPush)
{
    if (CDS_Stack* s = Find<CDS_Stack>(args[0])) s->Push(args[1]);
}
BUILTIN(F_StackPop)
{
    if (CDS_Stack* s = Find<CDS_Stack>(args[0])) result = s->Pop();
}
BUILTIN(F_StackTop)
{
    if (CDS_Stack* s = Find<CDS_Stack>(args[0])) result = s->Top();
}

// ---- queue ----

BUILTIN(F_QueueEnqueue)
{
    if (CDS_Queue* q = Find<CDS_Queue>(args[0])) q->Enqueue(args[1]);
}
BUILTIN(F_QueueDequeue)
{
    if (CDS_Queue* q = Find<CDS_Queue>(args[0])) result = q->Dequeue();
}
BUILTIN(F_QueueHead)
{
    if (CDS_Queue* q = Find<CDS_Queue>(args[0])) result = q->Head();
}
BUILTIN(F_QueueTail)
{
    if (CDS_Queue* q = Find<CDS_Queue>(args[0])) result = q->Tail();
}

// ---- list ----

BUILTIN(F_ListAdd)
{
    if (CDS_List* l = Find<CDS_List>(args[0])) l->Add(args[1]);
}
BUILTIN(F_ListInsert)
{
    // The position is rounded by ArgInt; the value is passed unchanged.
    if (CDS_List* l = Find<CDS_List>(args[0])) l->Insert(ArgInt(args[1]), args[2]);
}
BUILTIN(F_ListReplace)
{
    if (CDS_List* l = Find<CDS_List>(args[0])) l->Replace(ArgInt(args[1]), args[2]);
}
BUILTIN(F_ListDelete)
{
    if (CDS_List* l = Find<CDS_List>(args[0])) l->Delete(ArgInt(args[1]));
}
BUILTIN(F_ListFindIndex)
{
    if (CDS_List* l = Find<CDS_List>(args[0])) result.SetReal(l->FindIndex(args[1]));
}
BUILTIN(F_ListFindValue)
{
    if (CDS_List* l = Find<CDS_List>(args[0])) result = l->FindValue(ArgInt(args[1]));
}
BUILTIN(F_ListSort)
{
    // The second argument counts as true from 0.5 upward, so 1 gives true and 0 or 0.4 gives
    // false.
    if (CDS_List* l = Find<CDS_List>(args[0])) l->Sort(args[1].real >= 0.5);
}
BUILTIN(F_ListShuffle)
{
    // The shuffle draws its random numbers through RandomBelow.
    if (CDS_List* l = Find<CDS_List>(args[0])) l->Shuffle(RandomBelow);
}

// ---- map ----

BUILTIN(F_MapAdd)
{
    if (CDS_Map* m = Find<CDS_Map>(args[0])) m->Add(args[1], args[2]);
}
BUILTIN(F_MapReplace)
{
    if (CDS_Map* m = Find<CDS_Map>(args[0])) m->Replace(args[1], args[2]);
}
BUILTIN(F_MapDelete)
{
    if (CDS_Map* m = Find<CDS_Map>(args[0])) m->Delete(args[1]);
}
BUILTIN(F_MapExists)
{
    if (CDS_Map* m = Find<CDS_Map>(args[0])) result.SetReal(m->Exists(args[1]) ? 1 : 0);
}
BUILTIN(F_MapFindValue)
{
    if (CDS_Map* m = Find<CDS_Map>(args[0])) result = m->FindValue(args[1]);
}
BUILTIN(F_MapFindPrevious)
{
    if (CDS_Map* m = Find<CDS_Map>(args[0])) result = m->FindPrevious(args[1]);
}
BUILTIN(F_MapFindNext)
{
    if (CDS_Map* m = Find<CDS_Map>(args[0])) result = m->FindNext(args[1]);
}
BUILTIN(F_MapFindFirst)
{
    if (CDS_Map* m = Find<CDS_Map>(args[0])) result = m->FindFirst();
}
BUILTIN(F_MapFindLast)
{
    if (CDS_Map* m = Find<CDS_Map>(args[0])) result = m->FindLast();
}

// ---- priority queue ----

BUILTIN(F_PriorityAdd)
{
    if (CDS_Priority* p = Find<CDS_Priority>(args[0])) p->Add(args[1], args[2]);
}
BUILTIN(F_PriorityChange)
{
    if (CDS_Priority* p = Find<CDS_Priority>(args[0])) p->ChangePriority(args[1], args[2]);
}
BUILTIN(F_PriorityFind)
{
    if (CDS_Priority* p = Find<CDS_Priority>(args[0])) result = p->FindPriority(args[1]);
}
BUILTIN(F_PriorityDeleteValue)
{
    if (CDS_Priority* p = Find<CDS_Priority>(args[0])) p->DeleteValue(args[1]);
}
BUILTIN(F_PriorityDeleteMin)
{
    if (CDS_Priority* p = Find<CDS_Priority>(args[0])) result = p->DeleteMin();
}
BUILTIN(F_PriorityFindMin)
{
    if (CDS_Priority* p = Find<CDS_Priority>(args[0])) result = p->FindMin();
}
BUILTIN(F_PriorityDeleteMax)
{
    if (CDS_Priority* p = Find<CDS_Priority>(args[0])) result = p->DeleteMax();
}
BUILTIN(F_PriorityFindMax)
{
    if (CDS_Priority* p = Find<CDS_Priority>(args[0])) result = p->FindMax();
}

// ---- grid ----

BUILTIN(F_GridCreate)
{
    // The grid is created before it is resized, so its id is returned even when Resize fails. In
    // that case the error is shown and the grid keeps whatever size Resize left.
    int32_t id = DataStructures().grids.Create();
    if (!DataStructures().grids.Find(id)->Resize(ArgSize(args[0]), ArgSize(args[1])))
        ShowError(kGridTooLarge, false);
    result.SetReal(id);
}
BUILTIN(F_GridResize)
{
    if (CDS_Grid* g = Find<CDS_Grid>(args[0]))
        if (!g->Resize(ArgSize(args[1]), ArgSize(args[2]))) ShowError(kGridTooLarge, false);
}
BUILTIN(F_GridWidth)
{
    if (CDS_Grid* g = Find<CDS_Grid>(args[0])) result.SetReal(g->Width());
}
BUILTIN(F_GridHeight)
{
    if (CDS_Grid* g = Find<CDS_Grid>(args[0])) result.SetReal(g->Height());
}
BUILTIN(F_GridClear)
{
    if (CDS_Grid* g = Find<CDS_Grid>(args[0])) g->Fill(args[1]);
}
BUILTIN(F_GridGet)
{
    // Coordinates are rounded by ArgInt before the lookup.
    if (CDS_Grid* g = Find<CDS_Grid>(args[0])) result = g->Get(ArgInt(args[1]), ArgInt(args[2]));
}

// (id, x1, y1, x2, y2) -> the clipped rectangle
RCellRect RegionArgs(const CDS_Grid& g, const RValue* a)
{
    // a[0] is the grid id; a[1..4] are the two corners, rounded and then clipped by Region.
    return g.Region(ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3]), ArgInt(a[4]));
}

template <EGridOp Op>
BUILTIN(F_GridCell)
{
    // Op is fixed by the template, so ds_grid_set, ds_grid_add and ds_grid_multiply share this
    // body.
    if (CDS_Grid* g = Find<CDS_Grid>(args[0])) g->Apply(Op, ArgInt(args[1]), ArgInt(args[2]), args[3]);
}
template <EGridOp Op>
BUILTIN(F_GridRegion)
{
    if (CDS_Grid* g = Find<CDS_Grid>(args[0])) g->ApplyRegion(Op, RegionArgs(*g, args), args[5]);
}
template <EGridOp Op>
BUILTIN(F_GridDisk)
{
    // Centre and radius are passed as reals without rounding, unlike cell and region coordinates.
    if (CDS_Grid* g = Find<CDS_Grid>(args[0]))
        g->ApplyDisk(Op, args[1].real, args[2].real, args[3].real, args[4]);
}
template <EGridOp Op>
BUILTIN(F_GridGridRegion)
{
    CDS_Grid *target, *source;
    // The six integers after the two ids are rounded and passed in the order the script gives
    // them. One missing grid shows a single error.
    if (FindPair(args[0], args[1], target, source))
        target->ApplyGridRegion(Op, *source, ArgInt(args[2]), ArgInt(args[3]), ArgInt(args[4]),
                                ArgInt(args[5]), ArgInt(args[6]), ArgInt(args[7]));
}

// Chooses the field of the grid statistics that a builtin reports; it is fixed by the template
// argument in the table below.
enum class EStat { Sum, Max, Min, Mean };

double Pick(EStat which, const CDS_Grid::RStats& s)
{
    switch (which) {
        case EStat::Sum:
            return s.sum;
        case EStat::Max:
            return s.max;
        case EStat::Min:
            return s.min;
        case EStat::Mean:
            return s.Mean();
    }
    // Reached only for a value outside the four cases.
    return 0;
}

template <EStat Which>
BUILTIN(F_GridRegionStat)
{
    if (CDS_Grid* g = Find<CDS_Grid>(args[0]))
        result.SetReal(Pick(Which, g->RegionStats(RegionArgs(*g, args))));
}
template <EStat Which>
BUILTIN(F_GridDiskStat)
{
    if (CDS_Grid* g = Find<CDS_Grid>(args[0]))
        result.SetReal(Pick(Which, g->DiskStats(args[1].real, args[2].real, args[3].real)));
}

enum class EFound { Exists, X, Y };

// A failed search gives 0 for all three reports, so a failed X or Y reads the same as a cell found
// at 0. For example, a value found at (3, 7) reports 1, 3 and 7.
double Report(EFound what, bool found, int32_t x, int32_t y)
{
    if (!found) return 0;
    switch (what) {
        case EFound::Exists:
            return 1;
        case EFound::X:
            return x;
        case EFound::Y:
            return y;
    }
    return 0;
}

template <EFound What>
BUILTIN(F_GridValueRegion)
{
    CDS_Grid* g = Find<CDS_Grid>(args[0]);
    if (!g) return;
    int32_t x = 0, y = 0;
    // x and y start at 0, so their value when nothing is found does not depend on FindInRegion.
    bool found = g->FindInRegion(RegionArgs(*g, args), args[5], x, y);
    result.SetReal(Report(What, found, x, y));
}
template <EFound What>
BUILTIN(F_GridValueDisk)
{
    CDS_Grid* g = Find<CDS_Grid>(args[0]);
    if (!g) return;
    int32_t x = 0, y = 0;
    // Like the disk statistics, the disk search takes its centre and radius as reals.
    bool found = g->FindInDisk(args[1].real, args[2].real, args[3].real, args[4], x, y);
    result.SetReal(Report(What, found, x, y));
}

BUILTIN(F_GridShuffle)
{
    // Uses the same random source as ds_list_shuffle.
    if (CDS_Grid* g = Find<CDS_Grid>(args[0])) g->Shuffle(RandomBelow);
}

using S = CDS_Stack;
using Q = CDS_Queue;
using L = CDS_List;
using M = CDS_Map;
using P = CDS_Priority;
using G = CDS_Grid;

// Each entry gives the script name, its builtin and the argument count. The count matches the
// highest argument read plus one; for example, the grid-region copies read args[0] to args[7], so
// they take 8.
const RFunctionEntry kDataStructureFunctions[] = {
    {"ds_set_precision", F_DsSetPrecision, 1},

    {"ds_stack_create", F_DsCreate<S>, 0},
    {"ds_stack_destroy", F_DsDestroy<S>, 1},
    {"ds_stack_clear", F_DsClear<S>, 1},
    {"ds_stack_copy", F_DsCopy<S>, 2},
    {"ds_stack_size", F_DsSize<S>, 1},
    {"ds_stack_empty", F_DsEmpty<S>, 1},
    {"ds_stack_push", F_StackPush, 2},
    {"ds_stack_pop", F_StackPop, 1},
    {"ds_stack_top", F_StackTop, 1},
    {"ds_stack_write", F_DsWrite<S>, 1},
    {"ds_stack_read", F_DsRead<S>, 2},

    {"ds_queue_create", F_DsCreate<Q>, 0},
    {"ds_queue_destroy", F_DsDestroy<Q>, 1},
    {"ds_queue_clear", F_DsClear<Q>, 1},
    {"ds_queue_copy", F_DsCopy<Q>, 2},
    {"ds_queue_size", F_DsSize<Q>, 1},
    {"ds_queue_empty", F_DsEmpty<Q>, 1},
    {"ds_queue_enqueue", F_QueueEnqueue, 2},
    {"ds_queue_dequeue", F_QueueDequeue, 1},
    {"ds_queue_head", F_QueueHead, 1},
    {"ds_queue_tail", F_QueueTail, 1},
    {"ds_queue_write", F_DsWrite<Q>, 1},
    {"ds_queue_read", F_DsRead<Q>, 2},

    {"ds_list_create", F_DsCreate<L>, 0},
    {"ds_list_destroy", F_DsDestroy<L>, 1},
    {"ds_list_clear", F_DsClear<L>, 1},
    {"ds_list_copy", F_DsCopy<L>, 2},
    {"ds_list_size", F_DsSize<L>, 1},
    {"ds_list_empty", F_DsEmpty<L>, 1},
    {"ds_list_add", F_ListAdd, 2},
    {"ds_list_insert", F_ListInsert, 3},
    {"ds_list_replace", F_ListReplace, 3},
    {"ds_list_delete", F_ListDelete, 2},
    {"ds_list_find_index", F_ListFindIndex, 2},
    {"ds_list_find_value", F_ListFindValue, 2},
    {"ds_list_sort", F_ListSort, 2},
    {"ds_list_shuffle", F_ListShuffle, 1},
    {"ds_list_write", F_DsWrite<L>, 1},
    {"ds_list_read", F_DsRead<L>, 2},

    {"ds_map_create", F_DsCreate<M>, 0},
    {"ds_map_destroy", F_DsDestroy<M>, 1},
    {"ds_map_clear", F_DsClear<M>, 1},
    {"ds_map_copy", F_DsCopy<M>, 2},
    {"ds_map_size", F_DsSize<M>, 1},
    {"ds_map_empty", F_DsEmpty<M>, 1},
    {"ds_map_add", F_MapAdd, 3},
    {"ds_map_replace", F_MapReplace, 3},
    {"ds_map_delete", F_MapDelete, 2},
    {"ds_map_exists", F_MapExists, 2},
    {"ds_map_find_value", F_MapFindValue, 2},
    {"ds_map_find_previous", F_MapFindPrevious, 2},
    {"ds_map_find_next", F_MapFindNext, 2},
    {"ds_map_find_first", F_MapFindFirst, 1},
    {"ds_map_find_last", F_MapFindLast, 1},
    {"ds_map_write", F_DsWrite<M>, 1},
    {"ds_map_read", F_DsRead<M>, 2},

    {"ds_priority_create", F_DsCreate<P>, 0},
    {"ds_priority_destroy", F_DsDestroy<P>, 1},
    {"ds_priority_clear", F_DsClear<P>, 1},
    {"ds_priority_copy", F_DsCopy<P>, 2},
    {"ds_priority_size", F_DsSize<P>, 1},
    {"ds_priority_empty", F_DsEmpty<P>, 1},
    {"ds_priority_add", F_PriorityAdd, 3},
    {"ds_priority_change_priority", F_PriorityChange, 3},
    {"ds_priority_find_priority", F_PriorityFind, 2},
    {"ds_priority_delete_value", F_PriorityDeleteValue, 2},
    {"ds_priority_delete_min", F_PriorityDeleteMin, 1},
    {"ds_priority_find_min", F_PriorityFindMin, 1},
    {"ds_priority_delete_max", F_PriorityDeleteMax, 1},
    {"ds_priority_find_max", F_PriorityFindMax, 1},
    {"ds_priority_write", F_DsWrite<P>, 1},
    {"ds_priority_read", F_DsRead<P>, 2},

    {"ds_grid_create", F_GridCreate, 2},
    {"ds_grid_destroy", F_DsDestroy<G>, 1},
    {"ds_grid_copy", F_DsCopy<G>, 2},
    {"ds_grid_resize", F_GridResize, 3},
    {"ds_grid_width", F_GridWidth, 1},
    {"ds_grid_height", F_GridHeight, 1},
    {"ds_grid_clear", F_GridClear, 2},
    {"ds_grid_set", F_GridCell<EGridOp::Set>, 4},
    {"ds_grid_add", F_GridCell<EGridOp::Add>, 4},
    {"ds_grid_multiply", F_GridCell<EGridOp::Multiply>, 4},
    {"ds_grid_set_region", F_GridRegion<EGridOp::Set>, 6},
    {"ds_grid_add_region", F_GridRegion<EGridOp::Add>, 6},
    {"ds_grid_multiply_region", F_GridRegion<EGridOp::Multiply>, 6},
    {"ds_grid_set_disk", F_GridDisk<EGridOp::Set>, 5},
    {"ds_grid_add_disk", F_GridDisk<EGridOp::Add>, 5},
    {"ds_grid_multiply_disk", F_GridDisk<EGridOp::Multiply>, 5},
    {"ds_grid_set_grid_region", F_GridGridRegion<EGridOp::Set>, 8},
    {"ds_grid_add_grid_region", F_GridGridRegion<EGridOp::Add>, 8},
    {"ds_grid_multiply_grid_region", F_GridGridRegion<EGridOp::Multiply>, 8},
    {"ds_grid_get", F_GridGet, 3},
    {"ds_grid_get_sum", F_GridRegionStat<EStat::Sum>, 5},
    {"ds_grid_get_max", F_GridRegionStat<EStat::Max>, 5},
    {"ds_grid_get_min", F_GridRegionStat<EStat::Min>, 5},
    {"ds_grid_get_mean", F_GridRegionStat<EStat::Mean>, 5},
    {"ds_grid_get_disk_sum", F_GridDiskStat<EStat::Sum>, 4},
    {"ds_grid_get_disk_max", F_GridDiskStat<EStat::Max>, 4},
    {"ds_grid_get_disk_min", F_GridDiskStat<EStat::Min>, 4},
    {"ds_grid_get_disk_mean", F_GridDiskStat<EStat::Mean>, 4},
    {"ds_grid_value_exists", F_GridValueRegion<EFound::Exists>, 6},
    {"ds_grid_value_x", F_GridValueRegion<EFound::X>, 6},
    {"ds_grid_value_y", F_GridValueRegion<EFound::Y>, 6},
    {"ds_grid_value_disk_exists", F_GridValueDisk<EFound::Exists>, 5},
    {"ds_grid_value_disk_x", F_GridValueDisk<EFound::X>, 5},
    {"ds_grid_value_disk_y", F_GridValueDisk<EFound::Y>, 5},
    {"ds_grid_shuffle", F_GridShuffle, 1},
    {"ds_grid_write", F_DsWrite<G>, 1},
    {"ds_grid_read", F_DsRead<G>, 2},
};

}  // namespace

void RegisterDataStructureFunctions()
{
    // Registers every entry of the table at once.
    RegisterFamily(kDataStructureFunctions);
}
