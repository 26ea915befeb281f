/*
 * Checks how the game's single-byte text converts to UTF-8 and back, that TomlQuoted output parses
 * back to the same bytes, which names make plain file names and what MadeUpFileName gives
 * otherwise, and that LineColumnOf counts characters rather than bytes.
 */
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <string>

#include "project/Project_Text.h"

namespace {

std::string EveryByte()
{
    std::string all;
    // All 256 byte values in order, so every byte must map to UTF-8 text of its own and come back.
    for (int b = 0; b < 256; ++b) all += char(b);
    return all;
}

TEST(Text, EveryByteSurvivesUtf8AndBack)
{
    const std::string utf8 = GameToUtf8(EveryByte());
    std::string back;
    size_t bad = 0;
    ASSERT_TRUE(Utf8ToGame(utf8, back, bad));
    EXPECT_EQ(back, EveryByte());
    // The shapes authors see: the euro sign and e acute are their Windows-1252 bytes.
    EXPECT_EQ(GameToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(GameToUtf8("\xE9"), "\u00E9");
}

TEST(Text, Utf8ThatHasNoGameByteIsRefusedWithItsOffset)
{
    struct RCase {
        const char* text;
        size_t offset;
    } cases[] = {
        {"ab\xC3", 2},            // cut inside a character
        {"a\xFFz", 1},            // never a UTF-8 byte
        {"ok\xE2\x82", 2},        // three-byte character cut short
        {"x\xE4\xB8\xAD", 1},     // a CJK character: no Windows-1252 byte
        {"\xF0\x9F\x98\x80", 0},  // outside the basic plane
        {"a\xC3(", 1},            // continuation byte missing
    };
    for (const RCase& c : cases) {
        std::string out;
        // 99 is not among the expected offsets, so the check proves that Utf8ToGame set the offset
        // itself.
        size_t bad = 99;
        EXPECT_FALSE(Utf8ToGame(c.text, out, bad)) << c.text;
        EXPECT_EQ(bad, c.offset) << c.text;
    }
}

TEST(Text, TomlQuotedParsesBackToTheSameBytes)
{
    const std::string samples[] = {EveryByte(), "", "plain", "quote \" and \\ back", "line\r\nnext\ttab"};
    for (const std::string& sample : samples) {
        // Parsing with toml++ proves that the quoted string is valid TOML even with control bytes
        // and bytes above 127.
        const toml::table t = toml::parse("v = " + TomlQuoted(sample));
        std::string back;
        size_t bad;
        ASSERT_TRUE(Utf8ToGame(t["v"].value<std::string>().value(), back, bad));
        EXPECT_EQ(back, sample);
    }
}

TEST(Text, FileNames)
{
    struct RCase {
        const char* name;
        bool plain;
        // The form is the name with unsafe characters turned into underscores, then ~7 before any
        // extension: "music.mid" gives "music~7.mid", and an empty name gives "unnamed~7".
        const char* made_up;  // for index 7
    } cases[] = {
        {"scr_move", true, "scr_move~7"},
        {"music.mid", true, "music~7.mid"},
        {"a b/c", false, "a_b_c~7"},
        {"data\\level1.txt", false, "data_level1~7.txt"},
        {"", false, "unnamed~7"},
        {".hidden", false, "_hidden~7"},
        {"-flag", false, "_flag~7"},
        {"caf\xE9", false, "caf_~7"},
        {"..", false, "__~7"},
    };
    for (const RCase& c : cases) {
        EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
        EXPECT_EQ(MadeUpFileName(c.name, 7), c.made_up) << c.name;
    }
    // 101 characters is too long to be plain, even though every one is allowed.
    EXPECT_FALSE(IsPlainFileName(std::string(101, 'a')));
}

TEST(Text, LineColumnCountsCharactersNotBytes)
{
    EXPECT_EQ(LineColumnOf("ab\ncd", 4), "2:2");
    // The two bytes of é count as one character, so 'x' at byte 2 is column 2.
    EXPECT_EQ(LineColumnOf("\xC3\xA9x", 2), "1:2");
}

}  // namespace
