#pragma once

#include <cmath>
#include <cstdint>

#include "script/Code_Value.h"

class CCode;

// The operators of the language, shared by the interpreter, compound
// assignments and constant folding. The result replaces `value` / `left`; on
// failure the message is reported at `position` of `code` and false returned.
bool UnaryOperation(int32_t op, const CCode& code, int32_t position, RValue& value);
bool BinaryOperation(int32_t op, const CCode& code, int32_t position, RValue& left, const RValue& right);

// Comparison tolerance of reals.
constexpr double COMPARE_EPSILON = 1e-13;

// Truth of a real: 0.5 or more.
inline bool IsTrue(double r)
{
    return r >= 0.5;
}

// To the nearest integer, halves to even (the current rounding mode).
inline int64_t RoundToInt64(double r)
{
    return int64_t(std::nearbyint(r));
}
inline int32_t RoundToInt32(double r)
{
    if (r != r) return INT32_MIN;
    double n = std::nearbyint(r);
    if (n >= 2147483647.0) return INT32_MAX;
    if (n <= -2147483648.0) return INT32_MIN;
    return int32_t(n);
}

// A quotient truncated toward zero into the 32-bit range (div and mod).
inline int32_t TruncToInt32(double q)
{
    double t = std::trunc(q);
    if (t >= 2147483647.0) return INT32_MAX;
    if (t <= -2147483648.0) return INT32_MIN;
    return t != t ? 0 : int32_t(t);
}
