/*
 * Implements the script's numeric, random, comparison and small geometry built-ins and registers
 * them by name. Each BUILTIN body reads its arguments from `args` (with `argc` for the variadic
 * ones) and writes the answer into `result`. Bodies that can leave the reals go through Checked,
 * which shows a non-fatal error and does not touch `result`. The random bodies draw from the
 * shared generator in Support_Random, so setting the seed affects every later draw. kMathFunctions
 * pairs each script name with its body and argument count, and RegisterMathFunctions hands that
 * table to the registry.
 */
#include "stdlib/Function_Math.h"

#include <cmath>
#include <numbers>
#include <string>

#include "script/Code_Error.h"
#include "script/Code_Operator.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Format.h"
#include "stdlib/Support_Random.h"

namespace {

using std::numbers::pi;

// Runs a real function and shows `message` when it leaves the reals (a domain
// error or an overflow); the result then stays 0.
template <typename F>
void Checked(RValue& result, const char* message, F f)
{
    // The lambda runs first and only its final value is tested, so an infinity or NaN produced
    // anywhere in the expression is caught.
    double value = f();
    if (std::isfinite(value))
        result.SetReal(value);
    else
        ShowError(message, false);
}

// The draw behind irandom and irandom_range: an integer from floor(a) to
// floor(b), whichever way round they are given.
double RandomIntegerBetween(double a, double b)
{
    double low = std::floor(std::fmin(a, b));
    // Counts the integers in the range. For a=3.7 and b=1.2, low is 1 and span is 3 - 1 + 1 = 3,
    // covering 1, 2 and 3.
    double span = std::floor(std::fmax(a, b)) - low + 1.0;
    // The generator draws below a 32-bit count; wider spans are cut to it.
    uint32_t count = span >= 4294967295.0 ? 4294967295u : uint32_t(span);
    return low + double(RandomBelowUnsigned(count));
}

BUILTIN(F_IsReal)
{
    // Scripts get 1 or 0 rather than a boolean.
    result.SetReal(args[0].IsReal() ? 1 : 0);
}
BUILTIN(F_IsString)
{
    result.SetReal(args[0].IsString() ? 1 : 0);
}

BUILTIN(F_Random)
{
    result.SetReal(RandomReal() * args[0].real);
}
BUILTIN(F_RandomRange)
{
    result.SetReal(args[0].real + RandomReal() * (args[1].real - args[0].real));
}
BUILTIN(F_IRandom)
{
    result.SetReal(RandomIntegerBetween(0.0, args[0].real));
}
BUILTIN(F_IRandomRange)
{
    result.SetReal(RandomIntegerBetween(args[0].real, args[1].real));
}
BUILTIN(F_RandomSetSeed)
{
    // RoundToInt32 is applied first and the result is then converted to unsigned, so a negative
    // seed wraps. For example, -1 becomes 4294967295, and random_get_seed turns it back into -1.
    SetRandomSeed(uint32_t(RoundToInt32(args[0].real)));
}
BUILTIN(F_RandomGetSeed)
{
    // The seed is handed back as signed, so the conversion on the set side round-trips.
    result.SetReal(int32_t(RandomSeed()));
}
BUILTIN(F_Randomize)
{
    Randomize();
}

BUILTIN(F_Abs)
{
    result.SetReal(std::fabs(args[0].real));
}
BUILTIN(F_Sqr)
{
    result.SetReal(args[0].real * args[0].real);
}
BUILTIN(F_Exp)
{
    Checked(result, "Error in function exp().", [&] { return std::exp(args[0].real); });
}
BUILTIN(F_Ln)
{
    Checked(result, "Error in function ln().", [&] { return std::log(args[0].real); });
}
BUILTIN(F_Log2)
{
    Checked(result, "Error in function log2().", [&] { return std::log2(args[0].real); });
}
BUILTIN(F_Log10)
{
    Checked(result, "Error in function log10().", [&] { return std::log10(args[0].real); });
}
BUILTIN(F_Sin)
{
    result.SetReal(std::sin(args[0].real));
}
BUILTIN(F_Cos)
{
    result.SetReal(std::cos(args[0].real));
}
BUILTIN(F_Tan)
{
    result.SetReal(std::tan(args[0].real));
}
BUILTIN(F_ArcSin)
{
    Checked(result, "Error in function arcsin().", [&] { return std::asin(args[0].real); });
}
BUILTIN(F_ArcCos)
{
    Checked(result, "Error in function arccos().", [&] { return std::acos(args[0].real); });
}
BUILTIN(F_ArcTan)
{
    Checked(result, "Error in function arctan().", [&] { return std::atan(args[0].real); });
}
BUILTIN(F_ArcTan2)
{
    Checked(result, "Error in function arctan2().", [&] { return std::atan2(args[0].real, args[1].real); });
}

BUILTIN(F_Round)
{
    // In the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    result.SetReal(std::nearbyint(args[0].real));
}
BUILTIN(F_Floor)
{
    result.SetReal(std::floor(args[0].real));
}
BUILTIN(F_Ceil)
{
    result.SetReal(std::ceil(args[0].real));
}
BUILTIN(F_Sign)
{
    double x = args[0].real;
    // Values inside the epsilon band count as zero. Exactly -COMPARE_EPSILON gives -1 and exactly
    // +COMPARE_EPSILON gives 1.
    result.SetReal(x <= -COMPARE_EPSILON ? -1 : x < COMPARE_EPSILON ? 0 : 1);
}
BUILTIN(F_Frac)
{
    // Truncation keeps the sign of the input: -2.75 gives -0.75.
    result.SetReal(args[0].real - std::trunc(args[0].real));
}
BUILTIN(F_Sqrt)
{
    // A negative input shows the error and leaves `result` as it was.
    if (args[0].real < 0)
        ShowError("Cannot apply sqrt to negative number.", false);
    else
        result.SetReal(std::sqrt(args[0].real));
}
BUILTIN(F_DegToRad)
{
    result.SetReal(args[0].real * pi / 180.0);
}
BUILTIN(F_RadToDeg)
{
    result.SetReal(args[0].real * 180.0 / pi);
}
BUILTIN(F_Power)
{
    Checked(result, "Error in function power().", [&] { return std::pow(args[0].real, args[1].real); });
}
BUILTIN(F_LogN)
{
    // Base 1 divides by zero and a base or value at or below 0 has no
    // logarithm; both leave the reals.
    Checked(result, "Error in function logn().",
            [&] { return std::log(args[1].real) / std::log(args[0].real); });
}

// min and max keep the best argument whole, so a string can win; each
// candidate is judged by the kind of the best so far.
template <bool Greater>
void PickExtreme(int argc, RValue& result, const RValue* args)
{
    // With no arguments `result` is not touched.
    if (argc == 0) return;
    const RValue* best = &args[0];
    for (int i = 1; i < argc; ++i) {
        const RValue& c = args[i];
        bool better = false;
        if (best->IsString()) {
            // Against a string best, a real candidate is judged as empty text. So max("b", 5)
            // keeps "b", while min("b", 5) picks 5, because "" < "b".
            std::string_view cs = c.IsString() ? c.str.view() : std::string_view();
            better = Greater ? cs > best->str.view() : cs < best->str.view();
        } else {
            // Against a real best, a string candidate is judged by its real field.
            better = Greater ? c.real > best->real : c.real < best->real;
        }
        if (better) best = &c;
    }
    // Copies the whole winning value, kind included.
    result = *best;
}
BUILTIN(F_Min)
{
    PickExtreme<false>(argc, result, args);
}
BUILTIN(F_Max)
{
    PickExtreme<true>(argc, result, args);
}
BUILTIN(F_Min3)
{
    // fmin and fmax drop a NaN operand in favour of the other one.
    result.SetReal(std::fmin(std::fmin(args[0].real, args[1].real), args[2].real));
}
BUILTIN(F_Max3)
{
    result.SetReal(std::fmax(std::fmax(args[0].real, args[1].real), args[2].real));
}

BUILTIN(F_Mean)
{
    // An empty call leaves `result` untouched instead of dividing by zero.
    if (argc == 0) return;
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += args[i].real;
    result.SetReal(sum / argc);
}

BUILTIN(F_Median)
{
    for (int i = 0; i < argc; ++i) {
        double q = args[i].real;
        int below = 0, at_most = 0;
        for (int j = 0; j < argc; ++j) {
            below += args[j].real < q;
            at_most += args[j].real <= q;
        }
        // This picks the lower middle value when the count is even. For {1,2,3,4}, q=2 has below=1
        // (2<4) and at_most=2 (4>=4), so 2 is returned. With no arguments `result` is left as it
        // was.
        if (2 * below < argc && 2 * at_most >= argc) {
            result.SetReal(q);
            return;
        }
    }
}

BUILTIN(F_Choose)
{
    // The chosen argument is copied whole, so strings can be chosen as well as reals.
    if (argc > 0) result = args[RandomBelow(argc)];
}

BUILTIN(F_Real)
{
    if (args[0].IsReal()) {
        result.SetReal(args[0].real);
    } else if (auto value = ParseReal(args[0].str.view())) {
        result.SetReal(*value);
    } else {
        ShowError("Error in function real().", false);
    }
}

BUILTIN(F_PointDistance)
{
    result.SetReal(std::hypot(args[2].real - args[0].real, args[3].real - args[1].real));
}

BUILTIN(F_PointDirection)
{
    double dx = args[2].real - args[0].real;
    double dy = args[3].real - args[1].real;
    // A vertical line is answered directly: straight down on screen (dy>0) gives 270 and up gives
    // 90. A zero-length line gives 0.
    if (dx == 0) {
        result.SetReal(dy > 0 ? 270 : dy < 0 ? 90 : 0);
        return;
    }
    // y grows downwards, so the mathematical angle is mirrored.
    double c = std::atan2(dy, dx) * 180.0 / pi;
    // dx=1, dy=-1 (up-right on screen): atan2 gives -45, so the result is 45. dx=1, dy=1 gives
    // c=45 and a result of 315.
    result.SetReal(c > 0 ? 360.0 - c : 0.0 - c);
}

BUILTIN(F_LengthDirX)
{
    result.SetReal(SnapToInteger(args[0].real * std::cos(args[1].real * pi / 180.0)));
}
BUILTIN(F_LengthDirY)
{
    // The sine is negated because y grows downwards, so direction 90 points up the screen.
    result.SetReal(SnapToInteger(-args[0].real * std::sin(args[1].real * pi / 180.0)));
}

// The entries with -1 are exactly the ones whose bodies walk `argc`: min, max, mean, median and
// choose.
const RFunctionEntry kMathFunctions[] = {
    {"is_real", F_IsReal, 1},
    {"is_string", F_IsString, 1},
    {"random", F_Random, 1},
    {"random_range", F_RandomRange, 2},
    {"irandom", F_IRandom, 1},
    {"irandom_range", F_IRandomRange, 2},
    {"random_set_seed", F_RandomSetSeed, 1},
    {"random_get_seed", F_RandomGetSeed, 0},
    {"randomize", F_Randomize, 0},
    {"abs", F_Abs, 1},
    {"sqr", F_Sqr, 1},
    {"exp", F_Exp, 1},
    {"ln", F_Ln, 1},
    {"log2", F_Log2, 1},
    {"log10", F_Log10, 1},
    {"sin", F_Sin, 1},
    {"cos", F_Cos, 1},
    {"tan", F_Tan, 1},
    {"arcsin", F_ArcSin, 1},
    {"arccos", F_ArcCos, 1},
    {"arctan", F_ArcTan, 1},
    {"round", F_Round, 1},
    {"floor", F_Floor, 1},
    {"ceil", F_Ceil, 1},
    {"sign", F_Sign, 1},
    {"frac", F_Frac, 1},
    {"sqrt", F_Sqrt, 1},
    {"arctan2", F_ArcTan2, 2},
    {"degtorad", F_DegToRad, 1},
    {"radtodeg", F_RadToDeg, 1},
    {"power", F_Power, 2},
    {"logn", F_LogN, 2},
    {"min", F_Min, -1},
    {"max", F_Max, -1},
    {"min3", F_Min3, 3},
    {"max3", F_Max3, 3},
    {"mean", F_Mean, -1},
    {"median", F_Median, -1},
    {"choose", F_Choose, -1},
    {"real", F_Real, 1},
    {"point_distance", F_PointDistance, 4},
    {"point_direction", F_PointDirection, 4},
    {"lengthdir_x", F_LengthDirX, 2},
    {"lengthdir_y", F_LengthDirY, 2},
};

}  // namespace

void RegisterMathFunctions()
{
    RegisterFamily(kMathFunctions);
}
