/*
 * Checks the number-to-text and text-to-number helpers directly, without the registry.
 * RealToString prints whole numbers bare and other values with two decimals. FormatFixed takes a
 * decimal count and a significant-digit limit. ParseReal returns no value for anything that is not
 * a complete decimal number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "stdlib/Support_Format.h"

namespace {

TEST(Format, RealToString)
{
    struct Case {
        double x;
        const char* text;
    };
    // From the table: -0.0 prints as 0, and -0.004 rounds to 0.00 with no minus sign.
    // 123456789.125 is cut to the ten digits 123456789.1 and then padded to 123456789.10.
    const Case cases[] = {
        {3, "3"},
        {-42, "-42"},
        {0, "0"},
        {-0.0, "0"},
        {1e15, "1000000000000000"},
        {1e20, "100000000000000000000"},
        {3.14159, "3.14"},
        {-0.5, "-0.50"},
        {0.1 + 0.2, "0.30"},
        // Decimal rounding, halves away from zero, on the digits the value shows.
        {2.675, "2.68"},
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {99.999, "100.00"},
        {0.004, "0.00"},
        {-0.004, "0.00"},
        {0.005, "0.01"},
        // Only 10 significant digits survive before the decimals are filled in.
        {123456789.125, "123456789.10"},
        {12345678901.5, "12345678900.00"},
        {1.0 / 3.0, "0.33"},
        {std::numeric_limits<double>::infinity(), "ERROR"},
        {std::nan(""), "ERROR"},
    };
    for (const Case& c : cases) EXPECT_EQ(RealToString(c.x), c.text) << c.x;
}

TEST(Format, FixedDecimalsAndSignificantDigits)
{
    struct Case {
        double x;
        int decimals, significant;
        const char* text;
    };
    // 1/3 has only 16 digits in its shortest form, 0.3333333333333333, so two zeros fill out the
    // 18 decimals. With 3 significant digits, 987654 becomes 988, padded with zeros to 988000.
    const Case cases[] = {
        {3.14159, 3, 18, "3.142"},
        {12345, 1, 18, "12345.0"},
        // Rounding at the last decimal, carries included.
        {-2.5, 0, 18, "-3"},
        {0.5, 0, 18, "1"},
        {0.49, 0, 18, "0"},
        {9.9999, 2, 18, "10.00"},
        {0.0006, 3, 18, "0.001"},
        {1e-5, 5, 18, "0.00001"},
        {5e-10, 3, 18, "0.000"},
        {-1e-300, 2, 18, "0.00"},
        // The digits (the shortest form, or the limit) run out before the decimals: zeros follow.
        {1.0 / 3.0, 18, 18, "0.333333333333333300"},
        {0.000123456, 6, 2, "0.000120"},
        {987654, 0, 3, "988000"},
        // Nothing finite to show.
        {-std::numeric_limits<double>::infinity(), 2, 18, "ERROR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.x, c.decimals, c.significant), c.text)
            << c.x << " " << c.decimals << " " << c.significant;
}

TEST(Format, ParseRealAcceptsDecimalNumbers)
{
    struct Case {
        const char* text;
        double value;
    };
    // Surrounding blanks are skipped, and empty or blank text reads as 0. An exponent that
    // underflows, as in 1e-400, still parses, to 0.
    const Case cases[] = {
        {"12.5", 12.5}, {"  -3e2 ", -300}, {"+7", 7},        {"", 0},    {"  \t ", 0},
        {".5", 0.5},    {"5.", 5},         {"1E-2", 0.01},   {"007", 7}, {"-0", 0},
        {"1e-400", 0},  {"0.0000", 0},     {"2.5e+3", 2500},
    };
    for (const Case& c : cases) {
        std::optional<double> v = ParseReal(c.text);
        ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(*v, c.value) << '"' << c.text << '"';
    }
}

TEST(Format, ParseRealRejectsOtherText)
{
    // An exponent too large for a double (1e400) fails rather than giving infinity. So do hex,
    // inf, nan, a lone dot and an exponent with no digits.
    const char* const cases[] = {"abc",  "1,5", "1e",  "--1", ".",     "inf",    "nan",
                                 "0x10", "1 2", "12a", "e5",  "1e400", "-1e999", "+-3"};
    for (const char* text : cases) EXPECT_FALSE(ParseReal(text).has_value()) << '"' << text << '"';
}

}  // namespace
