/*
 * Runs the string built-ins through the StdlibCall fixture. Positions are 1-based, and
 * out-of-range positions or counts are clipped or ignored rather than reported. Text is handled as
 * bytes, so case changes and letter tests touch only ASCII. Results longer than
 * g_GrowthLimits.string_length throw EGrowthLimit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Stdlib_Call.h"

namespace {

using StringFunctions = StdlibCall;

struct TextCase {
    const char* name;
    std::vector<RValue> args;
    std::string expected;
};

TEST_F(StringFunctions, TextResults)
{
    // string_format takes value, total width and decimals. 3.14159 with width 8 pads to "
    // 3.142", and a smaller width does not cut. Decimals above 18 act as 18, and below 0 as 0. chr
    // keeps the low byte, so 353 gives 97, "a".
    const TextCase cases[] = {
        {"string", {3.0}, "3"},
        {"string", {3.14159}, "3.14"},
        {"string", {-0.5}, "-0.50"},
        {"string", {"as is"}, "as is"},
        {"string_format", {3.14159, 8, 3}, "   3.142"},
        {"string_format", {3.14159, 2, 3}, "3.142"},
        {"string_format", {-7.0, 4, 1}, "-7.0"},
        {"string_format", {12.0, 0.0, 0.0}, "12"},
        {"string_format", {"text", 10, 2}, "text"},
        {"string_format", {1.5, 0.0, 25}, "1.500000000000000000"},
        {"string_format", {2.5, 0.0, -1}, "3"},
        {"chr", {65}, "A"},
        {"chr", {65.5}, "B"},
        {"chr", {256 + 97}, "a"},
        {"string_copy", {"hello", 2, 3}, "ell"},
        {"string_copy", {"hello", 0.0, 2}, "he"},
        {"string_copy", {"hello", 4, 10}, "lo"},
        {"string_copy", {"hello", 6, 1}, ""},
        {"string_copy", {"hello", 2, -1}, ""},
        {"string_char_at", {"hello", 1}, "h"},
        {"string_char_at", {"hello", 5}, "o"},
        {"string_char_at", {"hello", 0.0}, ""},
        {"string_char_at", {"hello", 6}, ""},
        {"string_delete", {"hello", 2, 2}, "hlo"},
        {"string_delete", {"hello", 4, 100}, "hel"},
        {"string_delete", {"hello", 0.0, 2}, "hello"},
        {"string_delete", {"hello", 6, 1}, "hello"},
        {"string_insert", {"XY", "hello", 3}, "heXYllo"},
        {"string_insert", {"XY", "hello", 0.0}, "XYhello"},
        {"string_insert", {"XY", "hello", 6}, "helloXY"},
        {"string_insert", {"XY", "hello", 99}, "helloXY"},
        {"string_lower", {"AbC-Z1\xC9"}, "abc-z1\xC9"},
        {"string_upper", {"aBc-z1\xE9"}, "ABC-Z1\xE9"},
        {"string_repeat", {"ab", 3}, "ababab"},
        {"string_repeat", {"ab", 0.0}, ""},
        {"string_repeat", {"ab", -2}, ""},
        {"string_repeat", {"ab", 1.5}, "abab"},
        {"string_letters", {"a1-B2 c_\xE9"}, "aBc"},
        {"string_digits", {"a1-B2 c9"}, "129"},
        {"string_lettersdigits", {"a1-B2 c"}, "a1B2c"},
        {"string_replace", {"aaa", "a", "b"}, "baa"},
        {"string_replace", {"abc", "x", "y"}, "abc"},
        {"string_replace_all", {"aaa", "a", "bb"}, "bbbbbb"},
        {"string_replace_all", {"aaaa", "aa", "a"}, "aa"},
        {"string_replace_all", {"a.b.c", ".", ""}, "abc"},
        {"string_replace_all", {"abc", "", "x"}, "abc"},
    };
    // string_copy and string_insert treat position 0 as the start, while string_delete with 0
    // removes nothing. string_replace_all scans left to right without overlap, so "aaaa" with "aa"
    // to "a" gives "aa". An empty pattern leaves the text as it is.
    for (const TextCase& c : cases) EXPECT_EQ(Text(c.name, c.args), c.expected) << c.name;
}

TEST_F(StringFunctions, RealResults)
{
    struct Case {
        const char* name;
        std::vector<RValue> args;
        double expected;
    };
    // ord reads the first byte as unsigned, so 0xC8 gives 200. string_count counts non-overlapping
    // matches: "aa" occurs twice in "aaaa" but once in "aaa", and an empty needle finds nothing.
    const Case cases[] = {
        {"ord", {"A"}, 65},
        {"ord", {"\xC8x"}, 200},
        {"ord", {""}, 0.0},
        {"string_length", {"hello"}, 5},
        {"string_length", {""}, 0.0},
        {"string_pos", {"lo", "hello"}, 4},
        {"string_pos", {"l", "hello"}, 3},
        {"string_pos", {"z", "hello"}, 0.0},
        {"string_pos", {"", "hello"}, 0.0},
        {"string_count", {"aa", "aaaa"}, 2},
        {"string_count", {"aa", "aaa"}, 1},
        {"string_count", {"ab", "xabyab"}, 2},
        {"string_count", {"", "abc"}, 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(Real(c.name, c.args), c.expected) << c.name;
}

TEST_F(StringFunctions, NulCharactersAreKept)
{
    // chr(0) yields a one-byte string, so lengths come from the stored size, not from a
    // terminating zero.
    RValue nul = Call("chr", {0.0});
    ASSERT_TRUE(nul.IsString());
    EXPECT_EQ(nul.str.size(), 1u);
    EXPECT_EQ(Real("ord", {nul}), 0.0);
    EXPECT_EQ(Real("string_length", {Call("string_repeat", {nul, 3})}), 3);
}

TEST_F(StringFunctions, StringFunctionsSeeNoTextInReals)
{
    // A value turned real keeps its old text; string functions must not see it.
    RValue was_text("leftover");
    was_text.SetReal(5);
    EXPECT_EQ(Real("string_length", {was_text}), 0.0);
    EXPECT_EQ(Text("string_upper", {was_text}), "");
    EXPECT_EQ(Real("string_length", {12345}), 0.0);
    // The real 7 inserted as text adds nothing, leaving "ab" unchanged.
    EXPECT_EQ(Text("string_insert", {7, "ab", 2}), "ab");
}

TEST_F(StringFunctions, TextsPastTheStringLimitAreRefusedBeforeTheyGrow)
{
    // Lowered, so that reaching it costs little; the real limit works alike.
    const RGrowthLimits saved = g_GrowthLimits;
    g_GrowthLimits.string_length = 1000;
    const std::string hundred(100, 'a'), ten(10, 'b');
    // 100 a's each replaced by 10 b's make 1000 bytes, exactly the limit; one more a makes 1010
    // and throws. The string_replace case reaches 995 + 10 = 1005, and string_insert reaches 600 +
    // 401 = 1001.
    EXPECT_EQ(Call("string_replace_all", {hundred, "a", ten}).str.view().size(), 1000u);  // exactly the limit
    EXPECT_THROW(Call("string_replace_all", {hundred + "a", "a", ten}), EGrowthLimit);
    EXPECT_THROW(Call("string_replace", {std::string(995, 'x') + "a", "a", ten}), EGrowthLimit);
    EXPECT_EQ(Call("string_format", {1.0, 1000, 0.0}).str.view().size(), 1000u);
    EXPECT_THROW(Call("string_format", {1.0, 2147483647.0, 0.0}), EGrowthLimit);
    EXPECT_THROW(Call("string_insert", {std::string(600, 'x'), std::string(401, 'y'), 1}), EGrowthLimit);
    // Put back by hand so the lowered limit does not reach other tests.
    g_GrowthLimits = saved;
}

TEST_F(StringFunctions, FormattingFailureGivesErrorText)
{
    RValue inf(1e308);
    inf.real *= 10;
    EXPECT_EQ(Text("string", {inf}), "ERROR");
    EXPECT_EQ(Text("string_format", {inf, 8, 2}), "ERROR");
    // 1e308 * 10 overflowed to infinity; both functions give "ERROR" without reporting anything.
    EXPECT_TRUE(s_errors.empty());
}

}  // namespace
