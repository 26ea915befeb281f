/*
 * Lets the library actions call a registered built-in by name and turn an action's argument into a
 * position. CallBuiltin looks the name up, copies the arguments into a fixed slot array and hands
 * them to the built-in's handler with self and other. The position helpers add self's coordinates
 * only while the running action is relative.
 */
#include "world/Action_Call.h"

#include <string>

#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Function_Registry.h"
#include "world/Action_Support.h"

RValue CallBuiltin(std::string_view name, CInstance* self, CInstance* other, std::span<const RValue> args)
{
    RValue result;
    const int32_t id = FindBuiltin(name);
    if (id < 0) {
        // Reported as code calling it would be, and the call yields real 0.
        ShowError("Unknown function or script: " + std::string(name), false);
        return result;
    }
    // Arguments past MAX_ARGUMENTS are dropped, and argc counts only those copied, so the handler
    // never reads past the slot array.
    RValue slots[MAX_ARGUMENTS];
    int argc = 0;
    for (const RValue& a : args)
        if (argc < MAX_ARGUMENTS) slots[argc++] = a;
    BuiltinEntry(id).handler(self, other, argc, result, slots);
    return result;
}

RValue CallBuiltin(std::string_view name, CInstance* self, CInstance* other,
                   std::initializer_list<RValue> args)
{
    return CallBuiltin(name, self, other, std::span<const RValue>(args.begin(), args.size()));
}

double SelfX(const CInstance* self)
{
    return self ? self->x : 0;
}

double SelfY(const CInstance* self)
{
    return self ? self->y : 0;
}

double ActionX(const CInstance* self, const RValue& v)
{
    // Only the real field of the value is read, whatever kind of value it holds.
    return ActionRelative() ? v.real + SelfX(self) : v.real;
}

double ActionY(const CInstance* self, const RValue& v)
{
    return ActionRelative() ? v.real + SelfY(self) : v.real;
}
