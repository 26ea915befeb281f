#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "common/Support_Numeric.h"
#include "script/Code_Exec.h"
#include "script/Code_Instance.h"
#include "script/Code_Main.h"
#include "script/Code_Operator.h"
#include "script/Function_Registry.h"
#include "script/Script_Main.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_Main.h"

namespace {

// A built-in that fails the way a library or the allocator can: by throwing.
void ThrowingBuiltin(CInstance*, CInstance*, int, RValue&, RValue*)
{
    throw std::runtime_error("out of luck");
}

class Frames : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ClearRegistry();
        ClearScripts();
        if (FindBuiltinVariable("argument0") < 0) RegisterScriptVariables();
        Register("test_throw", ThrowingBuiltin, 0);
        // Locals holding strings and a call with arguments on every level, so
        // that a frame not undone leaks (the sanitizer build checks leaks) or
        // leaves the argument slots pointing into a dead frame.
        AddScript("scr_down",
                  "var t; t = 'deep'; t += ' down';"
                  "if (argument0 <= 0) { if (argument1) test_throw(); return 0; }"
                  "return 1 + scr_down(argument0 - 1, argument1);");
        ASSERT_TRUE(CompileScripts());
        self = CreateScratchInstance();
    }
    void TearDown() override
    {
        ClearScripts();
        ClearRegistry();
    }
    // Runs `text`; the result, or the error text prefixed by "error: ".
    std::string Run(const std::string& text)
    {
        CCode code(text, false);
        if (!code.Compile()) return "compile: " + LastErrorText();
        RValue result;
        if (!Execute(self, self, code, result)) return "error: " + LastErrorText();
        return result.IsReal() ? std::to_string(int64_t(result.real)) : result.str.str();
    }
    CInstance* self = nullptr;
};

TEST_F(Frames, AnExceptionThroughNestedCallsUndoesDepthArgumentsAndLocals)
{
    RValue outer[ARGUMENT_SLOTS];
    outer[0] = RValue("the caller's argument0");
    RValue* saved = g_Arguments;
    g_Arguments = outer;
    // Many times over: a depth that leaked a step per run would reach the limit.
    for (int round = 0; round < MAX_EXECUTION_DEPTH / 100 + 5; ++round) {
        EXPECT_THROW(Run("return scr_down(100, 1)"), std::runtime_error);
        ASSERT_EQ(g_Arguments, outer) << "round " << round;
    }
    EXPECT_EQ(g_Arguments[0].str.view(), "the caller's argument0");
    // As deep as the limit allows still runs.
    EXPECT_EQ(Run("return scr_down(200, 0)"), "200");
    g_Arguments = saved;
}

// Code with more locals than a frame holds itself takes them from a shared
// stack: every level keeps its own, and each call starts with fresh ones,
// also after an exception unwound the levels above it.
TEST_F(Frames, ManyLocalsStayPerCallAndStartFresh)
{
    AddScript("scr_wide",
              "var a, b, c, d, e, f, g, h, i, k, r; a = argument0; b = 'level'; k[3] = a * 2;"
              "c = 1; d = 2; e = 3; f = 4; g = 5; i = 6;"
              "if (argument0 > 0) r = scr_wide(argument0 - 1, argument1);"
              "else { if (argument1) test_throw(); r = 0; }"
              "return r + a + k[3] + c + d + e + f + g + i + (b == 'level') * 5 - 26;");
    AddScript("scr_fresh", "var a, b, c, d, e, f, g, h, i, k, r; return k[3] + a;");
    ASSERT_TRUE(CompileScripts());
    // Each level adds its own a and k[3]: 3 * (0 + 1 + ... + 40).
    EXPECT_EQ(Run("return scr_wide(40, 0)"), "2460");
    const std::string fresh = Run("return scr_fresh()");
    EXPECT_NE(fresh.find("Unknown variable k or array index out of bounds"), std::string::npos) << fresh;
    EXPECT_THROW(Run("return scr_wide(40, 1)"), std::runtime_error);
    EXPECT_EQ(Run("return scr_fresh()"), fresh);
    EXPECT_EQ(Run("return scr_wide(2000, 0)"), std::to_string(3 * 2000 * 2001 / 2));
}

