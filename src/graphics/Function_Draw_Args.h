#pragma once

#include <cmath>
#include <cstdint>

#include "script/Code_Value.h"
#include "script/Function_Args.h"

// Argument reading shared by the drawing families: reals as they are; ids and
// colours rounded and flags read as every family reads them (Function_Args).
inline double ArgReal(const RValue& v)
{
    return v.real;
}

inline double DegreesToRadians(double degrees)
{
    return degrees * 3.14159265358979323846 / 180.0;
}
