// Text drawn on a head-less device and read back, and the font and text
// functions as scripts call them.

#include <algorithm>
#include <memory>

#include "graphics/test_draw_fixture.h"
#include "resources/Font_List.h"
#include "resources/Function_Font.h"
#include "resources/Function_Text.h"
#include "resources/Resource_Main.h"
#include "resources/Sprite_Class.h"

using namespace draw_test;

namespace {

// Script colours as reals in the 0x00BBGGRR order: 255 is red and 16711680 is blue.
constexpr double kWhite = 16777215, kRed = 255, kBlue = 16711680;

struct RInk {
    // The box starts inverted, with right at -1, so it counts as empty until Ink widens it with a
    // first pixel.
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

class FontTextTest : public DrawTest {
  protected:
    static void SetUpTestSuite()
    {
        DrawTest::SetUpTestSuite();
        // Both sets are registered together, so finding one of them means both are there.
        if (FindBuiltin("font_add") < 0) {
            RegisterFontFunctions();
            RegisterTextFunctions();
        }
    }

    void SetUp() override
    {
        DrawTest::SetUp();
        g_Fonts.Clear();
        g_Sprites.Clear();
        // The text state is reset to its defaults, so the font and alignment of one test do not
        // reach the next.
        g_TextState = {};
        Call("draw_set_color", {kWhite});
    }

    // Calls a built-in with text or real arguments.
    static RValue CallV(const char* name, std::initializer_list<RValue> args)
    {
        // With a missing name the test fails, the handler is not called and the default RValue
        // comes back. Arguments beyond MAX_ARGUMENTS have no slot.
        const int32_t id = FindBuiltin(name);
        EXPECT_GE(id, 0) << name;
        RValue slots[MAX_ARGUMENTS];
        int argc = 0;
        for (const RValue& a : args) slots[argc++] = a;
        RValue result;
        if (id >= 0) BuiltinEntry(id).handler(nullptr, nullptr, argc, result, slots);
        return result;
    }
    static RValue S(const char* text) { return RValue(RString(text)); }

    // The box of every pixel whose red, green or blue exceeds `threshold`.
    static RInk Ink(int32_t threshold = 0)
    {
        RPixelImage img;
        EXPECT_TRUE(dev().Capture(0, 0, kAreaW, kAreaH, img));
        RInk ink;
        for (int32_t y = 0; y < img.height; ++y)
            for (int32_t x = 0; x < img.width; ++x) {
                // Only the three colour bytes are tested and alpha is ignored. A threshold above 0
                // leaves out the faint edge pixels.
                const uint32_t p = img.pixels[size_t(y * img.width + x)];
                if (int32_t(p & 0xFF) > threshold || int32_t(p >> 8 & 0xFF) > threshold ||
                    int32_t(p >> 16 & 0xFF) > threshold) {
                    ink.left = std::min(ink.left, x);
                    ink.top = std::min(ink.top, y);
                    ink.right = std::max(ink.right, x);
                    ink.bottom = std::max(ink.bottom, y);
                }
            }
        return ink;
    }

