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
    double d = v.real;
    if (std::isnan(d)) return INT32_MIN;
    d = std::nearbyint(d);
    if (d < double(INT32_MIN)) return INT32_MIN;
    if (d > double(INT32_MAX)) return INT32_MAX;
    return int64_t(d);
}

int32_t ArgSize(const RValue& v)
{
    return int32_t(ArgInt(v));
}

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
    T* c = TableOf<T>().Find(ArgInt(id));
    if (!c) ShowError(kNoSuchStructure, false);
    return c;
}

// Both containers of a copy (or a grid-region operation); one message when
// either is missing.
template <class T>
bool FindPair(const RValue& id, const RValue& source, T*& target, T*& from)
{
    target = TableOf<T>().Find(ArgInt(id));
    from = TableOf<T>().Find(ArgInt(source));
    if (target && from) return true;
    ShowError(kNoSuchStructure, false);
    return false;
}

#define DS_HANDLER(name) void name(CInstance*, CInstance*, int, RValue& r, RValue* a)

// ---- shared by every kind ----

template <class T>
DS_HANDLER(DsCreate)
{
    (void)a;
    r.SetReal(TableOf<T>().Create());
}

template <class T>
DS_HANDLER(DsDestroy)
{
    (void)r;
    if (!TableOf<T>().Destroy(ArgInt(a[0]))) ShowError(kNoSuchStructure, false);
}

template <class T>
DS_HANDLER(DsClear)
{
    (void)r;
    if (T* c = Find<T>(a[0])) c->Clear();
}

template <class T>
DS_HANDLER(DsCopy)
{
    (void)r;
    T *target, *source;
    if (FindPair(a[0], a[1], target, source) && target != source) *target = *source;
}

template <class T>
DS_HANDLER(DsSize)
{
    if (T* c = Find<T>(a[0])) r.SetReal(c->Size());
}

template <class T>
DS_HANDLER(DsEmpty)
{
    if (T* c = Find<T>(a[0])) r.SetReal(c->Size() == 0 ? 1 : 0);
}

template <class T>
DS_HANDLER(DsWrite)
{
    if (T* c = Find<T>(a[0])) r.SetString(RString(c->Write()));
}

// A text that is not this kind's record (or not text at all) leaves the
// container as it was.
template <class T>
DS_HANDLER(DsRead)
{
    (void)r;
    T* c = Find<T>(a[0]);
    if (c && a[1].IsString()) c->Read(a[1].str.view());
}

DS_HANDLER(DsSetPrecision)
{
    (void)r;
    SetDSPrecision(a[0].real);
}

// ---- stack ----

DS_HANDLER(StackPush)
{
    (void)r;
    if (CDS_Stack* s = Find<CDS_Stack>(a[0])) s->Push(a[1]);
}
DS_HANDLER(StackPop)
{
    if (CDS_Stack* s = Find<CDS_Stack>(a[0])) r = s->Pop();
}
DS_HANDLER(StackTop)
{
    if (CDS_Stack* s = Find<CDS_Stack>(a[0])) r = s->Top();
}

// ---- queue ----

DS_HANDLER(QueueEnqueue)
{
    (void)r;
    if (CDS_Queue* q = Find<CDS_Queue>(a[0])) q->Enqueue(a[1]);
}
DS_HANDLER(QueueDequeue)
{
    if (CDS_Queue* q = Find<CDS_Queue>(a[0])) r = q->Dequeue();
}
DS_HANDLER(QueueHead)
{
    if (CDS_Queue* q = Find<CDS_Queue>(a[0])) r = q->Head();
}
DS_HANDLER(QueueTail)
{
    if (CDS_Queue* q = Find<CDS_Queue>(a[0])) r = q->Tail();
}

// ---- list ----

