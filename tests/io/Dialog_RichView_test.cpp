/*
 * Checks the rich text view by rendering RTF through ReadRtf, Layout and Paint into pixel buffers
 * and looking at where the non-background pixels land. One test also compares against a golden
 * image. Layout must run with the target width before Paint, which takes a scroll offset in pixels
 * and a background colour. InkOf finds the bounding box and the count of pixels that differ from
 * white within a band of rows. The tests compare these edges with expected ranges for alignment,
 * wrapping and scrolling, and they also cover code-page conversion and a 10 MB document.
 */
#include "io/Dialog_RichView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "io/golden_image.h"

// These need the faces of the runner's packages (fonts-liberation, fonts-dejavu-core).

namespace {

// This is the background Paint is given as 0xFFFFFF, with full alpha in the top byte, as the check
// for a blank screen expects.
constexpr uint32_t kWhite = 0xFFFFFFFF;

struct RInk {
    // The edges start inverted, left and top very large and right and bottom at -1, so the first
    // ink pixel sets all four. An image with no ink keeps these values and a pixel count of 0.
    int32_t left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    int32_t pixels = 0;
};

// Where pixels differ from the background, within rows [y0, y1).
RInk InkOf(const RPixelImage& image, int32_t y0, int32_t y1, uint32_t background = kWhite)
{
    RInk ink;
    // The row range is clamped to the image, so callers may pass a band that runs past its edges.
    for (int32_t y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.pixels[size_t(y * image.width + x)] != background) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.pixels;
            }
    return ink;
}

RPixelImage Render(const std::string& text, int32_t w, int32_t h, int32_t scroll = 0)
{
    CRichView view;
    view.SetDocument(ReadRtf(text));
    view.Layout(w);
    // The buffer starts as all zeros, and the tests rely on Paint writing every pixel, with the
    // background where there is no text.
    RPixelImage image{w, h, std::vector<uint32_t>(size_t(w * h))};
    view.Paint(image.pixels.data(), w, h, scroll, 0xFFFFFF);
    return image;
}

const char kStyled[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2 Courier New;}}"
    "{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green120\\blue0;\\red0\\green0\\blue200;}"
    "\\pard\\qc\\f0\\fs36\\b Space Rocks\\b0\\par"
    "\\pard\\ql\\fs20 Plain, \\b bold\\b0 , \\i italic\\i0 , \\ul underlined\\ulnone , "
    "\\cf1 red\\cf0 , \\cf2 green\\cf0  and \\cf3 blue\\cf0  words that wrap onto more lines.\\par"
    "\\pard\\qr\\f1\\fs24 Right in Times\\par"
    "\\pard\\qj\\f2\\fs18 Justified monospaced text spreads its blanks so each line but the last ends "
    "at the edge.\\par"
    "\\pard\\f0 Tab\\tab stop, line\\line break, caf\\'e9 \\u8364? euro}";

}  // namespace

TEST(RichView, PaintsFontsStylesColoursAlignmentAndWrapping)
{
    const RPixelImage image = Render(kStyled, 300, 260);
    ExpectMatchesGolden(image, "richview_styles.png");

    // Each colour of the colour table reaches the picture.
    auto has = [&](auto wanted) {
        // Red, green and blue are read from the low three bytes. The loose thresholds let a pixel
        // count as long as one channel clearly dominates.
        for (uint32_t p : image.pixels)
            if (wanted(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF)) return true;
        return false;
    };
    EXPECT_TRUE(has([](int r, int g, int b) { return r > 150 && g < 60 && b < 60; }));
    EXPECT_TRUE(has([](int r, int g, int b) { return g > 90 && r < 40 && b < 40; }));
    EXPECT_TRUE(has([](int r, int g, int b) { return b > 150 && r < 40 && g < 40; }));
}

