#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/Support_Numeric.h"
#include "script/Code_Error.h"
#include "script/Function_Registry.h"
#include "script/Variable_Main.h"

// What the library actions share: the relative flag of the running action, the
// comparison codes of the "if" actions, and calling the built-in function that
// does an action's work.

// True while an action marked relative runs (and, from code, whatever the last
// action left): values are then added to the current ones instead of assigned.
inline bool ActionRelative()
{
    return g_ArgumentRelative != 0;
}

// The current value, or the current value plus the argument when relative.
inline double RelativeValue(double current, double value)
{
    return ActionRelative() ? current + value : value;
}

// The "if" actions' comparison codes: 1 smaller than, 2 larger than, anything
// else equal; reals compare by their difference with the usual tolerance.
inline bool CompareByCode(double left, double right, int32_t op)
{
    switch (op) {
        case 1:
            return RealLess(left - right);
        case 2:
            return RealGreater(left - right);
        default:
            return RealEqual(left - right);
    }
}

// Calls the built-in function registered under `name` as code would, so an
// action shares that function's behaviour and messages instead of a copy of
// them. A name that is not registered is reported as code calling it would be,
// and the call yields real 0.
inline RValue CallBuiltin(std::string_view name, CInstance* self, CInstance* other,
                          std::initializer_list<RValue> args)
{
    RValue result;
    const int32_t id = FindBuiltin(name);
    if (id < 0) {
        ShowError("Unknown function or script: " + std::string(name), false);
        return result;
    }
    RValue slots[MAX_ARGUMENTS];
    int argc = 0;
    for (const RValue& a : args)
        if (argc < MAX_ARGUMENTS) slots[argc++] = a;
    BuiltinEntry(id).handler(self, other, argc, result, slots);
    return result;
}
