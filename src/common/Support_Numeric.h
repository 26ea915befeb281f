#pragma once

// The numeric rules every subsystem shares: truth of a real, rounding to
// integers (nearest, halves to even), snapping near-integers, and the
// tolerant comparison of reals. One copy, so that a coordinate, an operator
// and a built-in function all round a real the same way.

#include <cmath>
#include <cstdint>

// Comparison tolerance of reals.
constexpr double COMPARE_EPSILON = 1e-13;

// Truth of a real: 0.5 or more.
inline bool IsTrue(double r)
{
    return r >= 0.5;
}

// To the nearest integer, halves to even (the current rounding mode). Reals
// beyond the range saturate instead of overflowing the conversion; not a
// number becomes the lowest value, as an out-of-range index or coordinate.
inline int32_t RoundToInt32(double r)
{
    if (r != r) return INT32_MIN;
    const double n = std::nearbyint(r);
    if (n >= 2147483647.0) return INT32_MAX;
    if (n <= -2147483648.0) return INT32_MIN;
    return int32_t(n);
}

// The same into 64 bits (bit operations, counts); not a number becomes 0.
inline int64_t RoundToInt64(double r)
{
    const double n = std::nearbyint(r);
    if (n != n) return 0;
    if (n >= 9223372036854775807.0) return INT64_MAX;
    if (n <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(n);
}

// A quotient truncated toward zero into the 32-bit range (div and mod); not a
// number becomes 0.
inline int32_t TruncToInt32(double q)
{
    const double t = std::trunc(q);
    if (t >= 2147483647.0) return INT32_MAX;
    if (t <= -2147483648.0) return INT32_MIN;
    return t != t ? 0 : int32_t(t);
}

// Reals within 0.0001 of an integer become that integer, so that
// lengthdir_y(10, 90) or a speed of 3.00000001 land exactly; never -0.
inline double SnapToInteger(double v)
{
    const double nearest = std::nearbyint(v);
    return std::fabs(v - nearest) < 0.0001 ? nearest + 0.0 : v;
}

// Comparisons of reals with the tolerance: d is left - right.
inline bool RealLess(double d)
{
    return d < -COMPARE_EPSILON;
}
inline bool RealLessOrEqual(double d)
{
    return d <= COMPARE_EPSILON;
}
inline bool RealEqual(double d)
{
    return d > -COMPARE_EPSILON && d < COMPARE_EPSILON;
}
inline bool RealGreater(double d)
{
    return d > COMPARE_EPSILON;
}
inline bool RealGreaterOrEqual(double d)
{
    return d >= -COMPARE_EPSILON;
}

// a mod b as the language defines it: a - t*b with t = a/b truncated like div.
inline double RealMod(double a, double b)
{
    return a - double(TruncToInt32(a / b)) * b;
}
