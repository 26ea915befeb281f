/*
 * Exercises the platform font layer against faces installed on the machine. ResolveFontFamily maps
 * requested names to installed families. TPlatformFont, once Open succeeds with a name, a point
 * size and two flags (the first selects the bold face), reports line metrics, per-character widths
 * and advances, and draws single characters into a 32-bit pixel buffer. Each font test asserts on
 * Open before anything else, because every other call reads the opened face.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Platform_Font.h"

// These need the faces of the runner's packages (fonts-liberation, fonts-dejavu-core).

TEST(PlatformFont, WindowsNamesResolveToCompatibleFaces)
{
    const struct {
        const char* name;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"  arial ", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Verdana", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Comic Sans MS", "DejaVu Sans"},
        {"Liberation Serif", "Liberation Serif"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono"},
        // Names no face answers to take the default face.
        {"No Such Typeface 1234", "Liberation Sans"},
        {"", "Liberation Sans"},
    };
    // Streaming the requested name labels a failure, so a trimmed or differently cased spelling
    // such as "  arial " shows which one went wrong.
    for (const auto& c : cases) EXPECT_EQ(ResolveFontFamily(c.name), c.family) << c.name;
}

TEST(PlatformFont, LineMetricsFollowTheWindowsAscentAndDescent)
{
    // Liberation Sans keeps Arial's metrics: 12 points are a 16-pixel em with
    // an ascent of 14.5 and a line of 17.9 pixels.
    TPlatformFont font;
    ASSERT_TRUE(font.Open("Arial", 12, false, false));
    // Both values round up: an ascent of 14.5 gives 15, and a line of 17.9 gives 18.
    EXPECT_EQ(font.Ascent(), 15);
    EXPECT_EQ(font.LineHeight(), 18);

    TPlatformFont large;
    ASSERT_TRUE(large.Open("Arial", 24, false, false));
    // Doubling the size need not exactly double the rounded height, so the check is loose: with
    // the 12-point line at 18, the 24-point line must exceed 33.
    EXPECT_GT(large.LineHeight(), 2 * font.LineHeight() - 3);
}

TEST(PlatformFont, CharacterWidthsAddUpToTheAdvance)
{
    TPlatformFont font;
    ASSERT_TRUE(font.Open("Arial", 12, false, false));
    // The list mixes wide, narrow, overhanging and blank characters with one code above 0x7F.
    for (int code : {int('W'), int('i'), int('j'), int('f'), int(' '), int('.'), 0xC9}) {
        RCharWidths w;
        ASSERT_TRUE(font.CharWidths(uint8_t(code), w)) << code;
        // The three parts split the advance. The drawing test keeps every inked pixel between x+a
        // and x+a+b, so a is the gap from the pen to the ink, b the ink width and c the rest.
        EXPECT_EQ(w.a + w.b + w.c, font.CharAdvance(uint8_t(code))) << code;
        EXPECT_GT(font.CharAdvance(uint8_t(code)), 0) << code;
        if (code == ' ')
            EXPECT_EQ(w.b, 0);
        else
            EXPECT_GT(w.b, 0) << code;
    }
    // A monospaced face moves the pen the same for every character.
    TPlatformFont mono;
    ASSERT_TRUE(mono.Open("Courier New", 10, false, false));
    EXPECT_EQ(mono.CharAdvance('i'), mono.CharAdvance('W'));
    EXPECT_EQ(mono.CharAdvance('i'), mono.CharAdvance(' '));
}

TEST(PlatformFont, BoldUsesTheBoldFaceAndWidensTheInk)
{
    TPlatformFont regular, bold;
    ASSERT_TRUE(regular.Open("Arial", 20, false, false));
    ASSERT_TRUE(bold.Open("Arial", 20, true, false));
    // Bold opens a different face file rather than reusing the regular one.
    EXPECT_NE(bold.File(), regular.File());
    RCharWidths r, b;
    ASSERT_TRUE(regular.CharWidths('H', r));
    ASSERT_TRUE(bold.CharWidths('H', b));
    EXPECT_GT(b.b, r.b);
}

TEST(PlatformFont, DrawingBlendsTowardsTheInkInsideTheGlyphOnly)
{
    TPlatformFont font;
    ASSERT_TRUE(font.Open("Arial", 12, false, false));
    RCharWidths w;
    ASSERT_TRUE(font.CharWidths('W', w));
    const int32_t width = 40, height = 30, x = 10, y = 5;

    // White on black and black on white are exact complements: the two-pass
    // measurement of the sheet builder depends on it.
    std::vector<uint32_t> on_black(width * height, 0x80000000u), on_white(width * height, 0x80FFFFFFu);
    font.DrawChar(on_black.data(), width, height, x, y, 'W', 0xFFFFFF);
    font.DrawChar(on_white.data(), width, height, x, y, 'W', 0x000000);
    int inked = 0;
    for (int32_t py = 0; py < height; ++py)
        for (int32_t px = 0; px < width; ++px) {
            const uint32_t p = on_black[size_t(py * width + px)];
            const uint32_t q = on_white[size_t(py * width + px)];
            ASSERT_EQ(p >> 24, 0x80u);
            ASSERT_EQ(q >> 24, 0x80u);
            const uint32_t cov = p & 0xFF;
            EXPECT_EQ(p & 0xFFFFFF, cov * 0x010101u);
            // The low byte on black is the coverage from 0 to 255; on white the same coverage must
            // take exactly that much away.
            EXPECT_EQ(q & 0xFF, 255 - cov);
            if (cov == 0) continue;
            ++inked;
            // The cell starts at y, not at the baseline, so inked rows lie between y and y plus
            // the line height.
            EXPECT_GE(px, x + w.a);
            EXPECT_LT(px, x + w.a + w.b);
            EXPECT_GE(py, y);
            EXPECT_LT(py, y + font.LineHeight());
        }
    EXPECT_GT(inked, 20);

    // Pixels outside the bitmap are skipped, not written.
    std::vector<uint32_t> tiny(4, 0);
    font.DrawChar(tiny.data(), 2, 2, -3, -6, 'W', 0xFFFFFF);
    font.DrawChar(tiny.data(), 2, 2, 30, 30, 'W', 0xFFFFFF);
    EXPECT_EQ(tiny, std::vector<uint32_t>(4, 0));
}

TEST(PlatformFont, AnsiCodesMapToTheirCharacters)
{
    EXPECT_EQ(UnicodeFromAnsi('A'), uint32_t('A'));
    // Codes below 0x80 and 0xE9 come back unchanged, while 0x80 and 0x99 map above 0xFF.
    EXPECT_EQ(UnicodeFromAnsi(0x80), 0x20ACu);
    EXPECT_EQ(UnicodeFromAnsi(0x99), 0x2122u);
    EXPECT_EQ(UnicodeFromAnsi(0xE9), 0xE9u);
}