DS_HANDLER(ListAdd)
{
    (void)r;
    if (CDS_List* l = Find<CDS_List>(a[0])) l->Add(a[1]);
}
DS_HANDLER(ListInsert)
{
    (void)r;
    if (CDS_List* l = Find<CDS_List>(a[0])) l->Insert(ArgInt(a[1]), a[2]);
}
DS_HANDLER(ListReplace)
{
    (void)r;
    if (CDS_List* l = Find<CDS_List>(a[0])) l->Replace(ArgInt(a[1]), a[2]);
}
DS_HANDLER(ListDelete)
{
    (void)r;
    if (CDS_List* l = Find<CDS_List>(a[0])) l->Delete(ArgInt(a[1]));
}
DS_HANDLER(ListFindIndex)
{
    if (CDS_List* l = Find<CDS_List>(a[0])) r.SetReal(l->FindIndex(a[1]));
}
DS_HANDLER(ListFindValue)
{
    if (CDS_List* l = Find<CDS_List>(a[0])) r = l->FindValue(ArgInt(a[1]));
}
DS_HANDLER(ListSort)
{
    (void)r;
    if (CDS_List* l = Find<CDS_List>(a[0])) l->Sort(a[1].real >= 0.5);
}
DS_HANDLER(ListShuffle)
{
    (void)r;
    if (CDS_List* l = Find<CDS_List>(a[0])) l->Shuffle(RandomBelow);
}

// ---- map ----

DS_HANDLER(MapAdd)
{
    (void)r;
    if (CDS_Map* m = Find<CDS_Map>(a[0])) m->Add(a[1], a[2]);
}
DS_HANDLER(MapReplace)
{
    (void)r;
    if (CDS_Map* m = Find<CDS_Map>(a[0])) m->Replace(a[1], a[2]);
}
DS_HANDLER(MapDelete)
{
    (void)r;
    if (CDS_Map* m = Find<CDS_Map>(a[0])) m->Delete(a[1]);
}
DS_HANDLER(MapExists)
{
    if (CDS_Map* m = Find<CDS_Map>(a[0])) r.SetReal(m->Exists(a[1]) ? 1 : 0);
}
DS_HANDLER(MapFindValue)
{
    if (CDS_Map* m = Find<CDS_Map>(a[0])) r = m->FindValue(a[1]);
}
DS_HANDLER(MapFindPrevious)
{
    if (CDS_Map* m = Find<CDS_Map>(a[0])) r = m->FindPrevious(a[1]);
}
DS_HANDLER(MapFindNext)
{
    if (CDS_Map* m = Find<CDS_Map>(a[0])) r = m->FindNext(a[1]);
}
DS_HANDLER(MapFindFirst)
{
    if (CDS_Map* m = Find<CDS_Map>(a[0])) r = m->FindFirst();
}
DS_HANDLER(MapFindLast)
{
    if (CDS_Map* m = Find<CDS_Map>(a[0])) r = m->FindLast();
}

// ---- priority queue ----

DS_HANDLER(PriorityAdd)
{
    (void)r;
    if (CDS_Priority* p = Find<CDS_Priority>(a[0])) p->Add(a[1], a[2]);
}
DS_HANDLER(PriorityChange)
{
    (void)r;
    if (CDS_Priority* p = Find<CDS_Priority>(a[0])) p->ChangePriority(a[1], a[2]);
}
DS_HANDLER(PriorityFind)
{
    if (CDS_Priority* p = Find<CDS_Priority>(a[0])) r = p->FindPriority(a[1]);
}
DS_HANDLER(PriorityDeleteValue)
{
    (void)r;
    if (CDS_Priority* p = Find<CDS_Priority>(a[0])) p->DeleteValue(a[1]);
}
DS_HANDLER(PriorityDeleteMin)
{
    if (CDS_Priority* p = Find<CDS_Priority>(a[0])) r = p->DeleteMin();
}
DS_HANDLER(PriorityFindMin)
{
    if (CDS_Priority* p = Find<CDS_Priority>(a[0])) r = p->FindMin();
}
DS_HANDLER(PriorityDeleteMax)
{
    if (CDS_Priority* p = Find<CDS_Priority>(a[0])) r = p->DeleteMax();
}
DS_HANDLER(PriorityFindMax)
{
    if (CDS_Priority* p = Find<CDS_Priority>(a[0])) r = p->FindMax();
}

