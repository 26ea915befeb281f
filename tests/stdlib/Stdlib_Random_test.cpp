/*
 * Tests the seeded generator both directly and through the random built-ins. The seed advances as
 * seed * 134775813 + 1 modulo 2^32. Real draws divide the new seed by 2^32, and integer draws
 * below n take the high 32 bits of n * seed. The built-in cases replay the generator from the same
 * seed to predict both the value and the seed left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Stdlib_Call.h"
#include "stdlib/Support_Random.h"

namespace {

TEST(Random, StepsAsTheLinearCongruence)
{
    SetRandomSeed(0);
    EXPECT_EQ(RandomNext(), 1u);
    EXPECT_EQ(RandomNext(), 134775814u);
    EXPECT_EQ(RandomNext(), 3698175007u);
    // Wraps modulo 2^32.
    SetRandomSeed(0xFFFFFFFFu);
    EXPECT_EQ(RandomNext(), uint32_t(0xFFFFFFFFull * 134775813ull + 1));
}

TEST(Random, RealAndIntegerDrawsUseTheNewSeed)
{
    SetRandomSeed(0);
    // From seed 0 the next seed is 1, and 100 * 1 >> 32 is 0. The next seed, 134775814, gives 100
    // * 134775814 >> 32 = 3.
    EXPECT_EQ(RandomBelow(100), 0);
    EXPECT_EQ(RandomSeed(), 1u);
    EXPECT_EQ(RandomBelow(100), 3);
    EXPECT_DOUBLE_EQ(RandomReal(), 3698175007.0 / 4294967296.0);
    // The integer draw is the high half of n * seed, not seed mod n.
    SetRandomSeed(134775814u);
    EXPECT_EQ(RandomBelow(100), 86);
}

TEST(Random, EmptyDrawLeavesTheSeed)
{
    SetRandomSeed(77);
    EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(RandomBelow(-5), 0);
    EXPECT_EQ(RandomBelowUnsigned(0), 0u);
    EXPECT_EQ(RandomSeed(), 77u);
}

TEST(Random, FixedSeedMakesRandomizeRepeatable)
{
    UseFixedRandomSeed(42);
    EXPECT_EQ(RandomSeed(), 42u);
    Randomize();
    uint32_t first = RandomSeed();
    Randomize();
    uint32_t second = RandomSeed();
    EXPECT_NE(first, second);
    EXPECT_NE(first, 42u);

    UseFixedRandomSeed(42);
    Randomize();
    EXPECT_EQ(RandomSeed(), first);
    Randomize();
    EXPECT_EQ(RandomSeed(), second);
    // Returns Randomize to the clock so the fixed mode does not carry into later tests.
    UseClockRandomSeed();
}

using RandomFunctions = StdlibCall;

TEST_F(RandomFunctions, SeedFunctions)
{
    // irandom(99) draws below 100 from the new seed 1, giving 0 and leaving seed 1.
    Call("random_set_seed", {0.0});
    EXPECT_EQ(Real("irandom", {99.0}), 0);
    EXPECT_EQ(Real("random_get_seed", {}), 1);

    // The seed reads back signed; halves round to even on the way in.
    Call("random_set_seed", {-1.0});
    EXPECT_EQ(Real("random_get_seed", {}), -1);
    EXPECT_EQ(RandomSeed(), 0xFFFFFFFFu);
    Call("random_set_seed", {2.5});
    EXPECT_EQ(Real("random_get_seed", {}), 2);
}

TEST_F(RandomFunctions, DrawsFollowTheGenerator)
{
    // Each function against the generator replayed from the same seed.
    const uint32_t seed = 123456789u;
    struct Case {
        const char* name;
        std::vector<RValue> args;
        double (*expected)();
    };
    const Case cases[] = {
        {"random", {10.0}, [] { return RandomReal() * 10; }},
        {"random_range", {5.0, 7.0}, [] { return 5 + RandomReal() * 2; }},
        {"irandom", {9.7}, [] { return double(RandomBelow(10)); }},
        {"irandom_range", {-2.5, 4.0}, [] { return -3.0 + RandomBelow(8); }},
    };
    for (const Case& c : cases) {
        SetRandomSeed(seed);
        double want = c.expected();
        uint32_t seed_after = RandomSeed();
        SetRandomSeed(seed);
        EXPECT_DOUBLE_EQ(Real(c.name, c.args), want) << c.name;
        // The built-in must advance the generator exactly as often as the replay did.
        EXPECT_EQ(RandomSeed(), seed_after) << c.name;
    }
}

TEST_F(RandomFunctions, IntegerRangesStayInsideTheirBounds)
{
    struct Case {
        const char* name;
        std::vector<RValue> args;
        double low, high;
    };
    const Case cases[] = {
        {"irandom", {3.0}, 0, 3},
        {"irandom_range", {3.0, 7.0}, 3, 7},
        // Reversed bounds and negative limits draw over the same span the
        // other way round, as random_range does.
        {"irandom_range", {7.0, 3.0}, 3, 7},
        {"irandom", {-3.0}, -3, 0},
        {"irandom_range", {5.0, 5.0}, 5, 5},
    };
    SetRandomSeed(2024);
    for (const Case& c : cases) {
        double low = 1e9, high = -1e9;
        // From seed 2024 the 500 draws reach both ends of each span, showing both bounds are
        // inclusive.
        for (int i = 0; i < 500; ++i) {
            double v = Real(c.name, c.args);
            ASSERT_EQ(v, std::floor(v)) << c.name;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        EXPECT_EQ(low, c.low) << c.name;
        EXPECT_EQ(high, c.high) << c.name;
    }
}

TEST_F(RandomFunctions, ChooseKeepsTheChosenValue)
{
    SetRandomSeed(5);
    // Replays the draw that choose makes from seed 5, so the expected option is known before the
    // call.
    int32_t pick = RandomBelow(3);
    SetRandomSeed(5);
    const RValue options[] = {RValue("a"), RValue(2.0), RValue("c")};
    RValue r = Call("choose", {options[0], options[1], options[2]});
    EXPECT_EQ(r.kind, options[pick].kind);
    EXPECT_EQ(r.real, options[pick].real);
    EXPECT_EQ(r.str, options[pick].str);

    SetRandomSeed(5);
    // With no options, choose gives 0 and takes no draw.
    EXPECT_EQ(Real("choose", {}), 0);
    EXPECT_EQ(RandomSeed(), 5u);
}

}  // namespace
