/*
 * Keeps one room's instances in two owned lists, active and inactive, plus two per-object tables
 * derived from the active list: one for instances of exactly that object and one for instances of
 * the object or any descendant. Add and Append feed the active list and both tables at once.
 * RemoveDestroyed and ApplyActivation compact the lists in place and then rebuild the tables from
 * scratch. A file-level pointer names the current room's list and falls back to an empty list of
 * its own, and WorldInstances exposes that current list through free functions.
 */
#include "world/Instance_List.h"

#include "world/Object_Class.h"

// Add pre-increments this counter, so while it still holds 100000 the next run-time instance gets
// id 100001.
int32_t g_LastInstanceId = 100000;

namespace {

// This empty fallback list keeps g_Current from ever being null; SetCurrentInstances(nullptr)
// points back here.
CInstanceList g_NoRoom;
CInstanceList* g_Current = &g_NoRoom;

template <class List>
int32_t ListCount(const List& lists, int32_t object)
{
    // An object index outside the table, including -1, counts 0 instead of indexing out of range.
    // The derived tables can be shorter than the object table until something grows them.
    return object >= 0 && size_t(object) < lists.size() ? int32_t(lists[size_t(object)].size()) : 0;
}

template <class List>
CInstance* ListAt(const List& lists, int32_t object, int32_t i)
{
    // An object or position out of range yields nullptr, which callers treat as no instance.
    if (object < 0 || size_t(object) >= lists.size()) return nullptr;
    const auto& l = lists[size_t(object)];
    return i >= 0 && size_t(i) < l.size() ? l[size_t(i)] : nullptr;
}

}  // namespace

CInstanceList::~CInstanceList()
{
    // Destroying the list frees every instance it owns, both active and inactive.
    Clear();
}

CInstance* CInstanceList::Find(int32_t id) const
{
    // This is a linear scan in list order. A flagged instance with a matching id is passed over,
    // so a replacement with the same id appended later is the one found.
    for (CInstance* i : m_active)
        if (i->id == id && !i->deleted) return i;
    return nullptr;
}

int32_t CInstanceList::OwnCount(int32_t object) const
{
    return ListCount(m_own, object);
}

CInstance* CInstanceList::OwnAt(int32_t object, int32_t i) const
{
    return ListAt(m_own, object, i);
}

int32_t CInstanceList::FamilyCount(int32_t object) const
{
    return ListCount(m_family, object);
}

CInstance* CInstanceList::FamilyAt(int32_t object, int32_t i) const
{
    return ListAt(m_family, object, i);
}

CInstance* CInstanceList::Add(int32_t object, double x, double y)
{
    CInstance* inst = new CInstance;
    // With the counter at 100000, the instance gets id 100001 and the counter stays at 100001.
    inst->Create(++g_LastInstanceId, object, x, y);
    Append(inst);
    return inst;
}

void CInstanceList::Append(CInstance* instance)
{
    m_active.push_back(instance);
    // The new instance goes at the end of its own list and of each family list along its parent
    // chain, so object selectors see it at once.
    AppendDerived(instance);
}

void CInstanceList::AppendInactive(CInstance* instance)
{
    // Inactive instances get no entries in the derived tables; they reach them only through the
    // rebuild in ApplyActivation.
    m_inactive.push_back(instance);
}

void CInstanceList::AppendDerived(CInstance* instance)
{
    // The tables grow to the object count and never shrink here, so objects added since the last
    // rebuild get empty lists.
    const size_t slots = size_t(ObjectCount());
    if (m_own.size() < slots) m_own.resize(slots);
    if (m_family.size() < slots) m_family.resize(slots);
    int32_t o = instance->object_index;
    // An instance of a missing object stays only in the active list, where the -3 selector can
    // reach it but no object selector can.
    if (!ObjectExists(o)) return;
    m_own[size_t(o)].push_back(instance);
    // A parent chain that loops back is cut after visiting every object once.
    for (int32_t steps = 0; ObjectExists(o) && steps < int32_t(slots); ++steps) {
        // For example, an instance of object 5, whose parent is 2, whose parent is -1, lands in
        // m_family[5] and in m_family[2].
        m_family[size_t(o)].push_back(instance);
        o = ObjectGet(o)->parent;
    }
}

void CInstanceList::RebuildDerived()
{
    const size_t slots = size_t(ObjectCount());
    // assign drops every old entry, so the rebuilt tables follow the active list's current order,
    // for example after SortByDepth.
    m_own.assign(slots, {});
    m_family.assign(slots, {});
    for (CInstance* i : m_active) AppendDerived(i);
}

