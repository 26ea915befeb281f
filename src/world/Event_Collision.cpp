#include "world/Event_Collision.h"

#include <vector>

#include "resources/Collision_Grid.h"
#include "resources/Collision_Main.h"
#include "resources/Path_Follow.h"
#include "resources/Resource_Main.h"
#include "world/Event_Main.h"
#include "world/Instance_Class.h"
#include "world/Instance_List.h"

namespace {

void PutBack(CInstance* inst)
{
    inst->SetPosition(inst->xprevious, inst->yprevious);
    inst->SetPathPosition(inst->path_positionprevious);
}

void StepOn(CInstance* inst)
{
    if (inst->path_index >= 0) PathStep(*inst);
    inst->SetPosition(inst->x + inst->hspeed, inst->y + inst->vspeed);
}

// Pairs whose lists are this small are tested each with each.
constexpr int64_t kDirectPairs = 64;

// The instances of the second object of a pair, sorted by box. Events run
// between the tests may move, make or deactivate instances; the state they
// were sorted in is remembered so that any change is noticed and they are
// sorted again before the next look-up, which keeps the result (and the
// order of the events) that of testing every pair.
class CPairIndex {
  public:
    explicit CPairIndex(int32_t object) : m_object(object) { Rebuild(); }

    void Refresh()
    {
        if (Current()) return;
        CInstanceList& list = CurrentInstances();
        // Boxes are computed again for many reasons; sort again only when one moved.
        bool same = list.OwnCount(m_object) == int32_t(m_members.size()) && list.Count() == m_active &&
                    list.InactiveCount() == m_inactive;
        for (size_t k = 0; same && k < m_members.size(); ++k) {
            const CInstance* inst = list.OwnAt(m_object, int32_t(k));
            same = inst == m_members[k] && (!inst || SameBox(*inst, m_boxes[k]));
        }
        if (same) {
            m_stamp = BoxComputations();
            return;
        }
        Rebuild();
    }

    // Nothing moved and no list changed since the instances were sorted.
    bool Current() const
    {
        const CInstanceList& list = CurrentInstances();
        return m_stamp == BoxComputations() && list.Count() == m_active &&
               list.InactiveCount() == m_inactive && list.OwnCount(m_object) == int32_t(m_members.size());
    }

    // Positions in the own-instance list, from `from` up, whose boxes overlap p's.
    void Candidates(const CInstance& p, int32_t from, std::vector<int32_t>& out) const
    {
        m_grid.Query({p.bbox_left, p.bbox_top, p.bbox_right, p.bbox_bottom}, from, out);
    }

  private:
    static bool SameBox(const CInstance& i, const RGridBox& b)
    {
        return i.bbox_left == b.left && i.bbox_top == b.top && i.bbox_right == b.right &&
               i.bbox_bottom == b.bottom;
    }

    void Rebuild()
    {
        CInstanceList& list = CurrentInstances();
        const int32_t n = list.OwnCount(m_object);
        m_members.assign(size_t(n), nullptr);
        m_boxes.assign(size_t(n), RGridBox{0, 0, -1, -1});
        for (int32_t k = 0; k < n; ++k) {
            CInstance* inst = list.OwnAt(m_object, k);
            m_members[size_t(k)] = inst;
            if (inst)
                m_boxes[size_t(k)] = {inst->bbox_left, inst->bbox_top, inst->bbox_right, inst->bbox_bottom};
        }
        m_grid.Build(m_boxes);
        m_stamp = BoxComputations();
        m_active = list.Count();
        m_inactive = list.InactiveCount();
    }

    int32_t m_object;
    std::vector<CInstance*> m_members;
    std::vector<RGridBox> m_boxes;
    CCollisionGrid m_grid;
    uint64_t m_stamp = 0;
    int32_t m_active = 0, m_inactive = 0;
};

// Tests p with q and, when they collide, applies the rule. False once a room
// change waits: the step ends there.
bool Visit(CInstance* p, CInstance* q)
{
    if (!q || q->deleted || !InstancesCollide(*p, *q, true)) return true;
    HandleCollision(p, q);
    return !RoomChangePending();
}

bool PairEachWithEach(int32_t a, int32_t b)
{
    const int32_t na = CurrentInstances().OwnCount(a);
    for (int32_t i = 0; i < na; ++i) {
        CInstance* p = CurrentInstances().OwnAt(a, i);
        if (!p || p->deleted) continue;
        const int32_t nb = CurrentInstances().OwnCount(b);
        for (int32_t k = a == b ? i : 0; k < nb; ++k)
            if (!Visit(p, CurrentInstances().OwnAt(b, k))) return false;
    }
    return true;
}

bool PairThroughIndex(int32_t a, int32_t b)
{
    CPairIndex index(b);
    std::vector<int32_t> candidates;
    const int32_t na = CurrentInstances().OwnCount(a);
    for (int32_t i = 0; i < na; ++i) {
        CInstance* p = CurrentInstances().OwnAt(a, i);
        if (!p || p->deleted) continue;
        const int32_t nb = CurrentInstances().OwnCount(b);
        int32_t next = a == b ? i : 0;
        while (next < nb) {
            index.Refresh();
            index.Candidates(*p, next, candidates);
            next = nb;
            for (int32_t k : candidates) {
                if (k >= nb) break;
                if (!Visit(p, CurrentInstances().OwnAt(b, k))) return false;
                // An event changed boxes or lists: look again from the next position.
                if (!index.Current()) {
                    next = k + 1;
                    break;
                }
            }
        }
    }
    return true;
}

}  // namespace

void HandleCollision(CInstance* p, CInstance* q)
{
    if (p->solid || q->solid) {
        PutBack(p);
        PutBack(q);
    }
    PerformEvent(p, q, EV_COLLISION, q->object_index);
    PerformEvent(q, p, EV_COLLISION, p->object_index);
    if (p->solid || q->solid) {
        StepOn(p);
        StepOn(q);
        if (InstancesCollide(*p, *q, true)) {
            PutBack(p);
            PutBack(q);
        }
    }
}

void CollisionEvents()
{
    // Events may rebuild the pairs (objects changed at run time): walk a copy.
    const std::vector<RCollisionPair> pairs = CollisionPairs();
    for (const RCollisionPair& pair : pairs) {
        if (RoomChangePending()) return;
        const int64_t na = CurrentInstances().OwnCount(pair.a), nb = CurrentInstances().OwnCount(pair.b);
        if (na == 0 || nb == 0) continue;
        const bool direct = na * nb <= kDirectPairs;
        const bool done = direct ? PairEachWithEach(pair.a, pair.b) : PairThroughIndex(pair.a, pair.b);
        if (!done) return;
    }
}

CInstance* PlaceSearch(CInstance* self, double x, double y, int32_t selector, bool solid_only)
{
    if (!self) return nullptr;
    const double old_x = self->x, old_y = self->y;
    self->SetPosition(x, y);
    CInstance* found = CollisionInstanceSearch(self, selector, solid_only);
    self->SetPosition(old_x, old_y);
    return found;
}

bool PlaceIsFree(CInstance* self, double x, double y, bool solid_only)
{
    return PlaceSearch(self, x, y, SELECT_ALL, solid_only) == nullptr;
}
