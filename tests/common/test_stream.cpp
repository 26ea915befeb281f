/*
 * Tests CStream, a byte buffer with a read/write position. Integers, reals, booleans and counted
 * strings are written little-endian and read back after Seek(0), and any read that would run past
 * the end raises EStreamError. Nested blocks are written as raw or compressed sub-streams and come
 * back as separate CStream objects positioned at zero, and bitmaps are written as a flag followed
 * by a compressed block. The hex and file helpers replace the whole buffer and rewind it.
 * StreamOfIntegers builds most inputs, so each case starts from a known run of 4-byte integers
 * with the position at 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "common/Support_Stream.h"

namespace {

// Writes each value as a 4-byte integer, then rewinds so the caller reads from the first one; an
// empty list gives an empty stream at position 0.
CStream StreamOfIntegers(std::initializer_list<int32_t> values)
{
    CStream s;
    for (int32_t v : values) s.WriteInteger(v);
    s.Seek(0);
    return s;
}

TEST(Stream, PrimitivesRoundTripLittleEndian)
{
    CStream s;
    s.WriteInteger(-2);
    s.WriteReal(-0.1);
    s.WriteBoolean(true);
    s.WriteBoolean(false);
    s.WriteString("abc");
    // The integer takes 4 bytes, the real 8, each boolean 4, and the string its 4-byte count plus
    // 3 bytes, 27 in all.
    EXPECT_EQ(s.Size(), 4u + 8 + 4 + 4 + 4 + 3);
    // -2 is 0xFFFFFFFE, so little-endian order puts 0xFE in byte 0 and 0xFF in byte 3.
    EXPECT_EQ(s.Bytes()[0], 0xFE);
    EXPECT_EQ(s.Bytes()[3], 0xFF);
    // Byte 12 is the first byte after the 4-byte integer and the 8-byte real, so it is the start
    // of the first boolean.
    EXPECT_EQ(s.Bytes()[12], 1);  // true is stored as 1
    s.Seek(0);
    EXPECT_EQ(s.ReadInteger(), -2);
    EXPECT_EQ(s.ReadReal(), -0.1);
    EXPECT_TRUE(s.ReadBoolean());
    EXPECT_FALSE(s.ReadBoolean());
    EXPECT_EQ(s.ReadString(), "abc");
    // All 27 bytes have been consumed, so no field was skipped or read twice.
    EXPECT_EQ(s.Position(), s.Size());
}

TEST(Stream, BooleanIsTrueOnlyAboveZero)
{
    // A boolean is read as a 4-byte integer, and only a value above zero reads as true, so -1 and
    // INT32_MIN read as false.
    struct {
        int32_t stored;
        bool read;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {INT32_MIN, false}, {INT32_MAX, true}};
    for (auto c : cases) {
        CStream s = StreamOfIntegers({c.stored});
        EXPECT_EQ(s.ReadBoolean(), c.read) << c.stored;
    }
}

TEST(Stream, StringCountZeroOrNegativeIsEmptyAndConsumesOnlyTheCount)
{
    // The 4-byte count is read, but no bytes are taken for a count of zero or less, so the
    // 0x41414141 integer after it stays unread at position 4.
    for (int32_t count : {0, -1, -100}) {
        CStream s = StreamOfIntegers({count, 0x41414141});
        EXPECT_EQ(s.ReadString(), "") << count;
        EXPECT_EQ(s.Position(), 4u) << count;
    }
}

TEST(Stream, StringKeepsEveryByte)
{
    // The string is built with an explicit length so that the NUL and 0xFF bytes are part of it; a
    // string ends at its count, not at a NUL.
    std::string text("a\0b\xFF", 4);
    CStream s;
    s.WriteString(text);
    s.Seek(0);
    EXPECT_EQ(s.ReadString(), text);
}

TEST(Stream, ReadingPastTheEndRaises)
{
    // Three bytes cannot hold a 4-byte integer, and seven cannot hold an 8-byte real.
    CStream three(std::vector<uint8_t>{1, 2, 3});
    EXPECT_THROW(three.ReadInteger(), EStreamError);
    CStream seven(std::vector<uint8_t>(7));
    EXPECT_THROW(seven.ReadReal(), EStreamError);
    CStream long_string = StreamOfIntegers({5, 0});  // claims 5 bytes, holds 4
    EXPECT_THROW(long_string.ReadString(), EStreamError);
    // A block count of INT32_MAX with no bytes after it raises, and so does a count of -1.
    CStream huge_block = StreamOfIntegers({INT32_MAX});
    EXPECT_THROW(huge_block.ReadStream(), EStreamError);
    CStream negative_block = StreamOfIntegers({-1});
    EXPECT_THROW(negative_block.ReadStream(), EStreamError);
    CStream skip(std::vector<uint8_t>(2));
    EXPECT_THROW(skip.Skip(3), EStreamError);
}

TEST(Stream, RawAndCompressedBlocksComeBackPositionedAtZero)
{
    CStream inner;
    inner.WriteString("inner text");
    inner.WriteInteger(77);
    CStream outer;
    // The outer stream holds a raw block, a compressed block and a trailing integer, so reading 9
    // at the end proves that each block consumed only its own bytes.
    outer.WriteStream(inner);
    outer.WriteCompressed(inner);
    outer.WriteInteger(9);
    outer.Seek(0);
    std::unique_ptr<CStream> blocks[] = {outer.ReadStream(), outer.ReadCompressed()};
    for (auto& block : blocks) {
        EXPECT_EQ(block->Position(), 0u);
        EXPECT_EQ(block->ReadString(), "inner text");
        EXPECT_EQ(block->ReadInteger(), 77);
    }
    EXPECT_EQ(outer.ReadInteger(), 9);
}

TEST(Stream, CorruptOrCutCompressedBlocksRaise)
{
    CStream good;
    CStream payload;
    // 1000 integers make a 4000-byte payload, so the compressed block is long enough to lose its
    // last 10 bytes.
    for (int k = 0; k < 1000; ++k) payload.WriteInteger(k);
    good.WriteCompressed(payload);
    std::vector<uint8_t> bytes = good.Bytes();

    std::vector<uint8_t> flipped = bytes;
    // Byte 4 is the first byte after the 4-byte length, so flipping it corrupts the start of the
    // compressed data.
    flipped[4] ^= 0xFF;  // zlib header
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 10);
    // The length prefix is rewritten to match the shortened data, so the failure has to come from
    // decompression and not from a length check.
    int32_t shorter = int32_t(cut.size() - 4);
    std::memcpy(cut.data(), &shorter, 4);  // a consistent count over a cut stream
    // A zero-length block also raises, since there is no compressed data to decode.
    std::vector<uint8_t> empty{0, 0, 0, 0};
    for (auto* broken : {&flipped, &cut, &empty}) {
        CStream s(*broken);
        EXPECT_THROW(s.ReadCompressed(), EStreamError);
    }
}

TEST(Stream, BitmapIsAnExistsFlagThenACompressedFile)
{
    RStoredImage picture = std::vector<uint8_t>{'B', 'M', 1, 2, 3};
    CStream s;
    s.WriteBitmap(picture);
    // Writing nullopt leaves nothing for the next read to skip: the 5 is read right after it.
    s.WriteBitmap(std::nullopt);
    s.WriteInteger(5);
    s.Seek(0);
    EXPECT_EQ(s.ReadBitmap(), picture);
    EXPECT_EQ(s.ReadBitmap(), std::nullopt);
    EXPECT_EQ(s.ReadInteger(), 5);

    // A flag of -1 reads as no bitmap, and only the 4-byte flag is consumed.
    CStream absent = StreamOfIntegers({-1});
    EXPECT_EQ(absent.ReadBitmap(), std::nullopt);
    EXPECT_EQ(absent.Position(), 4u);
}

TEST(Stream, HexText)
{
    CStream empty;
    EXPECT_EQ(StreamToHex(empty), "");

    // Each byte becomes two uppercase hex digits, with leading zeros kept, so 10 gives 0A.
    CStream bytes(std::vector<uint8_t>{0, 10, 255, 0x7F});
    EXPECT_EQ(StreamToHex(bytes), "000AFF7F");

    struct {
        const char* text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"0aF", {0x0A}},  // odd last character dropped, either case
        {"", {}},
        {"ffFF00", {0xFF, 0xFF, 0x00}},
        {"7", {}},
    };
    for (const auto& c : cases) {
        CStream s(std::vector<uint8_t>{9, 9, 9, 9, 9});  // replaced, not appended to
        // The position of 3 set before the call is discarded as well, and each case ends at
        // position 0.
        s.Seek(3);
        HexToStream(s, c.text);
        EXPECT_EQ(s.Bytes(), c.bytes) << c.text;
        EXPECT_EQ(s.Position(), 0u) << c.text;
    }
    // Any character that is not a hex digit raises, including a space and a minus sign.
    for (const char* bad : {"0g", "zz", " 1", "1-"}) {
        CStream s;
        EXPECT_THROW(HexToStream(s, bad), EStreamError) << bad;
    }
}

TEST(Stream, FileLoadAndSave)
{
    namespace fs = std::filesystem;
    // A random suffix keeps repeated or parallel runs from sharing a folder.
    fs::path dir =
        fs::temp_directory_path() / ("orvana_stream_test_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    std::string path = (dir / "data.bin").string();

    CStream out(std::vector<uint8_t>{1, 2, 3, 0, 255});
    ASSERT_TRUE(out.SaveToFile(path));
    CStream in;
    // Position 2 on an empty stream checks that a successful load rewinds to 0.
    in.Seek(2);
    ASSERT_TRUE(in.LoadFromFile(path));
    EXPECT_EQ(in.Bytes(), out.Bytes());
    EXPECT_EQ(in.Position(), 0u);

    EXPECT_FALSE(in.LoadFromFile((dir / "missing.bin").string()));
    EXPECT_FALSE(in.LoadFromFile(dir.string()));  // a folder is not a file
    EXPECT_EQ(in.Bytes(), out.Bytes());           // a failed load keeps what was there
    // Saving into folders that do not exist returns false.
    EXPECT_FALSE(out.SaveToFile((dir / "no" / "such" / "folder").string()));
    fs::remove_all(dir);
}

}  // namespace
