#pragma once

#include <cstdint>
#include <vector>

#include "script/Code_Instance.h"

// The instances of one room: the active list (owned), the inactive list
// (owned), and the two derived per-object lists. Nothing is removed from a
// list in the middle of an event: destroying only flags an instance, and
// every loop over a list takes its length once before it starts, so an index
// beyond the current end simply yields no instance.
class CInstanceList {
  public:
    CInstanceList() = default;
    CInstanceList(const CInstanceList&) = delete;
    CInstanceList& operator=(const CInstanceList&) = delete;
    ~CInstanceList();

    // ---- active list ----
    int32_t Count() const { return int32_t(m_active.size()); }
    CInstance* At(int32_t i) const { return i >= 0 && i < Count() ? m_active[size_t(i)] : nullptr; }
    // The active instance with that id that is not flagged destroyed, or nullptr.
    CInstance* Find(int32_t id) const;

    // ---- inactive list ----
    int32_t InactiveCount() const { return int32_t(m_inactive.size()); }
    CInstance* InactiveAt(int32_t i) const
    {
        return i >= 0 && i < InactiveCount() ? m_inactive[size_t(i)] : nullptr;
    }

    // ---- own-instance lists (exactly object o) and family lists (o and descendants) ----
    int32_t OwnCount(int32_t object) const;
    CInstance* OwnAt(int32_t object, int32_t i) const;
    int32_t FamilyCount(int32_t object) const;
    CInstance* FamilyAt(int32_t object, int32_t i) const;

    // A new instance of `object` at (x, y) with id = ++g_LastInstanceId,
    // appended to the active and derived lists. No event is performed.
    CInstance* Add(int32_t object, double x, double y);
    // Takes ownership of a ready instance and appends it to the active list
    // and the derived lists (room loading, carried instances, copies).
    void Append(CInstance* instance);
    // Takes ownership and appends to the inactive list (room states read back).
    void AppendInactive(CInstance* instance);

    // Frees the flagged instances of the active list, keeping the order of the
    // others; rebuilds the derived lists when any was freed. Inactive
    // instances are not examined.
    void RemoveDestroyed();
    // Moves instances between the lists according to their deactivated flags.
    void ApplyActivation();
    // Stable insertion sort of the active list, highest depth first; nothing
    // when already in order. The derived lists keep their order until rebuilt.
    void SortByDepth();
    // Rebuilds both kinds of per-object lists from the active list.
    void RebuildDerived();

    // Frees every instance of both lists.
    void Clear();
    // Frees the active instances only.
    void ClearActive();
    // Makes this list a deep copy of `source` (both lists, every field).
    void CopyFrom(const CInstanceList& source);

  private:
    void AppendDerived(CInstance* instance);

    std::vector<CInstance*> m_active;
    std::vector<CInstance*> m_inactive;
    std::vector<std::vector<CInstance*>> m_own;
    std::vector<std::vector<CInstance*>> m_family;
};

// The id counter for instances made at run time (read from the game file
// after the rooms); a new instance takes ++g_LastInstanceId.
extern int32_t g_LastInstanceId;

// The lists of the room being played. The room module points this at its
// current room; until then (and in tests that set none) an empty list of the
// world's own is current, so nothing is ever null.
CInstanceList& CurrentInstances();
void SetCurrentInstances(CInstanceList* list);  // nullptr: the world's own empty list

// Visits the active instances a selector names, in list order, skipping
// those flagged destroyed: -3 every one, 100000 and above the instance with
// that id, any other value the object's family list (no instance for an
// object that does not exist). The count is taken once, so instances made
// while visiting are not visited. `visit` returns false to stop.
template <class F>
void ForEachSelected(int32_t selector, F&& visit)
{
    CInstanceList& list = CurrentInstances();
    if (selector >= 100000) {
        if (CInstance* inst = list.Find(selector)) visit(inst);
        return;
    }
    const bool all = selector == -3;
    const int32_t n = all ? list.Count() : list.FamilyCount(selector);
    for (int32_t k = 0; k < n; ++k) {
        CInstance* inst = all ? CurrentInstances().At(k) : CurrentInstances().FamilyAt(selector, k);
        if (!inst || inst->deleted) continue;
        if (!visit(inst)) return;
    }
}

// The world's RInstanceWorld over CurrentInstances(): installed by the wiring,
// so selectors and `with` see the room's instances.
RInstanceWorld WorldInstances();
