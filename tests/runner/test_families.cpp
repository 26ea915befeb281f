// The registry as the runner fills it: every family, once.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "platform/Platform_Clock.h"
#include "runner/Runner_Families.h"
#include "script/Function_Registry.h"

namespace {

TEST(Families, EveryNameOnceAndEveryArgumentCountInRange)
{
    RegisterAllFunctions();
    ASSERT_GT(BuiltinCount(), 0);
    std::set<std::string> seen;
    for (int32_t id = 0; id < BuiltinCount(); ++id) {
        const RFunctionEntry& e = BuiltinEntry(id);
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(seen.insert(e.name).second) << "registered twice";
        EXPECT_GE(e.argc, -1);
        EXPECT_LE(e.argc, MAX_ARGUMENTS);
        EXPECT_LE(std::string(e.name).size(), 64u);
        EXPECT_NE(e.handler, nullptr);
        EXPECT_EQ(FindBuiltin(e.name), id);
    }
}

// sleep waits round(ms × 1000) microseconds; on the virtual clock it moves the
// clock by that much at once. Nothing for a count that rounds to 0 or below,
// or is not a number; an absurd count is capped rather than overflowing.
TEST(Families, SleepMovesTheVirtualClock)
{
    RegisterAllFunctions();
    const int32_t id = FindBuiltin("sleep");
    ASSERT_GE(id, 0);
    ASSERT_EQ(BuiltinEntry(id).argc, 1);
    const struct {
        double ms;
        int64_t micros;
    } cases[] = {
        {250, 250000},
        {1.5, 1500},
        {0.0004, 0},
        {0, 0},
        {-5, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e30, int64_t(9e15)},
    };
    SetVirtualClock(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        RValue result, args[MAX_ARGUMENTS];
        args[0].SetReal(c.ms);
        const int64_t before = ClockMicros();
        BuiltinEntry(id).handler(nullptr, nullptr, 1, result, args);
        EXPECT_EQ(ClockMicros() - before, c.micros);
        EXPECT_EQ(result.real, 0);
    }
    SetVirtualClock(false);
}

}  // namespace