void CInstanceList::RemoveDestroyed()
{
    size_t kept = 0;
    // This compacts in place: kept is the next write slot, so survivors keep their relative order
    // and each flagged instance is freed once.
    for (CInstance* i : m_active) {
        if (i->deleted)
            delete i;
        else
            m_active[kept++] = i;
    }
    // When nothing was freed, the tables still match the list and the rebuild is skipped.
    if (kept == m_active.size()) return;
    m_active.resize(kept);
    RebuildDerived();
}

void CInstanceList::ApplyActivation()
{
    // Counting first lets the common case, where no flag changed, return without touching the
    // lists.
    size_t leaving = 0, returning = 0;
    for (CInstance* i : m_active) leaving += i->deactivated;
    for (CInstance* i : m_inactive) returning += !i->deactivated;
    if (leaving == 0 && returning == 0) return;
    // Returning instances move first, to the end of the active list. Their flag is clear, so the
    // leaving pass below keeps them.
    if (returning > 0) {
        size_t kept = 0;
        for (CInstance* i : m_inactive) {
            if (i->deactivated)
                m_inactive[kept++] = i;
            else
                m_active.push_back(i);
        }
        m_inactive.resize(kept);
    }
    // Leaving instances are appended to the end of the inactive list, in active-list order.
    if (leaving > 0) {
        size_t kept = 0;
        for (CInstance* i : m_active) {
            if (i->deactivated)
                m_inactive.push_back(i);
            else
                m_active[kept++] = i;
        }
        m_active.resize(kept);
    }
    // Any move changes which instances are active, so both derived tables are rebuilt.
    RebuildDerived();
}

void CInstanceList::SortByDepth()
{
    const size_t n = m_active.size();
    bool ordered = true;
    // An active list already in non-increasing depth is left without a single write.
    for (size_t i = 1; i < n && ordered; ++i) ordered = m_active[i]->depth <= m_active[i - 1]->depth;
    if (ordered) return;
    for (size_t i = 1; i < n; ++i) {
        CInstance* moving = m_active[i];
        size_t j = i;
        // The strict > keeps equal depths in their old order. For example, depths [0, 5, 0] become
        // [5, 0, 0], with the two zeros in their original order.
        for (; j > 0 && moving->depth > m_active[j - 1]->depth; --j) m_active[j] = m_active[j - 1];
        m_active[j] = moving;
    }
}

void CInstanceList::ClearActive()
{
    for (CInstance* i : m_active) delete i;
    m_active.clear();
    // The derived tables point at the instances just freed, so they are emptied with them; the
    // inactive list is untouched.
    m_own.clear();
    m_family.clear();
}

void CInstanceList::Clear()
{
    ClearActive();
    for (CInstance* i : m_inactive) delete i;
    m_inactive.clear();
}

void CInstanceList::CopyFrom(const CInstanceList& source)
{
    // Without this check, copying a list onto itself would Clear the source before reading it.
    if (&source == this) return;
    Clear();
    for (const CInstance* i : source.m_active) {
        CInstance* copy = new CInstance;
        // Each copy is a new allocation filled by Assign, so the two lists share no instance
        // pointers.
        copy->Assign(*i);
        m_active.push_back(copy);
    }
    for (const CInstance* i : source.m_inactive) {
        CInstance* copy = new CInstance;
        copy->Assign(*i);
        m_inactive.push_back(copy);
    }
    RebuildDerived();
}

// ---- The current room's lists ------------------------------------------------------------

CInstanceList& CurrentInstances()
{
    // This never yields null, because SetCurrentInstances substitutes the fallback list for
    // nullptr.
    return *g_Current;
}

void SetCurrentInstances(CInstanceList* list)
{
    g_Current = list ? list : &g_NoRoom;
}

namespace {

int32_t WorldCount()
{
    return g_Current->Count();
}
CInstance* WorldAt(int32_t position)
{
    return g_Current->At(position);
}
int32_t WorldObjectCount(int32_t object)
{
    return g_Current->FamilyCount(object);
}
CInstance* WorldObjectAt(int32_t object, int32_t position)
{
    return g_Current->FamilyAt(object, position);
}
CInstance* WorldFind(int32_t id)
{
    return g_Current->Find(id);
}

}  // namespace

RInstanceWorld WorldInstances()
{
    // These functions read g_Current at each call, so the returned table follows later
    // SetCurrentInstances calls.
    return {WorldCount, WorldAt, WorldObjectCount, WorldObjectAt, WorldFind};
}
