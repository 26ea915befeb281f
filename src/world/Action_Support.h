#pragma once

#include <cstdint>

#include "common/Support_Numeric.h"
#include "script/Variable_Main.h"

// What the library actions share: the relative flag of the running action and
// the comparison codes of the "if" actions. (Calling the built-in that does an
// action's work, and relative positions: world/Action_Call.h.)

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
