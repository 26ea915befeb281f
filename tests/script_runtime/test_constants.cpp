/*
 * Checks the script constant table: built-in names are there from the start, a later addition
 * hides an earlier one until ResetConstants brings the built-ins back, DefineConstant trims and
 * checks a name and evaluates its value text once, and DefineGameConstants applies a list in order
 * until the first refusal. The fixture resets the table after each test, so names defined in one
 * test do not reach the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/Code_Constant.h"

namespace {

class Constants : public ::testing::Test {
  protected:
    // Called after every test; TheNewestDefinitionOfANameWins shows a reset bringing c_red back to
    // its built-in value.
    void TearDown() override { ResetConstants(); }
};

// The EXPECTs record a failure tagged with the name without stopping the test, so the caller's own
// comparison still runs.
double RealOf(const char* name)
{
    RValue v;
    EXPECT_TRUE(FindConstant(name, v)) << name;
    EXPECT_TRUE(v.IsReal()) << name;
    return v.real;
}

TEST_F(Constants, BuiltinConstantsAreThereFromTheStart)
{
    struct RCase {
        const char* name;
        double value;
    };
    const RCase cases[] = {
        {"self", -1},
        {"local", -7},
        {"true", 1},
        {"pi", 3.141592653589793},
        {"c_orange", 4235519},
        {"c_silver", 12632256},
        {"bm_src_alpha_sat", 11},
        {"vk_ralt", 165},
        {"ev_global_middle_release", 58},
        {"ev_user15", 25},
        {"ev_step_end", 2},
        {"fa_archive", 32},
        {"cr_arrow", -2},
        {"cr_arrrow", -2},
        {"cr_size_all", -22},
        {"ps_change_motion", 2},
        {"ef_snow", 11},
    };
    // EXPECT_EQ compares exactly, so pi has to match the literal to the last bit.
    for (const RCase& c : cases) EXPECT_EQ(c.value, RealOf(c.name)) << c.name;

    RValue v;
    EXPECT_FALSE(FindConstant("Pi", v));  // names compare case-sensitively
    // cr_arrrow is found but a name one r longer is not, so near misses are not matched.
    EXPECT_FALSE(FindConstant("cr_arrrrow", v));
}

TEST_F(Constants, TheNewestDefinitionOfANameWins)
{
    AddConstant("c_red", RValue(5.0));
    EXPECT_EQ(5, RealOf("c_red"));
    AddConstant("c_red", RValue("text"));
    RValue v;
    ASSERT_TRUE(FindConstant("c_red", v));
    EXPECT_EQ("text", v.str.view());
    // The reset restores the built-in value rather than keeping the last one added: c_red reads
    // 255 again.
    ResetConstants();
    EXPECT_EQ(255, RealOf("c_red"));
}

TEST_F(Constants, DefineConstantEvaluatesItsValueOnce)
{
    // The name carries a leading space and a trailing tab, and the lookup of plain two_pi
    // succeeds, so the name is trimmed; 2*pi is evaluated now, giving 6.283185307179586.
    EXPECT_TRUE(DefineConstant("  two_pi\t", "2*pi"));
    EXPECT_EQ(6.283185307179586, RealOf("two_pi"));
    // Later constants may use earlier ones.
    EXPECT_TRUE(DefineConstant("three_pi", "two_pi + pi"));
    // DOUBLE_EQ because two_pi + pi need not equal 3*pi to the last bit.
    EXPECT_DOUBLE_EQ(3 * 3.141592653589793, RealOf("three_pi"));
    // Both quote kinds delimit strings and + joins them: 'hi' + " there" gives "hi there".
    EXPECT_TRUE(DefineConstant("greeting", "'hi' + \" there\""));
    RValue v;
    ASSERT_TRUE(FindConstant("greeting", v));
    EXPECT_EQ("hi there", v.str.view());
    // A value that fails while it is evaluated is kept as the string "ERROR".
    EXPECT_TRUE(DefineConstant("broken", "no_such_variable_here + 1"));
    ASSERT_TRUE(FindConstant("broken", v));
    EXPECT_TRUE(v.IsString());
    EXPECT_EQ("ERROR", v.str.view());
}

TEST_F(Constants, BadNamesAndValuesFailWithTheirMessage)
{
    struct RCase {
        const char* name;
        const char* value;
        const char* message;
    };
    // Each message has one space before the trimmed name and two after it: the all-blank name
    // trims to nothing, leaving three spaces, and " fine " appears as fine.
    const RCase cases[] = {
        {"two words", "1", "Constant name two words  is not valid.\n"},
        {"9lives", "1", "Constant name 9lives  is not valid.\n"},
        {"   ", "1", "Constant name   is not valid.\n"},
        {"dash-ed", "1", "Constant name dash-ed  is not valid.\n"},
        {" fine ", "1 +", "Value for constant fine  is not valid.\n"},
        {"fine", "(1", "Value for constant fine  is not valid.\n"},
    };
    for (const RCase& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(DefineConstant(c.name, c.value)) << c.name;
        EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
    }
    RValue v;
    // Neither refused value for fine left an entry behind.
    EXPECT_FALSE(FindConstant("fine", v));
}

TEST_F(Constants, GameConstantsStopAtTheFirstFailure)
{
    struct RPair {
        std::string name, value;
    };
    // Order matters: double_lives uses lives_start from earlier in the same list, giving 3*2 = 6,
    // and c_red 5 hides the built-in value.
    const std::vector<RPair> good = {{"lives_start", "3"}, {"c_red", "5"}, {"double_lives", "lives_start*2"}};
    EXPECT_TRUE(DefineGameConstants(good));
    EXPECT_EQ(6, RealOf("double_lives"));
    EXPECT_EQ(5, RealOf("c_red"));

    // "se cond" is refused, so first stays defined and third is never reached.
    const std::vector<RPair> bad = {{"first", "1"}, {"se cond", "2"}, {"third", "3"}};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DefineGameConstants(bad));
    // Only the captured message is thrown away; the test checks the table, not the text.
    testing::internal::GetCapturedStderr();
    RValue v;
    EXPECT_TRUE(FindConstant("first", v));
    EXPECT_FALSE(FindConstant("third", v));
}

}  // namespace
