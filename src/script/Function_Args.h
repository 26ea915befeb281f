#pragma once

#include <cstdint>
#include <string>

#include "script/Code_Value.h"
#include "script/Variable_BuiltIn.h"

// How the built-in families read their arguments: indices, ids and counts
// rounded to integers (halves to even), flags true from 0.5 on (unlike the
// built-in variables, which round first), and texts empty where a real was
// given.
inline int32_t ArgInt(const RValue& v)
{
    return ValueToInt(v);
}

inline bool ArgFlag(const RValue& v)
{
    return v.real >= 0.5;
}

inline std::string ArgText(const RValue& v)
{
    return v.IsString() ? std::string(v.str.view()) : std::string();
}
