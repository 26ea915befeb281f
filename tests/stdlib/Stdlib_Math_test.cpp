/*
 * Runs the math built-ins through the StdlibCall fixture and compares results within 1e-12. The
 * tables fix the conventions callers rely on: round sends halves to even, and angles are in
 * degrees with y growing downward. Failures report one message and return real 0, and real-only
 * functions ignore a string's text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Stdlib_Call.h"

namespace {

using MathFunctions = StdlibCall;
using std::numbers::pi;

struct RealCase {
    const char* name;
    std::vector<RValue> args;
    double expected;
};

TEST_F(MathFunctions, RealResults)
{
    // round(2.5) is 2 and round(-2.5) is -2, since halves go to the even neighbour. sign treats
    // 1e-14 as zero but not 1e-13. point_direction(0,0,1,-1) is 45 because a negative y points up,
    // and lengthdir_y(10,90) is -10 for the same reason.
    const RealCase cases[] = {
        {"round", {2.5}, 2},
        {"round", {3.5}, 4},
        {"round", {-2.5}, -2},
        {"round", {-2.6}, -3},
        {"floor", {-1.5}, -2},
        {"floor", {2.9}, 2},
        {"ceil", {1.2}, 2},
        {"ceil", {-1.2}, -1},
        {"sign", {1e-14}, 0.0},
        {"sign", {-1e-14}, 0.0},
        {"sign", {-1e-13}, -1},
        {"sign", {0.5}, 1},
        {"frac", {3.75}, 0.75},
        {"frac", {-3.75}, -0.75},
        {"abs", {-4.5}, 4.5},
        {"sqr", {-3}, 9},
        {"sqrt", {16}, 4},
        {"exp", {0.0}, 1},
        {"ln", {std::exp(2.0)}, 2},
        {"log2", {8}, 3},
        {"log10", {1000}, 3},
        {"logn", {2, 8}, 3},
        {"power", {2, 10}, 1024},
        {"power", {-2, 3}, -8},
        {"power", {0.0, 0.0}, 1},
        {"sin", {pi / 2}, 1},
        {"cos", {0.0}, 1},
        {"tan", {pi / 4}, 1},
        {"arcsin", {1}, pi / 2},
        {"arccos", {1}, 0.0},
        {"arctan", {1}, pi / 4},
        {"arctan2", {1, 0.0}, pi / 2},
        {"arctan2", {0.0, -1}, pi},
        {"degtorad", {180}, pi},
        {"radtodeg", {pi}, 180},
        {"min3", {3, -1, 2}, -1},
        {"max3", {3, -1, 2}, 3},
        {"mean", {1, 2, 3, 4}, 2.5},
        {"mean", {}, 0.0},
        {"median", {1, 2, 3, 4}, 2},
        {"median", {5}, 5},
        {"median", {3, 1, 2}, 2},
        {"median", {4, 4, 1, 9}, 4},
        {"median", {}, 0.0},
        {"point_distance", {1, 1, 4, 5}, 5},
        {"point_direction", {0.0, 0.0, 1, -1}, 45},
        {"point_direction", {0.0, 0.0, 1, 1}, 315},
        {"point_direction", {0.0, 0.0, -1, 0.0}, 180},
        {"point_direction", {0.0, 0.0, 1, 0.0}, 0.0},
        {"point_direction", {0.0, 0.0, 0.0, 5}, 270},
        {"point_direction", {0.0, 0.0, 0.0, -5}, 90},
        {"point_direction", {3, 3, 3, 3}, 0.0},
        {"lengthdir_x", {10, 45}, 10 * std::cos(pi / 4)},
        {"lengthdir_y", {10, 90}, -10},
        {"lengthdir_y", {10, 270}, 10},
        {"is_real", {1}, 1},
        {"is_real", {"1"}, 0.0},
        {"is_string", {"1"}, 1},
        {"is_string", {1}, 0.0},
        {"real", {7.25}, 7.25},
        {"real", {" -12.5e1 "}, -125},
        {"real", {""}, 0.0},
    };
    for (const RealCase& c : cases) {
        // Every case must also leave no reported error. The list is cleared so one case's message
        // does not spill into the next.
        EXPECT_NEAR(Real(c.name, c.args), c.expected, 1e-12) << c.name;
        EXPECT_TRUE(s_errors.empty()) << c.name << ": " << (s_errors.empty() ? "" : s_errors[0]);
        s_errors.clear();
    }
}

TEST_F(MathFunctions, NearIntegersSnapExactly)
{
    // cos(90 degrees) is 6e-17 in doubles; the functions must give exact 0.
    EXPECT_EQ(Real("lengthdir_x", {10, 90}), 0.0);
    // -10 * sin(0) is -0.0, and the snap must give +0, which EXPECT_EQ alone could not tell apart.
    EXPECT_FALSE(std::signbit(Real("lengthdir_y", {10, 0.0})));
    // 10 * cos(60 degrees) is 5.000000000000001 in doubles, inside the snap distance, so the
    // result is exactly 5.
    EXPECT_EQ(Real("lengthdir_x", {10, 60}), 5.0);
    // Further than 0.0001 from an integer stays as it is.
    EXPECT_EQ(Real("lengthdir_x", {1, 89.99}), std::cos(89.99 * pi / 180));
}

TEST_F(MathFunctions, ErrorsAreShownAndLeaveZero)
{
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    };
    // Failures covered: overflow (exp(1000), power(10,400)), a negative base with a fractional
    // power, a base of 1 for logn, and text that real cannot parse.
    const Case cases[] = {
        {"sqrt", {-1}, "Cannot apply sqrt to negative number."},
        {"exp", {1000}, "Error in function exp()."},
        {"ln", {0.0}, "Error in function ln()."},
        {"ln", {-1}, "Error in function ln()."},
        {"log2", {0.0}, "Error in function log2()."},
        {"log10", {-1}, "Error in function log10()."},
        {"arcsin", {2}, "Error in function arcsin()."},
        {"arccos", {-1.5}, "Error in function arccos()."},
        {"power", {0.0, -1}, "Error in function power()."},
        {"power", {-8, 1.0 / 3}, "Error in function power()."},
        {"power", {10, 400}, "Error in function power()."},
        {"logn", {1, 5}, "Error in function logn()."},
        {"logn", {-2, 8}, "Error in function logn()."},
        {"logn", {2, 0.0}, "Error in function logn()."},
        {"real", {"abc"}, "Error in function real()."},
        {"real", {"1,5"}, "Error in function real()."},
    };
    for (const Case& c : cases) {
        s_errors.clear();
        RValue r = Call(c.name, c.args);
        EXPECT_TRUE(r.IsReal() && r.real == 0) << c.name;
        ASSERT_EQ(s_errors.size(), 1u) << c.name;
        EXPECT_EQ(s_errors[0], c.message) << c.name;
    }
}

TEST_F(MathFunctions, MinAndMaxJudgeByTheKindOfTheBest)
{
    EXPECT_EQ(Real("min", {3, 1, 2}), 1);
    EXPECT_EQ(Real("max", {3, 1, 2}), 3);
    EXPECT_EQ(Real("min", {}), 0);
    // Strings compare by bytes: "b" beats "ab", and "B" is below "b".
    EXPECT_EQ(Text("max", {"b", "a", "ab"}), "b");
    EXPECT_EQ(Text("min", {"b", "B"}), "B");
    // A string best compares the next argument's text, empty for a real; a
    // real best compares the next argument's real field, 0 for a string.
    EXPECT_EQ(Real("min", {"b", 3}), 3);
    EXPECT_EQ(Text("min", {5, "a"}), "a");
    EXPECT_EQ(Text("max", {-5, "a"}), "a");
    EXPECT_EQ(Text("max", {"a", 7}), "a");
}

TEST_F(MathFunctions, RealFunctionsReadOnlyTheRealField)
{
    // A string argument to a real function counts as its real field.
    RValue s("9");
    // RValue("9") has real field 0, so sqrt gives 0 with no error.
    EXPECT_EQ(Real("sqrt", {s}), 0);
    EXPECT_EQ(Real("abs", {"-3"}), 0);
}

}  // namespace
