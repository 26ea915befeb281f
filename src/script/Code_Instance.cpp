/*
 * An in-memory instance list, plus the table of five function pointers through which script code
 * reaches instances. The table starts out pointing at the list's own functions, and
 * SetInstanceWorld replaces it as a whole. The vector holds unique_ptrs, so an instance returned
 * by CreateScratchInstance stays at the same address while more are added, until
 * ClearScratchInstances destroys them all.
 */
#include "script/Code_Instance.h"

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<CInstance>> g_Scratch;

int32_t ScratchCount()
{
    return int32_t(g_Scratch.size());
}
CInstance* ScratchAt(int32_t position)
{
    return position >= 0 && position < ScratchCount() ? g_Scratch[size_t(position)].get() : nullptr;
}
// The in-memory world knows no parents: an object's instances are its own.
int32_t ScratchObjectCount(int32_t object)
{
    int32_t n = 0;
    for (auto& i : g_Scratch) n += i->object_index == object;
    return n;
}
CInstance* ScratchObjectAt(int32_t object, int32_t position)
{
    // Counts down through the matching instances only: position 2 returns the third instance of
    // that object in list order, and a position past the last match falls through to nullptr.
    for (auto& i : g_Scratch)
        if (i->object_index == object && position-- == 0) return i.get();
    return nullptr;
}
CInstance* ScratchFind(int32_t id)
{
    for (auto& i : g_Scratch)
        if (i->id == id) return i.get();
    return nullptr;
}

RInstanceWorld g_World = {ScratchCount, ScratchAt, ScratchObjectCount, ScratchObjectAt, ScratchFind};

}  // namespace

void SetInstanceWorld(const RInstanceWorld& world)
{
    g_World = world;
}

const RInstanceWorld& InstanceWorld()
{
    return g_World;
}

CInstance* CreateScratchInstance(int32_t object_index)
{
    // Pre-incremented, so the first id is FIRST_INSTANCE_ID + 1. It is a function-local static
    // that ClearScratchInstances does not reset, so ids keep rising after a clear.
    static int32_t next_id = FIRST_INSTANCE_ID;
    g_Scratch.push_back(std::make_unique<CInstance>());
    g_Scratch.back()->id = ++next_id;
    g_Scratch.back()->object_index = object_index;
    return g_Scratch.back().get();
}

void ClearScratchInstances()
{
    g_Scratch.clear();
}
