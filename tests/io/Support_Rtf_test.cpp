/*
 * Tests the RTF reader on a styled sample, on bare text, and on malformed, deeply nested and very
 * large input. ReadRtf builds paragraphs made of styled runs. RtfPlainText joins their text in
 * UTF-8 with one newline between paragraphs, and most checks compare that text.
 */
#include "io/Support_Rtf.h"

#include <gtest/gtest.h>

namespace {

const char kSample[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fswiss Times New "
    "Roman;}}\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\n"
    "{\\*\\generator Some Editor 1.0;}\\viewkind4\\uc1\\pard\\qc\\f0\\fs32 Title\\par\n"
    "\\pard\\f1\\fs20 plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\cf1 red\\cf0\\tab "
    "tabbed\\par\n"
    "caf\\'e9 \\u8364? \\{braces\\} back\\\\slash\\par\n"
    "}";

}  // namespace

TEST(Rtf, ReadsStylesAlignmentAndCharacters)
{
    const RRtfDocument doc = ReadRtf(kSample);
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    // é and € appear as UTF-8, and the escaped braces and backslash come out literally.
    EXPECT_EQ(RtfPlainText(doc),
              "Title\nplain bold italic under red\ttabbed\ncaf\xC3\xA9 \xE2\x82\xAC {braces} back\\slash");

    const RRtfParagraph& title = doc.paragraphs[0];
    EXPECT_EQ(title.align, ERtfAlign::Centre);
    ASSERT_EQ(title.runs.size(), 1u);
    EXPECT_EQ(title.runs[0].font, "Arial");
    EXPECT_EQ(title.runs[0].size, 32);

    const RRtfParagraph& body = doc.paragraphs[1];
    EXPECT_EQ(body.align, ERtfAlign::Left);
    auto find = [&](const std::string& text) -> const RRtfRun* {
        for (const RRtfRun& r : body.runs)
            if (r.text == text) return &r;
        return nullptr;
    };
    const RRtfRun* bold = find("bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->bold);
    EXPECT_FALSE(bold->italic);
    EXPECT_EQ(bold->font, "Times New Roman");
    EXPECT_EQ(bold->size, 20);
    ASSERT_NE(find("italic"), nullptr);
    EXPECT_TRUE(find("italic")->italic);
    ASSERT_NE(find("under"), nullptr);
    EXPECT_TRUE(find("under")->underline);
    ASSERT_NE(find("red"), nullptr);
    // \cf1 selects the first colour table entry (red 255), which is stored with red in the low
    // byte.
    EXPECT_EQ(find("red")->colour, 0x0000FF);
    EXPECT_EQ(body.runs.back().colour, -1);  // \cf0: the default colour again
}

TEST(Rtf, PlainTextIsOneParagraphPerLine)
{
    // Both \r\n and \n end a paragraph, and the lone byte 0xE9 is converted to UTF-8.
    const RRtfDocument doc = ReadRtf("first\r\nsecond\n\xE9");
    EXPECT_EQ(RtfPlainText(doc), "first\nsecond\n\xC3\xA9");
    EXPECT_FALSE(LooksLikeRtf("first"));
}

// Bad input never fails and never runs away: what can be read is kept.
TEST(Rtf, MalformedDeepAndHugeTextsAreReadSafely)
{
    struct RCase {
        std::string text;
        std::string plain;
    };
    const RCase cases[] = {
        {"{\\rtf1 unclosed \\b group", "unclosed group"},
        {"{\\rtf1 extra}}} closes}", "extra closes"},
        {"{\\rtf1 bad hex \\'zz and end \\'", "bad hex zz and end "},
        {"{\\rtf1 trailing backslash \\", "trailing backslash "},
        {"{\\rtf1 {\\*\\unknown {nested} skipped}kept}", "kept"},
        {"{\\rtf1 {\\pict\\pngblip 89504e47}after}", "after"},
        {"{\\rtf1 \\u-4064?x}", "\xEF\x80\xA0x"},
        {"{\\rtf1 \\fs-5 \\f999 numbers\\cf77  ok}", "numbers ok"},
        {std::string("{\\rtf1 kept}") + '\0' + "{\\rtf1 after the end}", "kept"},
        {std::string("plain") + '\0' + "more", "plain"},
    };
    for (const RCase& c : cases) EXPECT_EQ(RtfPlainText(ReadRtf(c.text)), c.plain) << c.text;

    std::string deep = "{\\rtf1 ";
    // The text must still be found inside 100000 nested groups.
    for (int i = 0; i < 100000; ++i) deep += '{';
    deep += "deep";
    for (int i = 0; i < 100000; ++i) deep += '}';
    EXPECT_EQ(RtfPlainText(ReadRtf(deep)), "deep");

    std::string huge = "{\\rtf1 ";
    while (huge.size() < 10u * 1024 * 1024) huge += "\\b word\\b0 \\par ";
    huge += "}";
    const RRtfDocument doc = ReadRtf(huge);
    EXPECT_GT(doc.paragraphs.size(), 500000u);
    EXPECT_EQ(doc.paragraphs.front().runs.front().text, "word");
}
