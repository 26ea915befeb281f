#pragma once

#include <cmath>
#include <cstdint>

#include "script/Code_Value.h"
#include "script/Variable_BuiltIn.h"

// Argument reading shared by the drawing families: reals as they are, ids and
// colours rounded (halves to even), booleans true from 0.5 on.
inline double ArgReal(const RValue& v)
{
    return v.real;
}

inline int32_t ArgInt(const RValue& v)
{
    return ValueToInt(v);
}

inline bool ArgBool(const RValue& v)
{
    return v.real >= 0.5;
}

inline double DegreesToRadians(double degrees)
{
    return degrees * 3.14159265358979323846 / 180.0;
}