    static int32_t AddSpriteOfColours(std::initializer_list<uint32_t> colours)
    {
        std::vector<TBitmap32> frames;
        for (uint32_t c : colours) {
            // Each colour becomes one 3 × 4 frame, so a sprite font made from the sprite has
            // glyphs 3 wide and 4 high.
            TBitmap32 frame(3, 4);
            frame.Fill(c);
            frames.push_back(std::move(frame));
        }
        auto sprite = std::make_unique<CSprite>();
        sprite->SetFrames(std::move(frames));
        return g_Sprites.Add(std::move(sprite));
    }
};

}  // namespace

TEST_F(FontTextTest, GlyphsLandOnTheScreenAsTheSheetHoldsThem)
{
    CallV("draw_text", {10.0, 8.0, S("W")});
    const CFont& f = DefaultFont();
    const RGlyph& g = f.glyphs['W'];
    int32_t compared = 0;
    // A border of 2 pixels around the glyph must stay black. Inside, white text on black must show
    // the sheet's coverage as grey, cov × 0x010101, within 1.
    for (int32_t j = -2; j < g.height + 2; ++j)
        for (int32_t i = -2; i < g.width + 2; ++i) {
            const bool inside = i >= 0 && j >= 0 && i < g.width && j < g.height;
            const uint32_t cov = inside ? f.coverage[size_t((g.y + j) * f.sheet_width + g.x + i)] : 0;
            // The glyph's offset shifts it from the pen position across the line, but not down it.
            const int32_t sx = 10 + g.offset + i, sy = 8 + j;
            ExpectNear(Pixel(sx, sy), 0xFF000000u | cov * 0x010101u, 1, "W pixel");
            ++compared;
        }
    EXPECT_GT(compared, 100);
    EXPECT_FALSE(Ink().Empty());
}

TEST_F(FontTextTest, AlignmentMovesTheBlockByItsWidthAndHeight)
{
    CallV("draw_text", {20.0, 20.0, S("Hi")});
    const RInk left = Ink();
    ASSERT_FALSE(left.Empty());
    const int32_t w = int32_t(CallV("string_width", {S("Hi")}).real);
    const int32_t h = int32_t(CallV("string_height", {S("Hi")}).real);

    const struct {
        double halign, valign;
        int32_t dx, dy;
    } cases[] = {{1, 0, -(w / 2), 0}, {2, 0, -w, 0}, {0, 1, 0, -(h / 2)}, {2, 2, -w, -h}, {7, -1, 0, 0}};
    for (const auto& c : cases) {
        DrawClear(0xFF000000);
        Call("draw_set_halign", {c.halign});
        Call("draw_set_valign", {c.valign});
        CallV("draw_text", {20.0, 20.0, S("Hi")});
        const RInk ink = Ink();
        EXPECT_EQ(ink.left, left.left + c.dx) << c.halign << "," << c.valign;
        EXPECT_EQ(ink.top, left.top + c.dy) << c.halign << "," << c.valign;
        // The width of the ink is the same for every alignment; only its place changes.
        EXPECT_EQ(ink.right - ink.left, left.right - left.left);
    }
}

TEST_F(FontTextTest, ColoursTintAndGradientsRunAcrossTheLine)
{
    Call("draw_set_color", {kRed});
    CallV("draw_text", {4.0, 4.0, S("M")});
    const RInk red = Ink();
    ASSERT_FALSE(red.Empty());
    for (int32_t y = red.top; y <= red.bottom; ++y)
        for (int32_t x = red.left; x <= red.right; ++x) EXPECT_EQ(Pixel(x, y) & 0x00FFFF, 0u);

    // Red at the top, blue at the bottom, on a line of one glyph.
    DrawClear(0xFF000000);
    CallV("draw_text_color", {4.0, 4.0, S("M"), kRed, kRed, kBlue, kBlue, 1.0});
    // A threshold of 100 keeps faint edges, where the colour is weak, out of the box.
    const RInk ink = Ink(100);
    ASSERT_FALSE(ink.Empty());
    uint32_t top = 0, bottom = 0;
    for (int32_t x = ink.left; x <= ink.right; ++x) {
        top = std::max(top, Pixel(x, ink.top));
        bottom = std::max(bottom, Pixel(x, ink.bottom));
    }
    // The brightest pixel of the top row has more red than blue, and the bottom row the reverse.
    EXPECT_GT(top >> 16 & 0xFF, top & 0xFF);
    EXPECT_GT(bottom & 0xFF, bottom >> 16 & 0xFF);
}

TEST_F(FontTextTest, TransformedTextTurnsAboutItsAnchor)
{
    CallV("draw_text", {10.0, 10.0, S("IIII")});
    const RInk plain = Ink();
    DrawClear(0xFF000000);
    // A quarter turn: the line runs up the screen from (10, 40).
    CallV("draw_text_transformed", {10.0, 40.0, S("IIII"), 1.0, 1.0, 90.0});
    const RInk turned = Ink();
    ASSERT_FALSE(turned.Empty());
    // A quarter turn makes the height of the turned text equal the width of the plain text, within
    // 1.
    EXPECT_NEAR(turned.bottom - turned.top, plain.right - plain.left, 1);
    EXPECT_LE(turned.bottom, 40);
    EXPECT_GE(turned.left, 10);

    // Twice as wide and three times as high (drawn at the top to fit the area).
    DrawClear(0xFF000000);
    CallV("draw_text_ext_transformed", {10.0, 0.0, S("IIII"), -1.0, -1.0, 2.0, 3.0, 0.0});
    const RInk scaled = Ink();
    // Adding 1 turns an inclusive extent into a size; the tolerance grows with the scale.
    EXPECT_NEAR(scaled.right - scaled.left + 1, 2 * (plain.right - plain.left + 1), 2);
    EXPECT_NEAR(scaled.bottom - scaled.top + 1, 3 * (plain.bottom - plain.top + 1), 3);
}

TEST_F(FontTextTest, SpriteFontsDrawTheirSubimages)
{
    const int32_t spr = AddSpriteOfColours({0xFFFF0000u, 0xFF00FF00u});
    // The first font gets index 0 and maps 'A' to subimage 0 and 'B' to subimage 1.
    const double font = CallV("font_add_sprite", {double(spr), double('A'), 0.0, 1.0}).real;
    ASSERT_EQ(font, 0);
    Call("draw_set_font", {font});
    // Each glyph advances 3 + 1: 'A' at 10 to 12, a gap at 13, 'B' at 14 to 16. So "AB" is 8 wide,
    // and "A#B", two lines of 4, is 8 high.
    EXPECT_EQ(CallV("string_width", {S("AB")}).real, 8);
    EXPECT_EQ(CallV("string_height", {S("A#B")}).real, 8);
    CallV("draw_text", {10.0, 5.0, S("AB")});
    const struct {
        int32_t x, y;
        uint32_t colour;
    } pixels[] = {{10, 5, 0xFFFF0000u}, {12, 8, 0xFFFF0000u}, {13, 5, 0xFF000000u}, {14, 5, 0xFF00FF00u},
                  {16, 8, 0xFF00FF00u}, {17, 5, 0xFF000000u}, {10, 9, 0xFF000000u}};
    for (const auto& p : pixels) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

    // Once the sprite is gone the font draws nothing.
    DrawClear(0xFF000000);
    // Deleting the sprite leaves the font in place, and drawing with it puts no pixel on the
    // screen.
    g_Sprites.Delete(spr);
    CallV("draw_text", {10.0, 5.0, S("AB")});
    EXPECT_TRUE(Ink().Empty());
}

TEST_F(FontTextTest, FontFunctionsAddInspectReplaceAndDelete)
{
    // Arguments are the name, size, bold, italic, first and last. The getters below show that a
    // last of 300 is kept as 255.
    const double f = CallV("font_add", {S("Courier New"), 10.0, 1.0, 0.0, 40.0, 300.0}).real;
    ASSERT_EQ(f, 0);
    EXPECT_EQ(CallV("font_exists", {f}).real, 1);
    EXPECT_EQ(CallV("font_name", {f}).str.view(), "__newfont0");
    EXPECT_EQ(CallV("font_get_name", {f}).str.view(), "__newfont0");
    EXPECT_EQ(CallV("font_get_fontname", {f}).str.view(), "Courier New");
    const struct {
        const char* name;
        double value;
    } getters[] = {{"font_get_size", 10},
                   {"font_get_bold", 1},
                   {"font_get_italic", 0},
                   {"font_get_first", 40},
                   {"font_get_last", 255}};
    for (const auto& g : getters) {
        EXPECT_EQ(CallV(g.name, {f}).real, g.value) << g.name;
        // A font that does not exist gives -1 from every number getter.
        EXPECT_EQ(CallV(g.name, {7.0}).real, -1) << g.name;
    }
    EXPECT_EQ(CallV("font_get_fontname", {7.0}).str.view(), "");
    EXPECT_EQ(CallV("font_name", {7.0}).str.view(), "<undefined>");
    EXPECT_EQ(CallV("font_exists", {-1.0}).real, 0);

    // A selected font measures text; every character of Courier is as wide.
    Call("draw_set_font", {f});
    EXPECT_EQ(CallV("string_width", {S("iiiii")}).real, CallV("string_width", {S("WWWWW")}).real);
    EXPECT_EQ(CallV("font_replace", {f, S("Arial"), 12.0, 0.0, 0.0, 32.0, 127.0}).real, 1);
    EXPECT_EQ(CallV("font_get_fontname", {f}).str.view(), "Arial");
    // Arial here measures "Hello World" as 84, the same width the unknown typeface gives further
    // down.
    EXPECT_EQ(CallV("string_width", {S("Hello World")}).real, 84);
    EXPECT_EQ(CallV("font_name", {f}).str.view(), "__newfont0");

    EXPECT_EQ(CallV("font_delete", {f}).real, 1);
    EXPECT_EQ(CallV("font_exists", {f}).real, 0);
    EXPECT_TRUE(Errors().empty());
    // The deleted slot is not reused, and text falls back to the default font.
    EXPECT_EQ(CallV("font_add", {S("Arial"), 30.0, 0.0, 0.0, 32.0, 127.0}).real, 1);
    // The deleted font was the selected one, so text is measured with the default font.
    EXPECT_EQ(CallV("string_height", {S("x")}).real, DefaultFont().Height());
}

TEST_F(FontTextTest, MissingFontsAndSpritesReportTheirMessages)
{
    const int32_t spr = AddSpriteOfColours({0xFFFFFFFFu});
    const struct {
        const char* function;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"font_delete", {RValue(3.0)}, "Trying to delete non-existing font."},
        {"font_replace",
         {RValue(3.0), S("Arial"), 12.0, 0.0, 0.0, 32.0, 127.0},
         "Trying to replace non-existing font."},
        {"font_replace_sprite",
         {RValue(3.0), RValue(double(spr)), 65.0, 0.0, 0.0},
         "Trying to replace non-existing font."},
        {"font_add_sprite", {RValue(9.0), 65.0, 0.0, 0.0}, "Trying to create font from non-existing sprite."},
    };
    for (const auto& c : cases) {
        Errors().clear();
        const int32_t id = FindBuiltin(c.function);
        ASSERT_GE(id, 0);
        RValue slots[MAX_ARGUMENTS];
        // The arguments are copied into a fixed array, since the handler takes a pointer to
        // MAX_ARGUMENTS slots.
        for (size_t i = 0; i < c.args.size(); ++i) slots[i] = c.args[i];
        RValue result;
        BuiltinEntry(id).handler(nullptr, nullptr, int(c.args.size()), result, slots);
        EXPECT_EQ(result.real, 0) << c.function;
        ASSERT_EQ(Errors().size(), 1u) << c.function;
        EXPECT_EQ(Errors()[0], c.message);
    }
    // No case may add a font, even when it fails part way.
    EXPECT_EQ(g_Fonts.Count(), 0);

