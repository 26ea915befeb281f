/*
 * Implements the instance builtins: creating, copying, changing and destroying instances, counting
 * and finding them by selector, and deactivating and activating them. Selection goes through
 * ForEachSelected, whose callback returns true to go on and false to stop. Deactivation and
 * activation happen in two phases. First each function sets or clears the deactivated mark while
 * walking the active or inactive list of CurrentInstances. Then Apply commits all marks at once
 * through ApplyActivation, so the lists stay fixed while they are being walked.
 */
#include "world/Function_Instance.h"

#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_Main.h"
#include "world/Instance_Class.h"
#include "world/Instance_List.h"
#include "world/Object_Class.h"

namespace {

// Scripts receive a number in every case: the id, or SELECT_NOONE when there is no instance.
double IdOrNoone(const CInstance* inst)
{
    return inst ? inst->id : SELECT_NOONE;
}

bool Alive(const CInstance* inst)
{
    return inst && !inst->deleted;
}

// Counts by visiting each selected instance; the callback returns true so the walk never stops
// early.
int32_t CountSelected(int32_t selector)
{
    int32_t n = 0;
    ForEachSelected(selector, [&](CInstance*) { return ++n, true; });
    return n;
}

// ---- Creating, changing, destroying -----------------------------------------------------

BUILTIN(F_InstanceCreate)
{
    // Script arguments are x, y, then the object. A failed create returns noone.
    result.SetReal(IdOrNoone(CreateInstance(ValueToInt(args[2]), args[0].real, args[1].real)));
}

BUILTIN(F_InstanceCopy)
{
    // Without a self there is nothing to copy, and the result is noone.
    result.SetReal(IdOrNoone(self ? CopyInstance(self, ArgFlag(args[0])) : nullptr));
}

BUILTIN(F_InstanceDestroy)
{
    DestroyInstance(self);
}

BUILTIN(F_InstanceChange)
{
    ChangeInstance(self, ValueToInt(args[0]), ArgFlag(args[1]));
}

BUILTIN(F_InstanceSprite)
{
    if (self) SetSpriteChecked(self, ValueToInt(args[0]));
}

// ---- Queries -------------------------------------------------------------------------------

BUILTIN(F_InstanceExists)
{
    const int32_t obj = ValueToInt(args[0]);
    // Self and other are answered from the call's own instances. A null or deleted one counts as
    // absent, and for instance_number it counts as 0.
    if (obj == SELECT_SELF || obj == SELECT_OTHER)
        result.SetReal(Alive(obj == SELECT_SELF ? self : other) ? 1 : 0);
    else
        result.SetReal(CountSelected(obj) > 0 ? 1 : 0);
}

BUILTIN(F_InstanceNumber)
{
    const int32_t obj = ValueToInt(args[0]);
    if (obj == SELECT_SELF || obj == SELECT_OTHER)
        result.SetReal(Alive(obj == SELECT_SELF ? self : other) ? 1 : 0);
    else
        result.SetReal(CountSelected(obj));
}

BUILTIN(F_InstanceFind)
{
    const int32_t obj = ValueToInt(args[0]);
    const int32_t n = ValueToInt(args[1]);
    CInstance* found = nullptr;
    // An instance id matches at most one instance, so only n = 0 can find it; any other n gives
    // noone.
    if (obj >= FIRST_INSTANCE_ID) {
        if (n == 0) found = CurrentInstances().Find(obj);
    } else if (obj == SELECT_ALL || obj >= 0) {
        int32_t k = 0;
        ForEachSelected(obj, [&](CInstance* inst) {
            // k counts the instances visited from 0, and the walk stops at the n-th, so n = 2
            // returns the third selected instance.
            if (k++ != n) return true;
            found = inst;
            return false;
        });
    }
    result.SetReal(IdOrNoone(found));
}

// The instance whose position is nearest to (x, y), or furthest from it; an
// instance id selects nothing. The first one wins ties.
CInstance* Extreme(double x, double y, int32_t obj, bool furthest)
{
    CInstance* best = nullptr;
    // An instance id returns null at once, which the callers turn into noone.
    if (obj >= FIRST_INSTANCE_ID) return best;
    // Squared distances are compared, with no square root. A start of -1 lets any instance win for
    // furthest. A start of 1e10 means an instance 100000 or more away (squared distance 1e10 or
    // more) is never taken as nearest.
    double best_d = furthest ? -1 : 1e10;
    ForEachSelected(obj, [&](CInstance* inst) {
        const double dx = inst->x - x, dy = inst->y - y;
        const double d = dx * dx + dy * dy;
        if (furthest ? d > best_d : d < best_d) best_d = d, best = inst;
        return true;
    });
    return best;
}

BUILTIN(F_InstanceNearest)
{
    result.SetReal(IdOrNoone(Extreme(args[0].real, args[1].real, ValueToInt(args[2]), false)));
}

BUILTIN(F_InstanceFurthest)
{
    result.SetReal(IdOrNoone(Extreme(args[0].real, args[1].real, ValueToInt(args[2]), true)));
}

// ---- Deactivation and activation ------------------------------------------------------------

// Marks set or cleared by the functions below take effect in one move.
void Apply()
{
    CurrentInstances().ApplyActivation();
}

template <class F>
void ForEachActive(F&& visit)
{
    // The count is read once before the loop, and instances are only marked here, not moved, so
    // the indexes stay valid.
    CInstanceList& list = CurrentInstances();
    const int32_t n = list.Count();
    for (int32_t k = 0; k < n; ++k) visit(list.At(k));
}

template <class F>
void ForEachInactive(F&& visit)
{
    CInstanceList& list = CurrentInstances();
    const int32_t n = list.InactiveCount();
    for (int32_t k = 0; k < n; ++k) visit(list.InactiveAt(k));
}

// Runs after the marking, so with notme set the calling instance is unmarked again and stays
// active.
void KeepSelf(CInstance* self, bool notme)
{
    if (notme && self) self->deactivated = false;
}

// Outside the region: the box wholly beyond a side, or without a shape the
// position beyond it.
bool OutsideRegion(const CInstance* inst, const RValue* args)
{
    // The script gives left, top, width and height; right and bottom are worked out from them.
    const double left = args[0].real, top = args[1].real;
    const double right = left + args[2].real, bottom = top + args[3].real;
    // The comparisons are strict, so a box that only touches an edge counts as inside. With left
    // 0, a box whose bbox_right is 0 is not outside.
    if (InstanceHasShape(inst))
        return inst->bbox_right < left || right < inst->bbox_left || inst->bbox_bottom < top ||
               bottom < inst->bbox_top;
    // A position exactly on an edge counts as inside.
    return inst->x < left || inst->x > right || inst->y < top || inst->y > bottom;
}

BUILTIN(F_DeactivateAll)
{
    ForEachActive([](CInstance* inst) { inst->deactivated = true; });
    KeepSelf(self, ArgFlag(args[0]));
    Apply();
}

BUILTIN(F_DeactivateObject)
{
    const int32_t obj = ValueToInt(args[0]);
    CInstanceList& list = CurrentInstances();
    if (obj == SELECT_SELF || obj == SELECT_OTHER) {
        if (CInstance* inst = obj == SELECT_SELF ? self : other) inst->deactivated = true;
    } else if (obj == SELECT_ALL) {
        ForEachActive([](CInstance* inst) { inst->deactivated = true; });
    } else if (obj >= FIRST_INSTANCE_ID) {
        if (CInstance* inst = list.Find(obj)) inst->deactivated = true;
    } else {
        const int32_t n = list.FamilyCount(obj);
        for (int32_t k = 0; k < n; ++k) list.FamilyAt(obj, k)->deactivated = true;
    }
    Apply();
}

BUILTIN(F_DeactivateRegion)
{
    const bool inside = ArgFlag(args[4]);
    ForEachActive([&](CInstance* inst) {
        // With inside set, instances inside the region are marked; without it, those outside are
        // marked.
        if (OutsideRegion(inst, args) != inside) inst->deactivated = true;
    });
    KeepSelf(self, ArgFlag(args[5]));
    Apply();
}

BUILTIN(F_ActivateAll)
{
    ForEachInactive([](CInstance* inst) { inst->deactivated = false; });
    Apply();
}

BUILTIN(F_ActivateObject)
{
    const int32_t obj = ValueToInt(args[0]);
    if (obj == SELECT_SELF || obj == SELECT_OTHER) {
        // Self and other are unmarked directly, without walking the inactive list.
        if (CInstance* inst = obj == SELECT_SELF ? self : other) inst->deactivated = false;
    } else {
        ForEachInactive([obj](CInstance* inst) {
            // An instance matches on SELECT_ALL, on its exact id, or, for an object index, when
            // its object is that object or descends from it.
            bool match = obj == SELECT_ALL || (obj >= FIRST_INSTANCE_ID && inst->id == obj);
            if (!match && obj >= 0 && obj < FIRST_INSTANCE_ID) {
                const CObject* o = ObjectGet(inst->object_index);
                match = inst->object_index == obj || (o && o->IsDescendantOf(obj));
            }
            if (match) inst->deactivated = false;
        });
    }
    Apply();
}

BUILTIN(F_ActivateRegion)
{
    const bool inside = ArgFlag(args[4]);
    ForEachInactive([&](CInstance* inst) {
        // Uses the same inside/outside rule as instance_deactivate_region, but it clears the mark
        // on inactive instances, and it has no notme argument.
        if (OutsideRegion(inst, args) != inside) inst->deactivated = false;
    });
    Apply();
}

const RFunctionEntry kInstanceFunctions[] = {
    {"instance_find", F_InstanceFind, 2},
    {"instance_exists", F_InstanceExists, 1},
    {"instance_number", F_InstanceNumber, 1},
    {"instance_nearest", F_InstanceNearest, 3},
    {"instance_furthest", F_InstanceFurthest, 3},
    {"instance_create", F_InstanceCreate, 3},
    {"instance_copy", F_InstanceCopy, 1},
    {"instance_change", F_InstanceChange, 2},
    {"instance_destroy", F_InstanceDestroy, 0},
    {"instance_sprite", F_InstanceSprite, 1},
    {"instance_deactivate_all", F_DeactivateAll, 1},
    {"instance_deactivate_object", F_DeactivateObject, 1},
    {"instance_deactivate_region", F_DeactivateRegion, 6},
    {"instance_activate_all", F_ActivateAll, 0},
    {"instance_activate_object", F_ActivateObject, 1},
    {"instance_activate_region", F_ActivateRegion, 5},
};

}  // namespace

void RegisterInstanceFunctions()
{
    RegisterFamily(kInstanceFunctions);
}
