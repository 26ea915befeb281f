#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/Font_Class.h"
#include "graphics/Font_Layout.h"

namespace {

// Every character 10 pixels wide except a few, 16 high, characters 32..127.
CFont FixedFont()
{
    CFont f;
    f.name = "fixed";
    f.first = 32;
    f.last = 127;
    for (int c = 32; c <= 127; ++c) f.glyphs[size_t(c)] = {0, 0, 10, 16, 10, 0};
    f.glyphs[' '].advance = 7;
    f.glyphs['i'].advance = 4;
    f.glyphs['W'].advance = 101;
    f.glyphs['j'].offset = -2;
    return f;
}

std::vector<std::string> Split(const std::string& text, double width = -1)
{
    return SplitLines(FixedFont(), text, width);
}

}  // namespace

TEST(FontLayout, LineBreaksAndTheEscapedHash)
{
    using L = std::vector<std::string>;
    const struct {
        const char* text;
        L lines;
    } cases[] = {
        {"ab#cd", {"ab", "cd"}},
        {"ab\\#cd", {"ab#cd"}},
        {"ab\\\\#cd", {"ab\\#cd"}},
        {"ab#", {"ab"}},
        {"#", {""}},
        {"", {}},
        {"a##b", {"a", "", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a#\nb", {"a", "b"}},
        {"#a", {"", "a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.text), c.lines) << c.text;
}

TEST(FontLayout, WrappingAtSpacesAndHyphens)
{
    using L = std::vector<std::string>;
    const struct {
        const char* text;
        double width;
        L lines;
    } cases[] = {
        // "aaaa " is 47 wide: "bbbb" (40) no longer fits in 80.
        {"aaaa bbbb", 80, {"aaaa ", "bbbb"}},
        {"aaaa bbbb", 87, {"aaaa bbbb"}},
        // A word wider than the width stands alone; the next starts a new line.
        {"aaaaaaaaaaaaaaa bb cc", 100, {"aaaaaaaaaaaaaaa ", "bb cc"}},
        {"well-known fact", 60, {"well-", "known ", "fact"}},
        {"well-known fact", 120, {"well-known ", "fact"}},
        {"ab cd", 0, {"ab ", "cd"}},
        // Breaks first, then wrapping per line; empty lines stay.
        {"aaaa bbbb##cc", 80, {"aaaa ", "bbbb", "", "cc"}},
        {"aaaa bbbb", -1, {"aaaa bbbb"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.width), c.lines) << c.text << " @" << c.width;
}

TEST(FontLayout, WidthsHeightsAndCharactersOutsideTheRange)
{
    CFont f = FixedFont();
    EXPECT_EQ(TextWidth(f, "ai W"), 10 + 4 + 7 + 101);
    // Outside the range: the width of the space, or of the first glyph without one.
    EXPECT_EQ(TextWidth(f,
                        "a\xC8"
                        "a"),
              27);
    CFont letters = FixedFont();
    letters.first = 'A';
    letters.last = 'Z';
    letters.glyphs['A'].advance = 13;
    EXPECT_EQ(TextWidth(letters, "a"), 13);

    const struct {
        const char* text;
        int32_t width, height;
    } cases[] = {
        {"", 1, 1}, {"#", 1, 16}, {"ab", 20, 16}, {"ab#", 20, 16}, {"ab#abcd", 40, 32}, {"a\\#b", 30, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringWidth(f, c.text), c.width) << c.text;
        EXPECT_EQ(StringHeight(f, c.text), c.height) << c.text;
    }
    EXPECT_EQ(StringWidth(f, "aaaa bbbb", 80), 47);
    EXPECT_DOUBLE_EQ(StringHeightExt(f, "aaaa bbbb", 20, 80), 36);
    EXPECT_DOUBLE_EQ(StringHeightExt(f, "aaaa bbbb", -1, 80), 32);
    EXPECT_DOUBLE_EQ(StringHeightExt(f, "aaaa bbbb#c", 2.5, 80), 21);
    EXPECT_DOUBLE_EQ(StringHeightExt(f, "", 20, 80), 1);
}

namespace {

struct RDrawn {
    char code;
    double x, y;
    int32_t pen, width;
};

std::vector<RDrawn> Layout(const CFont& f, const std::string& text, RTextPlacement p)
{
    std::vector<RDrawn> out;
    LayoutText(f, text, p, [&](const RPlacedGlyph& g) {
        out.push_back({char(g.code), g.x, g.y, g.pen, g.line_width});
    });
    return out;
}

}  // namespace

TEST(FontLayout, BlockPlacementWithAlignment)
{
    CFont f = FixedFont();
    RTextPlacement p;
    p.x = 200;
    p.y = 100;

    // A 101-pixel line centred starts 50 pixels left of x, right-aligned 101.
    p.halign = FA_CENTER;
    auto d = Layout(f, "W", p);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].x, 150);
    p.halign = FA_RIGHT;
    EXPECT_EQ(Layout(f, "W", p)[0].x, 99);

    // Two lines, 16 apart: middle moves the top up by 16, bottom by 32; each
    // line is aligned on its own width; offsets move glyphs, the pen does not.
    p.halign = FA_RIGHT;
    p.valign = FA_MIDDLE;
    d = Layout(f, "ab#j", p);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].x, 180);
    EXPECT_EQ(d[0].y, 84);
    EXPECT_EQ(d[1].x, 190);
    EXPECT_EQ(d[2].x, 188);
    EXPECT_EQ(d[2].y, 100);
    EXPECT_EQ(d[2].width, 10);
    p.valign = FA_BOTTOM;
    EXPECT_EQ(Layout(f, "ab#j", p)[0].y, 68);

    // A given line distance, and a character outside the range leaving a gap.
    p = RTextPlacement{};
    p.sep = 30;
    d = Layout(f,
               "a\xC8"
               "b#c",
               p);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[1].code, 'b');
    EXPECT_EQ(d[1].x, 17);
    EXPECT_EQ(d[1].pen, 17);
    EXPECT_EQ(d[1].width, 27);
    EXPECT_EQ(d[2].y, 30);
}

TEST(FontLayout, TransformedBlocksTurnAboutTheAnchor)
{
    CFont f = FixedFont();
    RTextPlacement p;
    p.x = 100;
    p.y = 100;
    p.sep = 20;
    p.xscale = 2;
    p.yscale = 3;
    p.angle = 90;  // the pen runs up the screen, lines step to the right
    auto d = Layout(f, "ab#c", p);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_NEAR(d[0].x, 100, 1e-9);
    EXPECT_NEAR(d[0].y, 100, 1e-9);
    EXPECT_NEAR(d[1].x, 100, 1e-9);
    EXPECT_NEAR(d[1].y, 80, 1e-9);
    EXPECT_NEAR(d[2].x, 160, 1e-9);
    EXPECT_NEAR(d[2].y, 100, 1e-9);

    // Centred at 180 degrees and scale 1: the 101-pixel line's shift of 50 is
    // turned too, so the line starts 50 to the right and runs left.
    p = RTextPlacement{};
    p.halign = FA_CENTER;
    p.angle = 180;
    d = Layout(f, "Wa", p);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_NEAR(d[0].x, 55, 1e-9);  // (101 + 10) div 2
    EXPECT_NEAR(d[1].x, 55 - 101, 1e-9);
    EXPECT_NEAR(d[1].y, 0, 1e-9);

    // Alignment shifts land on whole pixels after turning.
    p = RTextPlacement{};
    p.halign = FA_RIGHT;
    p.angle = 30;
    d = Layout(f, "a", p);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].x, std::nearbyint(-10 * std::cos(M_PI / 6)));
    EXPECT_EQ(d[0].y, std::nearbyint(10 * std::sin(M_PI / 6)));
}
