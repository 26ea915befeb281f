#include "net/Net_Packet.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    return std::vector<uint8_t>(list.begin(), list.end());
}

// The bytes on the wire, exactly: kind, id, value type, then a double or a
// length and the characters; little-endian.
TEST(GamePacket, LayoutOfRealAndString)
{
    EXPECT_EQ(EncodeGamePacket(PACKET_MESSAGE, 7, RValue(1.0)),
              Bytes({1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(EncodeGamePacket(PACKET_SHARED_VALUE, -2, RValue("ab")),
              Bytes({0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(GamePacket, RoundTripAndCutStrings)
{
    RGamePacket out;
    ASSERT_TRUE(DecodeGamePacket(EncodeGamePacket(PACKET_MESSAGE, 1000000, RValue(-2.5)), out));
    EXPECT_EQ(out.kind, PACKET_MESSAGE);
    EXPECT_EQ(out.id, 1000000);
    EXPECT_TRUE(out.value.IsReal());
    EXPECT_EQ(out.value.real, -2.5);

    ASSERT_TRUE(DecodeGamePacket(EncodeGamePacket(PACKET_MESSAGE, 3, RValue("")), out));
    EXPECT_TRUE(out.value.IsString());
    EXPECT_EQ(out.value.str.view(), "");

    // A string of 40000 characters travels as its first 32000, and the packet
    // of the longest string is still taken whole by the receiver.
    std::string long_text(40000, 'x');
    long_text[31999] = 'y';
    const std::vector<uint8_t> packet = EncodeGamePacket(PACKET_SHARED_VALUE, 5, RValue(long_text));
    EXPECT_EQ(packet.size(), kMaxGamePacket);
    ASSERT_TRUE(DecodeGamePacket(packet, out));
    EXPECT_EQ(out.value.str.size(), 32000u);
    EXPECT_EQ(out.value.str[31999], 'y');
}

TEST(GamePacket, MalformedPacketsAreRefused)
{
    const std::vector<uint8_t> good = EncodeGamePacket(PACKET_MESSAGE, 1, RValue("hello"));
    struct RCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> too_long = good;
    too_long.push_back(0);
    const RCase cases[] = {
        {"empty", {}},
        {"kind only", Bytes({1})},
        {"no value type", Bytes({1, 0, 0, 0, 0})},
        {"wrong kind", Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"control kind", Bytes({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"wrong value type", Bytes({1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"real cut short", Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"string length beyond the packet", Bytes({1, 0, 0, 0, 0, 1, 9, 0, 0, 0, 'a', 'b'})},
        {"string length of 2^32-1", Bytes({1, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 'a'})},
        {"string longer than 32000", [] {
             std::vector<uint8_t> b = Bytes({1, 0, 0, 0, 0, 1, 0x01, 0x7D, 0, 0});  // 32001
             b.resize(b.size() + 32001, 'a');
             return b;
         }()},
        {"bytes after the value", too_long},
    };
    for (const RCase& c : cases) {
        RGamePacket out;
        EXPECT_FALSE(DecodeGamePacket(c.bytes, out)) << c.what;
    }
    // Every shorter prefix of a good packet is refused too.
    for (size_t n = 0; n < good.size(); ++n) {
        RGamePacket out;
        EXPECT_FALSE(DecodeGamePacket(std::span(good).first(n), out)) << "prefix of " << n;
    }
}

// Random and damaged packets: the decoder only ever answers; under the
// sanitizers any read outside the buffer stops the test.
TEST(GamePacket, FuzzedPacketsNeverReadOutside)
{
    std::mt19937 rng(12345);
    std::vector<std::vector<uint8_t>> seeds = {EncodeGamePacket(PACKET_MESSAGE, 9, RValue("some text")),
                                               EncodeGamePacket(PACKET_SHARED_VALUE, 3, RValue(4.25))};
    size_t decoded = 0;
    for (int round = 0; round < 200000; ++round) {
        std::vector<uint8_t> bytes;
        if (round % 2 == 0) {
            bytes.resize(rng() % 24);
            for (uint8_t& b : bytes) b = uint8_t(rng());
            if (!bytes.empty() && round % 4 == 0) bytes[0] = uint8_t(rng() % 2);
        } else {
            bytes = seeds[rng() % seeds.size()];
            for (int flips = int(rng() % 3); flips >= 0; --flips)
                bytes[rng() % bytes.size()] = uint8_t(rng());
            bytes.resize(rng() % (bytes.size() + 1));
        }
        // An exactly sized copy, so that a read past the end is outside memory.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        RGamePacket out;
        if (DecodeGamePacket({exact.get(), bytes.size()}, out)) {
            ++decoded;
            EXPECT_LE(out.kind, PACKET_MESSAGE);
            if (out.value.IsString())
                EXPECT_EQ(bytes.size(), 10 + out.value.str.size());
            else
                EXPECT_EQ(bytes.size(), 14u);
        }
    }
    EXPECT_GT(decoded, 0u);  // some damaged packets are still well-formed
}

}  // namespace