// ---- grid ----

DS_HANDLER(GridCreate)
{
    int32_t id = DataStructures().grids.Create();
    if (!DataStructures().grids.Find(id)->Resize(ArgSize(a[0]), ArgSize(a[1])))
        ShowError(kGridTooLarge, false);
    r.SetReal(id);
}
DS_HANDLER(GridResize)
{
    (void)r;
    if (CDS_Grid* g = Find<CDS_Grid>(a[0]))
        if (!g->Resize(ArgSize(a[1]), ArgSize(a[2]))) ShowError(kGridTooLarge, false);
}
DS_HANDLER(GridWidth)
{
    if (CDS_Grid* g = Find<CDS_Grid>(a[0])) r.SetReal(g->Width());
}
DS_HANDLER(GridHeight)
{
    if (CDS_Grid* g = Find<CDS_Grid>(a[0])) r.SetReal(g->Height());
}
DS_HANDLER(GridClear)
{
    (void)r;
    if (CDS_Grid* g = Find<CDS_Grid>(a[0])) g->Fill(a[1]);
}
DS_HANDLER(GridGet)
{
    if (CDS_Grid* g = Find<CDS_Grid>(a[0])) r = g->Get(ArgInt(a[1]), ArgInt(a[2]));
}

// (id, x1, y1, x2, y2) -> the clipped rectangle
RCellRect RegionArgs(const CDS_Grid& g, const RValue* a)
{
    return g.Region(ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3]), ArgInt(a[4]));
}

template <EGridOp Op>
DS_HANDLER(GridCell)
{
    (void)r;
    if (CDS_Grid* g = Find<CDS_Grid>(a[0])) g->Apply(Op, ArgInt(a[1]), ArgInt(a[2]), a[3]);
}
template <EGridOp Op>
DS_HANDLER(GridRegion)
{
    (void)r;
    if (CDS_Grid* g = Find<CDS_Grid>(a[0])) g->ApplyRegion(Op, RegionArgs(*g, a), a[5]);
}
template <EGridOp Op>
DS_HANDLER(GridDisk)
{
    (void)r;
    if (CDS_Grid* g = Find<CDS_Grid>(a[0])) g->ApplyDisk(Op, a[1].real, a[2].real, a[3].real, a[4]);
}
template <EGridOp Op>
DS_HANDLER(GridGridRegion)
{
    (void)r;
    CDS_Grid *target, *source;
    if (FindPair(a[0], a[1], target, source))
        target->ApplyGridRegion(Op, *source, ArgInt(a[2]), ArgInt(a[3]), ArgInt(a[4]), ArgInt(a[5]),
                                ArgInt(a[6]), ArgInt(a[7]));
}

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
    return 0;
}

template <EStat Which>
DS_HANDLER(GridRegionStat)
{
    if (CDS_Grid* g = Find<CDS_Grid>(a[0])) r.SetReal(Pick(Which, g->RegionStats(RegionArgs(*g, a))));
}
template <EStat Which>
DS_HANDLER(GridDiskStat)
{
    if (CDS_Grid* g = Find<CDS_Grid>(a[0]))
        r.SetReal(Pick(Which, g->DiskStats(a[1].real, a[2].real, a[3].real)));
}

enum class EFound { Exists, X, Y };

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
DS_HANDLER(GridValueRegion)
{
    CDS_Grid* g = Find<CDS_Grid>(a[0]);
    if (!g) return;
    int32_t x = 0, y = 0;
    bool found = g->FindInRegion(RegionArgs(*g, a), a[5], x, y);
    r.SetReal(Report(What, found, x, y));
}
template <EFound What>
DS_HANDLER(GridValueDisk)
{
    CDS_Grid* g = Find<CDS_Grid>(a[0]);
    if (!g) return;
    int32_t x = 0, y = 0;
    bool found = g->FindInDisk(a[1].real, a[2].real, a[3].real, a[4], x, y);
    r.SetReal(Report(What, found, x, y));
}