TEST_F(Frames, GrowthPastALimitIsARunTimeErrorOfItsStatement)
{
    // Lowered, so that reaching them costs little; the real ones work alike.
    const RGrowthLimits saved = g_GrowthLimits;
    g_GrowthLimits = {size_t(1) << 20, 100000};
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        // Refused before anything is allocated.
        {"n = 2147483647; s = n * 'forty characters of text, quite a few.'", "String size is too large."},
        // Up to the limit is fine; one character more is not, whether made by
        // + or appended in place by +=.
        {"s = 524288 * 'x'; s = s + s; s = s + 'y'", "String size is too large."},
        {"s = 1048576 * 'x'; s += 'y'", "String size is too large."},
        {"s = 'ab'; repeat (40) s += s", "String size is too large."},
        // Three rows of 32000 elements fit, the fourth does not.
        {"for (i = 0; i < 10; i += 1) a[i, 31999] = i", "Array size is too large."},
    };
    for (const auto& c : cases) {
        const std::string out = Run(c.code);
        EXPECT_NE(out.find(c.error), std::string::npos) << c.code << " -> " << out;
        EXPECT_EQ(out.rfind("error: ", 0), 0u) << c.code;
        // The next piece of code runs as usual.
        EXPECT_EQ(Run("return scr_down(10, 0)"), "10") << c.code;
    }
    EXPECT_EQ(Run("s = 524288 * 'xy'; return s").size(), size_t(1) << 20);  // exactly the limit
    g_GrowthLimits = saved;
}

TEST(Numeric, RoundingSaturatesAndSnappingNeverGivesMinusZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(RoundToInt32(2.5), 2);  // halves to even
    EXPECT_EQ(RoundToInt32(3.5), 4);
    EXPECT_EQ(RoundToInt32(-2.5), -2);
    EXPECT_EQ(RoundToInt32(1e10), INT32_MAX);
    EXPECT_EQ(RoundToInt32(-1e10), INT32_MIN);
    EXPECT_EQ(RoundToInt32(inf), INT32_MAX);
    EXPECT_EQ(RoundToInt32(nan), INT32_MIN);
    EXPECT_EQ(RoundToInt64(1e300), INT64_MAX);
    EXPECT_EQ(RoundToInt64(-1e300), INT64_MIN);
    EXPECT_EQ(RoundToInt64(nan), 0);
    EXPECT_EQ(RoundToInt64(-4.5), -4);
    EXPECT_EQ(TruncToInt32(-7.0 / 2.0), -3);
    EXPECT_EQ(TruncToInt32(1e20), INT32_MAX);
    EXPECT_EQ(TruncToInt32(nan), 0);
    EXPECT_EQ(SnapToInteger(2.99995), 3.0);
    EXPECT_EQ(SnapToInteger(2.5), 2.5);
    EXPECT_FALSE(std::signbit(SnapToInteger(-0.00001)));
    EXPECT_FALSE(std::signbit(SnapToInteger(-0.0)));
}

// The interpreter's all-reals path and the operator routine are one table:
// each operator gives the same real through both, and only a zero divisor
// leaves the table to the routine's error.
TEST(Numeric, RealOperationsAgreeWithTheOperatorRoutine)
{
    const int32_t ops[] = {OP_ADD, OP_SUB, OP_MUL,   OP_DIV,    OP_IDIV,   OP_MOD, OP_AND,
                           OP_OR,  OP_XOR, OP_BITOR, OP_BITAND, OP_BITXOR, OP_SHL, OP_SHR,
                           OP_LT,  OP_LE,  OP_EQ,    OP_NE,     OP_GE,     OP_GT,  TK_ASSIGN};
    const double values[] = {0.0, 0.5, -7.0, 2.0, 7.5, 1e-14, -1e300, 1e10};
    CCode code("0", true);
    for (int32_t op : ops)
        for (double a : values)
            for (double b : values) {
                RValue left(a);
                double fast = 0;
                const bool have_fast = RealOperation(op, a, b, fast);
                const bool ok = BinaryOperation(op, code, 0, left, RValue(b));
                EXPECT_EQ(ok, have_fast) << op << " " << a << " " << b;
                if (ok && have_fast && !std::isnan(fast)) {
                    EXPECT_EQ(left.real, fast) << op << " " << a << " " << b;
                }
                if (!ok) {
                    EXPECT_EQ(b, 0.0) << op;
                }
                ClearErrorFlag();
            }
}

}  // namespace
