/*
 * Builds a small game of sprites, backgrounds and fonts, turns it into project files (game.toml
 * plus PNG pictures) and checks that both directions give back the same records and the same
 * files. The helpers make frames, sprites and a font without randomness, so each expected picture
 * can be rebuilt and compared byte for byte. ReadFiles and SpriteOf report failures through
 * EXPECT, so a test goes on with whatever was read. The tests also cover readable settings, the
 * fallback to raw .bin records, pictures added by hand, fonts drawn from a typeface, and errors
 * that name the file and its position.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Support_Stream.h"
#include "platform/Platform_Image.h"
#include "project/Project_Font.h"
#include "project/Project_Read.h"
#include "project/Project_Sprite.h"
#include "project/Project_Write.h"
#include "project_fixtures.h"
#include "resources/Sprite_Class.h"

namespace {

// A 9 × 7 frame with an opaque core, a half-transparent ring and a transparent rest
// whose colours are not black (a lossy picture would lose them), moved by `shift`.
TBitmap32 TestFrame(int32_t shift, int32_t width = 9, int32_t height = 7)
{
    TBitmap32 frame(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // d is the distance from the centre (4 + shift, 3), counted in steps across plus steps
            // down; with shift 0, pixel (4,3) gives 0, (0,3) gives 4 and (0,0) gives 7.
            const int32_t d = std::abs(x - 4 - shift) + std::abs(y - 3);
            // The rings follow d: 0–1 is opaque, 2–3 is alpha 100, 4 is alpha 30, and anything
            // further is alpha 0, so (0,3) gets 30 and (0,0) gets 0.
            const uint32_t alpha = d <= 1 ? 255 : d <= 3 ? 100 : d == 4 ? 30 : 0;
            // The colour channels depend on x, y and d, so even pixels of alpha 0 differ; in a 9 ×
            // 7 frame red reaches at most 160 and green at most 180.
            frame.SetPixel(x, y, alpha << 24 | uint32_t(x * 20) << 16 | uint32_t(y * 30) << 8 | uint32_t(d));
        }
    return frame;
}

RSpriteText TestSprite(int32_t frames, int32_t shape, int32_t mode, int32_t tolerance, bool separate,
                       RPixelBox box = {})
{
    RSpriteText s;
    // Shifts run from -frames/2 upward: three frames give -1, 0 and 1, two give -1 and 0, and one
    // gives 0, which is why 0.png and 2.png are compared with TestFrame(-1) and TestFrame(1).
    for (int32_t i = 0; i < frames; ++i) s.frames.push_back(TestFrame(i - frames / 2));
    s.xorigin = 4;
    s.yorigin = -2;
    s.shape = shape;
    s.bbox_mode = mode;
    s.tolerance = tolerance;
    s.separate_masks = separate;
    // The box is only written out for BBOX_MANUAL; the other cases pass the default box.
    s.bbox_left = box.left;
    s.bbox_top = box.top;
    s.bbox_right = box.right;
    s.bbox_bottom = box.bottom;
    return s;
}

struct RSpriteCase {
    const char* name;
    RSpriteText sprite;
};

// Every shape and box mode, with one frame and several, one mask and one per frame.
std::vector<RSpriteCase> SpriteCases()
{
    // Order matters: spr_rect is the fifth entry and becomes sprite slot 4, which
    // MasksThatNoSettingsRebuildKeepTheRecord edits; spr_empty has no frames, and
    // spr_diamond_clamped has a box that reaches past the frame.
    std::vector<RSpriteCase> cases = {
        {"spr_precise", TestSprite(3, MASK_PRECISE, BBOX_AUTOMATIC, 0, false)},
        {"spr_precise_sep", TestSprite(3, MASK_PRECISE, BBOX_AUTOMATIC, 100, true)},
        {"spr_precise_full", TestSprite(1, MASK_PRECISE, BBOX_FULL, 30, false)},
        {"spr_precise_manual", TestSprite(2, MASK_PRECISE, BBOX_MANUAL, 30, true, {1, 1, 6, 5})},
        {"spr_rect", TestSprite(1, MASK_RECTANGLE, BBOX_FULL, 0, false)},
        {"spr_rect_auto", TestSprite(3, MASK_RECTANGLE, BBOX_AUTOMATIC, 99, true)},
        {"spr_ellipse", TestSprite(2, MASK_ELLIPSE, BBOX_AUTOMATIC, 0, false)},
        {"spr_ellipse_thin", TestSprite(1, MASK_ELLIPSE, BBOX_MANUAL, 0, false, {2, 1, 2, 5})},
        {"spr_diamond_sep", TestSprite(3, MASK_DIAMOND, BBOX_FULL, 0, true)},
        {"spr_diamond_clamped", TestSprite(2, MASK_DIAMOND, BBOX_MANUAL, 0, false, {-3, -3, 20, 20})},
        {"spr_empty", TestSprite(0, MASK_RECTANGLE, BBOX_FULL, 0, true)},
    };
    // Transparent everywhere with an automatic box: an inverted box and no bits.
    RSpriteText clear = TestSprite(1, MASK_PRECISE, BBOX_AUTOMATIC, 0, false);
    // Every pixel gets alpha 0, so no pixel passes any tolerance.
    clear.frames[0].Fill(0x00123456);
    cases.push_back({"spr_clear", clear});
    // Frames of two sizes.
    RSpriteText sizes = TestSprite(1, MASK_PRECISE, BBOX_AUTOMATIC, 0, true);
    // The second frame is 5 × 11 next to the first one's 9 × 7.
    sizes.frames.push_back(TestFrame(0, 5, 11));
    cases.push_back({"spr_sizes", sizes});
    return cases;
}

TBitmap32 TestBackground()
{
    // The picture is 13 × 4 with its centre moved one column right; then pixel (0,0) becomes white
    // with alpha 0, so the PNG must keep colour that no alpha shows.
    TBitmap32 image = TestFrame(1, 13, 4);
    image.SetPixel(0, 0, 0x00FFFFFF);  // a transparent white pixel keeps its colour
    return image;
}

// A font with a sheet of its own making, so nothing depends on the typefaces installed.
CFont TestFont()
{
    CFont f;
    f.name = "Arial";
    f.size = 10;
    f.bold = true;
    f.first = 65;
    f.last = 67;
    f.sheet_width = 6;
    f.sheet_height = 4;
    // There are 24 coverage values, one for each cell of the 6 × 4 sheet, running 0, 11, …, 253.
    for (int i = 0; i < 24; ++i) f.coverage.push_back(uint8_t(i * 11));
    // The fields follow the order the writer prints: x, y, width, height, advance, offset.
    f.glyphs[65] = {0, 0, 2, 4, 3, 0};
    f.glyphs[66] = {2, 0, 2, 4, 3, -1};
    f.glyphs[200] = {1, 1, 1, 1, 1, 1};  // outside the range, and kept all the same
    return f;
}

CGameData PictureGame()
{
    // One slot per sprite case, then an empty slot; backgrounds and fonts also mix empty slots
    // with used ones.
    CGameData game;
    for (const RSpriteCase& c : SpriteCases())
        game.sprites.slots.push_back(RResourceSlot{true, c.name, EncodeSpriteRecord(c.sprite)});
    game.sprites.slots.push_back(RResourceSlot{});
    // "bg sky" sits at index 2 and its name has a space, so it is written as
    // backgrounds/bg_sky~2.png and doesn't clash with bg_sky.png.
    game.backgrounds.slots = {RResourceSlot{true, "bg_sky", EncodeBackgroundRecord(TestBackground())},
                              RResourceSlot{},
                              RResourceSlot{true, "bg sky", EncodeBackgroundRecord(TestFrame(0))}};
    game.fonts.slots = {RResourceSlot{}, RResourceSlot{true, "fnt_main", EncodeFontRecord(TestFont())}};
    RRoomRecord room;
    // The game has a single room, listed in the room order.
    game.rooms.slots = {RResourceSlot{true, "rm", EncodeRoomRecord(room)}};
    game.room_order = {0};
    return game;
}

CGameData ReadFiles(const RProjectFiles& files)
{
    CGameData back;
    std::string error;
    // A failed read is reported with its error text, and the partly filled game is still returned.
    EXPECT_TRUE(ReadProject(CMemorySource(files), back, error)) << error;
    return back;
}

CSprite SpriteOf(const RResourceSlot& slot)
{
    CSprite sprite;
    CStream s(slot.record);
    EXPECT_TRUE(sprite.ReadRecord(s)) << slot.name;
    return sprite;
}

std::string PngOf(const TBitmap32& picture)
{
    // Expected pictures are encoded the same way, so comparisons are exact on bytes, which assumes
    // the encoder always gives the same output for the same image.
    const std::vector<uint8_t> png = EncodePng(picture.ToPixelImage());
    return std::string(png.begin(), png.end());
}

TEST(Pictures, GameToTextAndBackGivesTheSameRecords)
{
    const CGameData game = PictureGame();
    const RProjectFiles files = BuildProjectFiles(game);
    const std::string& toml = files.at("game.toml");
    // Every sprite became pictures and settings; none was kept as bytes.
    EXPECT_EQ(toml.find("record ="), std::string::npos) << toml;
    ExpectSameGame(game, ReadFiles(files));
}

TEST(Pictures, TextToGameAndBackGivesTheSameFiles)
{
    const RProjectFiles files = BuildProjectFiles(PictureGame());
    // Files to game and back must give identical file contents, not just equal games.
    EXPECT_EQ(BuildProjectFiles(ReadFiles(files)), files);
}

TEST(Pictures, SettingsAndFramesAreWrittenReadably)
{
    const RProjectFiles files = BuildProjectFiles(PictureGame());
    const std::string& toml = files.at("game.toml");
    // Key order is fixed: frames, the origins, separate_masks, tolerance, shape, bbox, then a
    // blank line; keys with default values are left out.
    EXPECT_NE(
        toml.find("[[sprite]]\nname = \"spr_precise_sep\"\nframes = 3\nxorigin = 4\nyorigin = -2\n"
                  "separate_masks = true\ntolerance = 100\nshape = \"precise\"\nbbox = \"automatic\"\n\n"),
        std::string::npos)
        << toml;
    EXPECT_NE(toml.find("[[sprite]]\nname = \"spr_precise_manual\"\nframes = 2\nxorigin = 4\nyorigin = -2\n"
                        "separate_masks = true\ntolerance = 30\nshape = \"precise\"\nbbox = \"manual\"\n"
                        "bbox_left = 1\nbbox_top = 1\nbbox_right = 6\nbbox_bottom = 5\n\n"),
              std::string::npos)
        << toml;
    // The plain rectangle over the whole frame is the default and needs no key.
    EXPECT_NE(toml.find("[[sprite]]\nname = \"spr_rect\"\nxorigin = 4\nyorigin = -2\n\n"), std::string::npos);
    // A count of zero is still written, because without a frames key a sprite is read as one
    // frame.
    EXPECT_NE(toml.find("[[sprite]]\nname = \"spr_empty\"\nframes = 0\nxorigin = 4\nyorigin = -2\n"
                        "separate_masks = true\n\n"),
              std::string::npos);
    // One frame is NAME.png, several are NAME/K.png; every colour survives, even under alpha 0.
    EXPECT_EQ(files.at("sprites/spr_rect.png"), PngOf(TestFrame(0)));
    EXPECT_EQ(files.at("sprites/spr_precise/0.png"), PngOf(TestFrame(-1)));
    EXPECT_EQ(files.at("sprites/spr_precise/2.png"), PngOf(TestFrame(1)));
    EXPECT_EQ(files.at("backgrounds/bg_sky.png"), PngOf(TestBackground()));
    EXPECT_NE(toml.find("[[background]]\nname = \"bg sky\"\nfile = \"backgrounds/bg_sky~2.png\"\n"),
              std::string::npos);
    EXPECT_NE(
        toml.find(
            "[[font]]\nname = \"fnt_main\"\ntypeface = \"Arial\"\nsize = 10\nbold = true\n"
            "first = 65\nlast = 67\nsheet = \"fonts/fnt_main.png\"\n"
            "glyphs = [  # code, x, y, width, height, advance, offset\n"
            "    [65, 0, 0, 2, 4, 3, 0],\n    [66, 2, 0, 2, 4, 3, -1],\n    [200, 1, 1, 1, 1, 1, 1],\n]\n"),
        std::string::npos)
        << toml;
    CFont sheet;
    // The sheet picture reads back as a 6-wide sheet with the 24 coverage bytes unchanged.
    ASSERT_TRUE(PngAsSheet(files.at("fonts/fnt_main.png"), sheet));
    EXPECT_EQ(sheet.sheet_width, 6);
    EXPECT_EQ(sheet.coverage, TestFont().coverage);
}

TEST(Pictures, MasksThatNoSettingsRebuildKeepTheRecord)
{
    CGameData game = PictureGame();
    // A mask bit cleared in the middle of a rectangle: no shape makes that hole.
    CSprite odd = SpriteOf(game.sprites.slots[4]);
    // Re-encoding the decoded record first must give the stored bytes again, so the byte offset
    // used below refers to the real layout.
    std::vector<uint8_t> bytes = game.sprites.slots[4].record;
    CStream probe;
    odd.WriteRecord(probe);
    ASSERT_EQ(probe.Bytes(), bytes);
    // The 63 mask values sit at the end of the record, 4 bytes each; the value for row 3, column 4
    // is number 9*3+4 = 31, which starts 4*(63-31) = 128 bytes before the end.
    const size_t bit = bytes.size() - 4 * (9 * 7 - (9 * 3 + 4));  // row 3, column 4 of the only mask
    ASSERT_EQ(bytes[bit], 1);
    // Clearing that one bit leaves a hole that no shape, box or tolerance rebuilds, so the writer
    // must keep the raw record.
    bytes[bit] = 0;
    game.sprites.slots[4].record = bytes;
    // A picture of no pixels, which no PNG can hold.
    game.backgrounds.slots[1] = RResourceSlot{true, "bg_odd", EncodeBackgroundRecord(TBitmap32())};
    // Coverage beyond the sheet, which a picture of the sheet would lose.
    CFont longer = TestFont();
    // The font now has 25 coverage bytes against a 6 × 4 sheet, so the last byte can't go into the
    // picture.
    longer.coverage.push_back(7);
    game.fonts.slots[0] = RResourceSlot{true, "fnt_odd", EncodeFontRecord(longer)};
    const RProjectFiles files = BuildProjectFiles(game);
    // Each of the three falls back to a .bin file named after the resource, and the read and write
    // below still round-trip.
    EXPECT_NE(files.at("game.toml").find("name = \"spr_rect\"\nrecord = \"sprites/spr_rect.bin\"\n"),
              std::string::npos);
    EXPECT_NE(files.at("game.toml").find("name = \"bg_odd\"\nrecord = \"backgrounds/bg_odd.bin\"\n"),
              std::string::npos);
    EXPECT_NE(files.at("game.toml").find("name = \"fnt_odd\"\nrecord = \"fonts/fnt_odd.bin\"\n"),
              std::string::npos);
    ExpectSameGame(game, ReadFiles(files));
    EXPECT_EQ(BuildProjectFiles(ReadFiles(files)), files);
}

TEST(Pictures, PictureAddedByHandBecomesASprite)
{
    TBitmap32 hero(5, 3);
    hero.Fill(0xFF336699);
    // Pixel (0,0) has alpha 0, yet rectangle and full box are the defaults, so the box is
    // {0,0,4,2} and bit (0,0) is set.
    hero.SetPixel(0, 0, 0x00000000);  // a transparent corner: the mask still covers the whole frame
    // spr_listed is named in game.toml and becomes slot 0; hero.png has no table and is added
    // after it under its file stem; notes.txt isn't a picture and is not read.
    const RProjectFiles files = {
        {"game.toml", "[[sprite]]\nname = \"spr_listed\"\n[[room]]\nname = \"rm\"\n"},
        {"sprites/spr_listed.png", PngOf(TestFrame(0))},
        {"sprites/hero.png", PngOf(hero)},
        {"sprites/notes.txt", "not a picture"},
        {"backgrounds/sky.png", PngOf(TestBackground())},
    };
    const CGameData game = ReadFiles(files);
    ASSERT_EQ(game.sprites.slots.size(), 2u);
    EXPECT_EQ(game.sprites.slots[1].name, "hero");
    const CSprite sprite = SpriteOf(game.sprites.slots[1]);
    // A picture without settings gets origin 0,0.
    EXPECT_EQ(sprite.XOrigin(), 0);
    EXPECT_EQ(sprite.YOrigin(), 0);
    ASSERT_EQ(sprite.MaskCount(), 1);
    EXPECT_EQ(sprite.BoundingBox(), (RPixelBox{0, 0, 4, 2}));
    EXPECT_TRUE(sprite.Mask(0).Bit(0, 0));
    // The transparent corner is stored as the pixel value 0, just as it was drawn.
    EXPECT_EQ(sprite.Frame(0).GetPixel(0, 0), 0u);
    ASSERT_EQ(game.backgrounds.slots.size(), 1u);
    EXPECT_EQ(game.backgrounds.slots[0].name, "sky");
    EXPECT_EQ(game.backgrounds.slots[0].record, EncodeBackgroundRecord(TestBackground()));
    // Written back, the picture has its record and stays where it was.
    const RProjectFiles again = BuildProjectFiles(game);
    // Its settings are all defaults, so only the name is written, and the picture keeps its file.
    EXPECT_NE(again.at("game.toml").find("[[sprite]]\nname = \"hero\"\n\n"), std::string::npos);
    EXPECT_EQ(again.at("sprites/hero.png"), files.at("sprites/hero.png"));
}

TEST(Pictures, FontWrittenByHandIsRasterisedFromItsTypeface)
{
    // There is no sheet or glyphs key, so the font is drawn from its typeface; first is not set,
    // and 'a' (97) lies above last = 90.
    const RProjectFiles files = {
        {"game.toml",
         "[[font]]\nname = \"fnt_hand\"\ntypeface = \"Arial\"\nsize = 14\nlast = 90\n"
         "[[room]]\nname = \"rm\"\n"},
    };
    const CGameData game = ReadFiles(files);
    ASSERT_EQ(game.fonts.slots.size(), 1u);
    CFont font;
    ASSERT_TRUE(DecodeFontRecord(game.fonts.slots[0].record, font));
    EXPECT_EQ(font.name, "Arial");
    EXPECT_EQ(font.size, 14);
    EXPECT_EQ(font.last, 90);
    // 'W' is 87, within the range, so it must have a size and an advance.
    EXPECT_GT(font.glyphs['W'].width, 0);
    EXPECT_GT(font.glyphs['W'].advance, 0);
    EXPECT_EQ(font.glyphs['a'], RGlyph{});  // outside 32..90
    // At least one cell of the sheet must be covered, so something was drawn.
    EXPECT_GT(*std::max_element(font.coverage.begin(), font.coverage.end()), 0);
    // From then on the font is its sheet and glyphs, and stays so.
    const RProjectFiles written = BuildProjectFiles(game);
    // Once written, the font has a sheet picture and glyph list, and reading and writing again
    // changes nothing.
    EXPECT_NE(written.at("game.toml").find("sheet = \"fonts/fnt_hand.png\"\n"), std::string::npos);
    EXPECT_EQ(BuildProjectFiles(ReadFiles(written)), written);
}

TEST(Pictures, BadPicturesAndSettingsNameTheFile)
{
    const std::string room = "[[room]]\nname = \"rm\"\n";
    const std::string png = PngOf(TestFrame(0));
    struct RCase {
        std::string toml;
        RProjectFiles pictures;
        std::string expected;
    } cases[] = {
        {"[[sprite]]\nname = \"spr\"\n", {}, "sprites/spr.png: missing (named at game.toml:1:1)"},
        {"[[sprite]]\nname = \"spr\"\n",
         {{"sprites/spr.png", "\x89PNG\r\n\x1A\n broken"}},
         "sprites/spr.png: not a PNG picture (named at game.toml:1:1)"},
        {"[[sprite]]\nname = \"spr\"\nframes = 3\n",
         {{"sprites/spr/0.png", png}, {"sprites/spr/1.png", png}},
         "sprites/spr/2.png: missing (named at game.toml:1:1)"},
        {"[[sprite]]\nname = \"spr\"\nfile = \"art/hero.gif\"\n",
         {{"art/hero.gif", "GIF89a"}},
         "art/hero.gif: not a PNG picture (named at game.toml:3:8)"},
        {"[[background]]\nname = \"bg\"\n",
         {{"backgrounds/bg.png", ""}},
         "backgrounds/bg.png: not a PNG picture (named at game.toml:1:1)"},
        {"", {{"sprites/spr.png", "junk"}}, "sprites/spr.png: not a PNG picture"},
        {"[[sprite]]\nname = \"spr\"\nfile = \"s.png\"\n",
         {{"s.png", png}, {"sprites/spr.png", png}},
         "sprites/spr.png: no record names this picture, and the name \"spr\" is taken; name it in a record "
         "with `file = \"sprites/spr.png\"` or rename it"},
        {"[[sprite]]\nname = \"spr\"\nshape = \"circle\"\n",
         {{"sprites/spr.png", png}},
         "game.toml:3:9: `shape` must be one of precise, rectangle, ellipse, diamond"},
        {"[[sprite]]\nname = \"spr\"\nbbox = 3\n",
         {{"sprites/spr.png", png}},
         "game.toml:3:8: `bbox` must be one of automatic, full, manual"},
        {"[[sprite]]\nname = \"spr\"\ntolerance = 256\n",
         {{"sprites/spr.png", png}},
         "game.toml:3:13: `tolerance` is an alpha value from 0 to 255"},
        {"[[sprite]]\nname = \"spr\"\nbbox_left = 2\n",
         {{"sprites/spr.png", png}},
         "game.toml:3:13: `bbox_left` is used only with bbox = \"manual\""},
        {"[[sprite]]\nname = \"spr\"\nframes = 2\nfile = \"a.png\"\n",
         {},
         "game.toml:4:8: `file` names the picture of a sprite of one frame; 2 frames are `folder`/0.png, "
         "1.png, ..."},
        {"[[font]]\nname = \"f\"\nsheet = \"fonts/f.png\"\n",
         {},
         "fonts/f.png: missing (named at game.toml:3:9)"},
        {"[[font]]\nname = \"f\"\nsheet = \"fonts/f.png\"\n",
         {{"fonts/f.png", "GIF89a"}},
         "fonts/f.png: not a PNG picture (named at game.toml:3:9)"},
        {"[[font]]\nname = \"f\"\nsheet = \"fonts/f.png\"\nglyphs = [[300, 0, 0, 1, 1, 1, 0]]\n",
         {{"fonts/f.png", png}},
         "game.toml:4:11: a glyph's code lies between 0 and 255"},
        {"[[font]]\nname = \"f\"\nsheet = \"fonts/f.png\"\nglyphs = [[65, 0, 0]]\n",
         {{"fonts/f.png", png}},
         "game.toml:4:11: `glyphs` must be a list of [code, x, y, width, height, advance, offset]"},
        {"[[font]]\nname = \"f\"\nglyphs = [[65, 0, 0, 1, 1, 1, 0]]\n",
         {},
         "game.toml:3:10: `glyphs` place characters on a `sheet`; without one the font is rasterised from "
         "its "
         "typeface"},
    };
    for (const RCase& c : cases) {
        RProjectFiles files = c.pictures;
        // The room comes after the case's tables, so line numbers in the expected messages count
        // from the case's first line.
        files["game.toml"] = c.toml + room;
        CGameData game;
        std::string error;
        EXPECT_FALSE(ReadProject(CMemorySource(files), game, error)) << c.toml;
        // The whole message must match exactly, position included: "glyphs = [" puts the inner
        // list at column 11.
        EXPECT_EQ(error, c.expected) << c.toml;
    }
}

}  // namespace