    Errors().clear();
    const double f = CallV("font_add", {S("Arial"), 12.0, 0.0, 0.0, 32.0, 127.0}).real;
    EXPECT_EQ(CallV("font_replace_sprite", {f, 9.0, 65.0, 0.0, 0.0}).real, 0);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Trying to replace font from non-existing sprite.");
    EXPECT_EQ(CallV("font_replace_sprite", {f, double(spr), 65.0, 0.0, 0.0}).real, 1);
    // Replacing a font with a sprite leaves it without a typeface name.
    EXPECT_EQ(CallV("font_get_fontname", {f}).str.view(), "");
}

TEST_F(FontTextTest, TextArgumentsAndUnknownTypefaces)
{
    // Reals are written as scripts show them.
    EXPECT_EQ(CallV("string_width", {3.0}).real, CallV("string_width", {S("3")}).real);
    EXPECT_EQ(CallV("string_width", {2.5}).real, CallV("string_width", {S("2.50")}).real);
    // An empty string still measures 1 × 1, not 0.
    EXPECT_EQ(CallV("string_width", {S("")}).real, 1);
    EXPECT_EQ(CallV("string_height", {S("")}).real, 1);
    EXPECT_EQ(CallV("string_height_ext", {S(""), 20.0, 80.0}).real, 1);

    // A typeface that does not exist measures as the default face.
    const double f = CallV("font_add", {S("No Such Typeface"), 12.0, 0.0, 0.0, 32.0, 127.0}).real;
    Call("draw_set_font", {f});
    EXPECT_EQ(CallV("string_width", {S("Hello World")}).real, 84);
    // '#' breaks the line, so "a#b" is two lines of 18, which is 36.
    EXPECT_EQ(CallV("string_height", {S("a#b")}).real, 36);
    // The wrapped forms.
    const double one_line = CallV("string_width", {S("Hello World")}).real;
    EXPECT_LT(CallV("string_width_ext", {S("Hello World"), -1.0, 60.0}).real, one_line);
    // A width of 60 wraps "Hello World" onto two lines. The second line starts at the given
    // separation of 25, so the height is 18 + 25; with -1 for both, the text stays on one line of
    // 18.
    EXPECT_EQ(CallV("string_height_ext", {S("Hello World"), 25.0, 60.0}).real, 18 + 25);
    EXPECT_EQ(CallV("string_height_ext", {S("Hello World"), -1.0, -1.0}).real, 18);

    // Selecting a font that does not exist selects the default font.
    Call("draw_set_font", {12.0});
    // A font of -1 stands for the default font.
    EXPECT_EQ(g_TextState.font, -1);
}
