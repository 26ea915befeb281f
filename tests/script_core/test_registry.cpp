// The registry refuses faulty entries: a name registered twice, or an
// argument count outside -1..16. A debug build stops at the first one.

#include <gtest/gtest.h>

#include <climits>

#include "script/Function_Registry.h"

namespace {

BUILTIN(F_First)
{
    result.SetReal(1);
}

BUILTIN(F_Second)
{
    result.SetReal(2);
}

class RegistryCheck : public ::testing::Test {
  protected:
    void SetUp() override { ClearRegistry(); }
    void TearDown() override { ClearRegistry(); }

    // What a call of the built-in `name` returns.
    static double Call(const char* name)
    {
        RValue result, args[MAX_ARGUMENTS];
        BuiltinEntry(FindBuiltin(name)).handler(nullptr, nullptr, 0, result, args);
        return result.real;
    }
};

TEST_F(RegistryCheck, NameRegisteredTwiceIsRefusedAndTheFirstStays)
{
    ASSERT_TRUE(Register("twice", F_First, 1));
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(Register("twice", F_Second, 1)),
                       "built-in function twice: registered twice");
    EXPECT_EQ(FindBuiltin("twice"), 0);
    EXPECT_EQ(Call("twice"), 1);
}

TEST_F(RegistryCheck, DuplicateInsideOneFamilyTableIsCaught)
{
    static const RFunctionEntry kFamily[] = {
        {"alpha", F_First, 0},
        {"beta", F_First, 0},
        {"alpha", F_Second, 2},
    };
    EXPECT_DEBUG_DEATH(RegisterFamily(kFamily), "built-in function alpha: registered twice");
#ifdef NDEBUG
    // A release build goes on, and lookups find the first entry of the name.
    EXPECT_EQ(FindBuiltin("alpha"), 0);
    EXPECT_EQ(FindBuiltin("beta"), 1);
#endif
}

TEST_F(RegistryCheck, ArgumentCountsOutsideTheRangeAreRefused)
{
    for (int32_t argc : {-2, 17, 100, INT32_MIN}) {
        SCOPED_TRACE(argc);
        ClearRegistry();
        EXPECT_DEBUG_DEATH(EXPECT_FALSE(Register("counted", F_First, argc)),
                           "built-in function counted: argument count outside -1..16");
    }
    for (int32_t argc : {-1, 0, 16}) {
        SCOPED_TRACE(argc);
        ClearRegistry();
        EXPECT_TRUE(Register("counted", F_First, argc));
        EXPECT_EQ(BuiltinEntry(FindBuiltin("counted")).argc, argc);
    }
}

TEST_F(RegistryCheck, IdsFollowRegistrationOrderAndClearingForgetsNames)
{
    ASSERT_TRUE(Register("one", F_First, 0));
    ASSERT_TRUE(Register("two", F_Second, 0));
    EXPECT_EQ(FindBuiltin("one"), 0);
    EXPECT_EQ(FindBuiltin("two"), 1);
    EXPECT_EQ(FindBuiltin("Two"), -1);  // names compare case-sensitively
    EXPECT_EQ(FindBuiltin("three"), -1);
    ClearRegistry();
    EXPECT_EQ(FindBuiltin("one"), -1);
    // After a clear a name can be registered again without a complaint.
    EXPECT_TRUE(Register("two", F_First, 0));
    EXPECT_EQ(FindBuiltin("two"), 0);
    EXPECT_EQ(Call("two"), 1);
}

}  // namespace