DS_HANDLER(GridShuffle)
{
    (void)r;
    if (CDS_Grid* g = Find<CDS_Grid>(a[0])) g->Shuffle(RandomBelow);
}

#undef DS_HANDLER

using S = CDS_Stack;
using Q = CDS_Queue;
using L = CDS_List;
using M = CDS_Map;
using P = CDS_Priority;
using G = CDS_Grid;

const RFunctionEntry kDataStructureFunctions[] = {
    {"ds_set_precision", DsSetPrecision, 1},

    {"ds_stack_create", DsCreate<S>, 0},
    {"ds_stack_destroy", DsDestroy<S>, 1},
    {"ds_stack_clear", DsClear<S>, 1},
    {"ds_stack_copy", DsCopy<S>, 2},
    {"ds_stack_size", DsSize<S>, 1},
    {"ds_stack_empty", DsEmpty<S>, 1},
    {"ds_stack_push", StackPush, 2},
    {"ds_stack_pop", StackPop, 1},
    {"ds_stack_top", StackTop, 1},
    {"ds_stack_write", DsWrite<S>, 1},
    {"ds_stack_read", DsRead<S>, 2},

    {"ds_queue_create", DsCreate<Q>, 0},
    {"ds_queue_destroy", DsDestroy<Q>, 1},
    {"ds_queue_clear", DsClear<Q>, 1},
    {"ds_queue_copy", DsCopy<Q>, 2},
    {"ds_queue_size", DsSize<Q>, 1},
    {"ds_queue_empty", DsEmpty<Q>, 1},
    {"ds_queue_enqueue", QueueEnqueue, 2},
    {"ds_queue_dequeue", QueueDequeue, 1},
    {"ds_queue_head", QueueHead, 1},
    {"ds_queue_tail", QueueTail, 1},
    {"ds_queue_write", DsWrite<Q>, 1},
    {"ds_queue_read", DsRead<Q>, 2},

    {"ds_list_create", DsCreate<L>, 0},
    {"ds_list_destroy", DsDestroy<L>, 1},
    {"ds_list_clear", DsClear<L>, 1},
    {"ds_list_copy", DsCopy<L>, 2},
    {"ds_list_size", DsSize<L>, 1},
    {"ds_list_empty", DsEmpty<L>, 1},
    {"ds_list_add", ListAdd, 2},
    {"ds_list_insert", ListInsert, 3},
    {"ds_list_replace", ListReplace, 3},
    {"ds_list_delete", ListDelete, 2},
    {"ds_list_find_index", ListFindIndex, 2},
    {"ds_list_find_value", ListFindValue, 2},
    {"ds_list_sort", ListSort, 2},
    {"ds_list_shuffle", ListShuffle, 1},
    {"ds_list_write", DsWrite<L>, 1},
    {"ds_list_read", DsRead<L>, 2},

    {"ds_map_create", DsCreate<M>, 0},
    {"ds_map_destroy", DsDestroy<M>, 1},
    {"ds_map_clear", DsClear<M>, 1},
    {"ds_map_copy", DsCopy<M>, 2},
    {"ds_map_size", DsSize<M>, 1},
    {"ds_map_empty", DsEmpty<M>, 1},
    {"ds_map_add", MapAdd, 3},
    {"ds_map_replace", MapReplace, 3},
    {"ds_map_delete", MapDelete, 2},
    {"ds_map_exists", MapExists, 2},
    {"ds_map_find_value", MapFindValue, 2},
    {"ds_map_find_previous", MapFindPrevious, 2},
    {"ds_map_find_next", MapFindNext, 2},
    {"ds_map_find_first", MapFindFirst, 1},
    {"ds_map_find_last", MapFindLast, 1},
    {"ds_map_write", DsWrite<M>, 1},
    {"ds_map_read", DsRead<M>, 2},

    {"ds_priority_create", DsCreate<P>, 0},
    {"ds_priority_destroy", DsDestroy<P>, 1},
    {"ds_priority_clear", DsClear<P>, 1},
    {"ds_priority_copy", DsCopy<P>, 2},
    {"ds_priority_size", DsSize<P>, 1},
    {"ds_priority_empty", DsEmpty<P>, 1},
    {"ds_priority_add", PriorityAdd, 3},
    {"ds_priority_change_priority", PriorityChange, 3},
    {"ds_priority_find_priority", PriorityFind, 2},
    {"ds_priority_delete_value", PriorityDeleteValue, 2},
    {"ds_priority_delete_min", PriorityDeleteMin, 1},
    {"ds_priority_find_min", PriorityFindMin, 1},
    {"ds_priority_delete_max", PriorityDeleteMax, 1},
    {"ds_priority_find_max", PriorityFindMax, 1},
    {"ds_priority_write", DsWrite<P>, 1},
    {"ds_priority_read", DsRead<P>, 2},

    {"ds_grid_create", GridCreate, 2},
    {"ds_grid_destroy", DsDestroy<G>, 1},
    {"ds_grid_copy", DsCopy<G>, 2},
    {"ds_grid_resize", GridResize, 3},
    {"ds_grid_width", GridWidth, 1},
    {"ds_grid_height", GridHeight, 1},
    {"ds_grid_clear", GridClear, 2},
    {"ds_grid_set", GridCell<EGridOp::Set>, 4},
    {"ds_grid_add", GridCell<EGridOp::Add>, 4},
    {"ds_grid_multiply", GridCell<EGridOp::Multiply>, 4},
    {"ds_grid_set_region", GridRegion<EGridOp::Set>, 6},
    {"ds_grid_add_region", GridRegion<EGridOp::Add>, 6},
    {"ds_grid_multiply_region", GridRegion<EGridOp::Multiply>, 6},
    {"ds_grid_set_disk", GridDisk<EGridOp::Set>, 5},
    {"ds_grid_add_disk", GridDisk<EGridOp::Add>, 5},
    {"ds_grid_multiply_disk", GridDisk<EGridOp::Multiply>, 5},
    {"ds_grid_set_grid_region", GridGridRegion<EGridOp::Set>, 8},
    {"ds_grid_add_grid_region", GridGridRegion<EGridOp::Add>, 8},
    {"ds_grid_multiply_grid_region", GridGridRegion<EGridOp::Multiply>, 8},
    {"ds_grid_get", GridGet, 3},
    {"ds_grid_get_sum", GridRegionStat<EStat::Sum>, 5},
    {"ds_grid_get_max", GridRegionStat<EStat::Max>, 5},
    {"ds_grid_get_min", GridRegionStat<EStat::Min>, 5},
    {"ds_grid_get_mean", GridRegionStat<EStat::Mean>, 5},
    {"ds_grid_get_disk_sum", GridDiskStat<EStat::Sum>, 4},
    {"ds_grid_get_disk_max", GridDiskStat<EStat::Max>, 4},
    {"ds_grid_get_disk_min", GridDiskStat<EStat::Min>, 4},
    {"ds_grid_get_disk_mean", GridDiskStat<EStat::Mean>, 4},
    {"ds_grid_value_exists", GridValueRegion<EFound::Exists>, 6},
    {"ds_grid_value_x", GridValueRegion<EFound::X>, 6},
    {"ds_grid_value_y", GridValueRegion<EFound::Y>, 6},
    {"ds_grid_value_disk_exists", GridValueDisk<EFound::Exists>, 5},
    {"ds_grid_value_disk_x", GridValueDisk<EFound::X>, 5},
    {"ds_grid_value_disk_y", GridValueDisk<EFound::Y>, 5},
    {"ds_grid_shuffle", GridShuffle, 1},
    {"ds_grid_write", DsWrite<G>, 1},
    {"ds_grid_read", DsRead<G>, 2},
};

}  // namespace

void RegisterDataStructureFunctions()
{
    RegisterFamily(kDataStructureFunctions);
}
