#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as scripts show and read them. Every text a game makes from a real
// (`string`, drawing a real, error texts, messages) goes through RealToString,
// so all of them agree.

// The script conversion of a real: a whole number as its integer digits, any
// other in fixed notation with two decimals, rounded to 10 significant digits.
// "ERROR" for infinities and NaN.
std::string RealToString(double x);

// Fixed notation with `decimals` digits after the point (0 gives no point),
// after rounding to at most `max_significant` significant digits. Rounding is
// decimal, half away from zero, on the shortest text that reads back as x, so
// 2.675 shows as 2.68 and 0.125 as 0.13. A value that rounds to zero has no
// minus sign. "ERROR" for infinities and NaN.
std::string FormatFixed(double x, int decimals, int max_significant);

// A decimal number with "." as the separator: optional blanks, sign, digits
// with an optional fraction, optional exponent. Blank text reads as 0; anything
// else, or a number too large for a double, gives nothing.
std::optional<double> ParseReal(std::string_view text);