TEST(RichView, AlignmentPlacesEachLine)
{
    struct RCase {
        const char* word;
        int32_t left_min, right_max;  // the ink's edges must lie inside [left_min, right_max]
        int32_t middle;               // where the ink's middle is, or -1 for anywhere
    };
    const RCase cases[] = {
        {"\\ql Word", 0, 100, -1},
        {"\\qr Word", 200, 299, -1},
        {"\\qc Word", 100, 200, 150},
    };
    for (const RCase& c : cases) {
        // Each word is painted alone into a 300×40 strip. Left means the ink lies within 0..100
        // and right means within 200..299. Centred means the ink's middle lies within 3 pixels of
        // 150.
        const RPixelImage image = Render(std::string("{\\rtf1\\pard") + c.word + "}", 300, 40);
        const RInk ink = InkOf(image, 0, 40);
        ASSERT_GT(ink.pixels, 0) << c.word;
        EXPECT_GE(ink.left, c.left_min) << c.word;
        EXPECT_LE(ink.right, c.right_max) << c.word;
        if (c.middle >= 0) {
            EXPECT_NEAR((ink.left + ink.right) / 2, c.middle, 3);
        }
    }
}

TEST(RichView, WrapsAtTheWidthAndBreaksWordsLongerThanALine)
{
    CRichView view;
    // Plain text with no RTF header is read as well.
    view.SetDocument(ReadRtf("one two three four five six seven eight nine ten"));
    view.Layout(1000);
    EXPECT_EQ(view.LineCount(), 1u);
    // Ten words fit one 1000-pixel line but need more than three lines at 80 pixels.
    view.Layout(80);
    EXPECT_GT(view.LineCount(), 3u);

    const std::string long_word(200, 'W');
    // A 200-character word cannot fit in 100 pixels, so it must be broken. Its ink must stay 2
    // pixels clear of the right edge and reach below y = 200.
    const RPixelImage image = Render(long_word, 100, 400);
    const RInk ink = InkOf(image, 0, 400);
    EXPECT_LT(ink.right, 100 - 2);  // nothing runs off the right edge
    EXPECT_GT(ink.bottom, 200);     // it went on over many lines
}

TEST(RichView, ScrollingShowsTheLaterLines)
{
    std::string text;
    // Fifty lines with '\n' ends, plus a final brace group, make the content taller than 600
    // pixels at a width of 200.
    for (int i = 0; i < 50; ++i) text += "line\n";
    text += "{last}";
    CRichView view;
    view.SetDocument(ReadRtf(text));
    view.Layout(200);
    ASSERT_GT(view.ContentHeight(), 600);
    std::vector<uint32_t> top(200 * 100), bottom(200 * 100);
    view.Paint(top.data(), 200, 100, 0, 0xFFFFFF);
    // A scroll of ContentHeight - 100 shows the last 100 pixels of content, which must differ from
    // the first screen.
    view.Paint(bottom.data(), 200, 100, view.ContentHeight() - 100, 0xFFFFFF);
    EXPECT_NE(top, bottom);
    // Scrolled past the end, only the background shows.
    view.Paint(bottom.data(), 200, 100, view.ContentHeight() + 10, 0xFFFFFF);
    for (uint32_t p : bottom) ASSERT_EQ(p, kWhite);
}

TEST(RichView, CodePageConversionKeepsWhatThePageHas)
{
    // UTF-8 becomes one byte per character of the game's code page, for each character the page
    // has.
    EXPECT_EQ(AnsiFromUtf8("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    EXPECT_EQ(AnsiFromUtf8("\xE4\xB8\xAD"), "?");  // not in the page
    EXPECT_EQ(AnsiFromUtf8("a\xC3"), "a?");        // cut short
    EXPECT_EQ(AnsiFromUtf8("\xFF\xFE"), "??");     // not UTF-8 at all
}

// A 10 MB information text lays out and paints its last screen.
TEST(RichView, HugeRecordLaysOut)
{
    std::string huge = "{\\rtf1 ";
    while (huge.size() < 10u * 1024 * 1024) huge += "\\b word\\b0  and more \\par ";
    huge += "the end}";
    CRichView view;
    view.SetDocument(ReadRtf(huge));
    view.Layout(400);
    ASSERT_GT(view.LineCount(), 300000u);
    std::vector<uint32_t> pixels(400 * 60);
    // The last 60 pixels of the document are painted, and at least one pixel must differ from
    // white, which shows that the end of the huge layout is reached and drawn.
    view.Paint(pixels.data(), 400, 60, view.ContentHeight() - 60, 0xFFFFFF);
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), kWhite), ptrdiff_t(pixels.size()));
}
