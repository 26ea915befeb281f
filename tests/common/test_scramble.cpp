#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/Support_Scramble.h"

namespace {

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out) b = uint8_t(rng());
    return out;
}

// The layout around the scrambled bytes, written by hand.
CStream Layout(int32_t pad_before, int32_t pad_after, const std::array<uint8_t, 256>& table,
               const std::vector<uint8_t>& data)
{
    CStream s;
    s.WriteInteger(pad_before);
    s.WriteInteger(pad_after);
    for (int k = 0; k < pad_before; ++k) s.WriteInteger(0x11111111);
    s.WriteBytes(table.data(), 256);
    for (int k = 0; k < pad_after; ++k) s.WriteInteger(0x22222222);
    s.WriteInteger(int32_t(data.size()));
    s.WriteBytes(data.data(), data.size());
    s.Seek(0);
    return s;
}

std::array<uint8_t, 256> Identity()
{
    std::array<uint8_t, 256> t;
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(i);
    return t;
}

TEST(Scramble, UnscrambleFollowsTheTwoPasses)
{
    // With the identity table the exchange partner of i is max(0, i - i) = 0 for i < 256,
    // and the chain step is b[i] = s[i] - s[i-1] - i. Worked by hand for s = 10, 20, 40:
    // chain gives 10, 9, 18; exchanges i=2 (with 0): 18, 9, 10; i=1 (with 0): 9, 18, 10;
    // i=0: unchanged.
    CStream s = Layout(1, 2, Identity(), {10, 20, 40});
    std::unique_ptr<CStream> plain = Unscramble(s);
    EXPECT_EQ(plain->Bytes(), (std::vector<uint8_t>{9, 18, 10}));
    EXPECT_EQ(plain->Position(), 0u);
    EXPECT_EQ(s.Position(), s.Size());
}

TEST(Scramble, LengthOneIsOnlyTheTable)
{
    // No chain step, and byte 0 exchanged with itself: the stored byte comes back as is
    // whatever the table says.
    std::array<uint8_t, 256> reversed;
    for (int i = 0; i < 256; ++i) reversed[i] = uint8_t(255 - i);
    for (uint8_t b : {0, 1, 200, 255}) {
        CStream s = Layout(0, 0, reversed, {b});
        EXPECT_EQ(Unscramble(s)->Bytes(), std::vector<uint8_t>{b});
    }
}

TEST(Scramble, RoundTripOfManyLengths)
{
    for (size_t n : {0, 1, 2, 3, 255, 256, 257, 511, 512, 513, 1000, 10000}) {
        for (uint32_t seed : {1u, 2u, 0xDEADBEEFu}) {
            std::vector<uint8_t> plain = RandomBytes(n, seed * 31 + uint32_t(n));
            CStream s;
            s.WriteInteger(-5);  // something before: Scramble writes at the position
            Scramble(s, plain.data(), plain.size(), seed);
            s.WriteInteger(1234);  // and the reader must stop exactly at the end
            s.Seek(4);
            EXPECT_EQ(Unscramble(s)->Bytes(), plain) << "length " << n << " seed " << seed;
            EXPECT_EQ(s.ReadInteger(), 1234);
        }
    }
}

TEST(Scramble, ScrambledBytesDifferFromThePlainOnes)
{
    std::vector<uint8_t> plain(1000, 'x');
    CStream s;
    Scramble(s, plain.data(), plain.size(), 7);
    std::string stored(s.Bytes().end() - 1000, s.Bytes().end());
    EXPECT_NE(stored, std::string(1000, 'x'));
}

TEST(Scramble, NegativeFillerMeansNoneButNegativeOrHugeLengthIsCorrupt)
{
    CStream negative_pad = Layout(-3, -1, Identity(), {5, 6});
    EXPECT_EQ(Unscramble(negative_pad)->Size(), 2u);

    for (int32_t length : {-1, 3, INT32_MAX}) {
        CStream s = Layout(0, 0, Identity(), {1, 2});
        s.Seek(8 + 256);
        s.WriteInteger(length);
        s.Seek(0);
        EXPECT_THROW(Unscramble(s), EStreamError) << length;
    }
}

TEST(Scramble, CutLayoutRaisesAtEveryLength)
{
    std::vector<uint8_t> plain = RandomBytes(40, 3);
    CStream whole;
    Scramble(whole, plain.data(), plain.size(), 3);
    for (size_t cut = 0; cut < whole.Size(); ++cut) {
        CStream s(std::vector<uint8_t>(whole.Bytes().begin(), whole.Bytes().begin() + long(cut)));
        EXPECT_THROW(Unscramble(s), EStreamError) << cut;
    }
}

TEST(Substitute, RoundTripOverRangesAndKeys)
{
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = uint8_t(i);
    for (int32_t key : {0, 1, 249, 250, 12345, -1, -250, -123456789, INT32_MAX, INT32_MIN}) {
        CStream s(all);
        s.Seek(17);
        Substitute(s, key, 0, 0);
        EXPECT_NE(s.Bytes(), all) << key;
        EXPECT_EQ(s.Bytes()[0], 0) << "zero byte moved for key " << key;
        Unsubstitute(s, key, 0, 0);
        EXPECT_EQ(s.Bytes(), all) << key;
        EXPECT_EQ(s.Position(), 17u);
    }
}

TEST(Substitute, OnlyTheRangeChanges)
{
    std::vector<uint8_t> plain = RandomBytes(100, 9);
    CStream s(plain);
    Substitute(s, 777, 10, 20);
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 10, s.Bytes().begin()));
    EXPECT_TRUE(std::equal(plain.begin() + 30, plain.end(), s.Bytes().begin() + 30));
    EXPECT_FALSE(std::equal(plain.begin() + 10, plain.begin() + 30, s.Bytes().begin() + 10));
    // A count of 0 or less runs to the end; decoding from 10 to the end undoes 10..29
    // and decodes 30..99, which a second encode of 30..99 puts back.
    Unsubstitute(s, 777, 10, -4);
    Substitute(s, 777, 30, 0);
    EXPECT_EQ(s.Bytes(), plain);
}

TEST(Substitute, DifferentKeysGiveDifferentTables)
{
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = uint8_t(i);
    CStream a(all), b(all);
    Substitute(a, 1000, 0, 0);
    Substitute(b, 1001, 0, 0);
    EXPECT_NE(a.Bytes(), b.Bytes());
}

TEST(Substitute, RangeOutsideTheBufferRaises)
{
    struct {
        int64_t start, count;
    } cases[] = {{-1, 2}, {0, 11}, {11, 0}, {5, 6}, {INT64_MAX, 1}};
    for (auto c : cases) {
        CStream s(std::vector<uint8_t>(10, 7));
        EXPECT_THROW(Unsubstitute(s, 1, c.start, c.count), EStreamError) << c.start << "," << c.count;
        EXPECT_THROW(Substitute(s, 1, c.start, c.count), EStreamError) << c.start << "," << c.count;
        EXPECT_EQ(s.Bytes(), std::vector<uint8_t>(10, 7));
    }
    CStream s(std::vector<uint8_t>(10, 7));
    EXPECT_NO_THROW(Unsubstitute(s, 1, 10, 0));  // an empty tail is fine
}

}  // namespace
