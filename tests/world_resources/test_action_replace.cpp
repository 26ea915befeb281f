// The actions that replace a sprite or a background from a file: which loader a
// file's extension picks, what the picture route keeps, and the two messages.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "resources/Background_Class.h"
#include "resources/Function_Background.h"
#include "resources/Function_Sprite.h"
#include "resources/Resource_Main.h"
#include "resources/Sprite_Class.h"
#include "resources/resource_fixture.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Function_Registry.h"
#include "world/Function_Action.h"

using namespace resource_test;

namespace {

// Each test starts with exactly one sprite and one background, both at index 0, plus a picture
// file on disk. Every file named through File is removed in TearDown.
class ReplaceActions : public ::testing::Test {
  protected:
    // Registration runs once per suite and only for names the registry does not already know, so
    // other suites that registered the same builtins do not cause a second registration.
    static void SetUpTestSuite()
    {
        // sprite_replace stands in for both groups: when it is missing, the sprite and background
        // functions are registered together.
        if (FindBuiltin("sprite_replace") < 0) {
            RegisterSpriteFunctions();
            RegisterBackgroundFunctions();
        }
        if (FindBuiltin("action_replace_sprite") < 0) RegisterActionMainFunctions();
    }

    void SetUp() override
    {
        // Clearing first makes the sprite and background added below the ones every test reaches
        // at index 0.
        g_Sprites.Clear();
        g_Backgrounds.Clear();
        // Sprite 0: one 2 x 2 frame with its origin at (5, 6).
        auto sprite = std::make_unique<CSprite>();
        sprite->SetFrames({Shape({"##", "##"})});
        // The origin (5, 6) is checked after the picture replace to show it is kept, while a
        // sprite file brings its own origin (2, 3) instead.
        sprite->SetOrigin(5, 6);
        sprite->SetCollisionMask(false, BBOX_FULL, {}, MASK_RECTANGLE, 0);
        g_Sprites.Add(std::move(sprite));
        auto background = std::make_unique<CBackground>();
        // The 3 × 3 size lets the failure cases prove nothing was replaced by checking that the
        // width is still 3.
        background->SetPlainColour(3, 3, 0x0000FF);
        g_Backgrounds.Add(std::move(background));
        // A 4 x 2 picture of green and red columns by turns.
        m_picture = File("strip.png");
        // Pixels alternate green and red along each row. Cut into two frames of 2 × 2, each frame
        // has a green column 0 and a red column 1, and its corner pixel is green.
        const uint32_t g = 0xFF00FF00, r = kOpaqueRed;
        TBitmap32 picture = Picture(4, 2, {g, r, g, r, g, r, g, r});
        // Every test reads m_picture, so SetUp stops here if the PNG cannot be written.
        ASSERT_TRUE(picture.SavePng(m_picture));
    }

    void TearDown() override
    {
        // std::remove simply fails on a file the test never wrote, so listing a path that was not
        // created is harmless.
        for (const std::string& f : m_files) std::remove(f.c_str());
        g_Sprites.Clear();
        g_Backgrounds.Clear();
    }

    // Calls the action as an action list does; the error shown, if any, is returned.
    std::string Act(const char* name, std::vector<RValue> args)
    {
        // Unused slots stay default RValues; the count passed to the handler tells it how many
        // arguments are real.
        RValue slots[MAX_ARGUMENTS];
        for (size_t i = 0; i < args.size(); ++i) slots[i] = args[i];
        // Resetting first leaves g_ErrorState.last holding only this call's message, or empty when
        // it raised none.
        ResetErrorState();
        RValue result;
        // The same instance serves as both self and other, as in an action list.
        BuiltinEntry(FindBuiltin(name)).handler(&m_self, &m_self, int(args.size()), result, slots);
        return g_ErrorState.last;
    }

    std::string File(const std::string& name)
    {
        // The path is recorded before anything is written, so TearDown removes it even when the
        // test fails partway.
        m_files.push_back(TempPath(name));
        return m_files.back();
    }

    std::string m_picture;

  private:
    std::vector<std::string> m_files;
    CInstance m_self;
};

TEST_F(ReplaceActions, PictureBecomesFramesKeepingTheOriginWithItsCornerColourRemoved)
{
    // The arguments are sprite 0, the file, and 2 frames: the 4-pixel-wide picture is cut into two
    // frames 2 wide.
    EXPECT_EQ(Act("action_replace_sprite", {0.0, RValue(m_picture), 2.0}), "");
    const CSprite& s = *g_Sprites.Get(0);
    ASSERT_EQ(s.FrameCount(), 2);
    EXPECT_EQ(s.Frame(0).Width(), 2);
    EXPECT_EQ(s.XOrigin(), 5);
    EXPECT_EQ(s.YOrigin(), 6);
    // Each frame's corner is green, which becomes transparent; the red stays.
    for (int32_t f = 0; f < 2; ++f) {
        // Alpha is the top byte. The green corner colour at column 0 becomes 0, while the red at
        // column 1 keeps 0xFF.
        EXPECT_EQ(s.Frame(f).GetPixel(0, 1) >> 24, 0u) << f;
        EXPECT_EQ(s.Frame(f).GetPixel(1, 1) >> 24, 0xFFu) << f;
    }
}

TEST_F(ReplaceActions, BackgroundFromAPictureKeepsEveryPixel)
{
    // A background replace takes no frame count, and the green corner pixel keeps its full alpha
    // here, unlike in the sprite route.
    EXPECT_EQ(Act("action_replace_background", {0.0, RValue(m_picture)}), "");
    const CBackground& b = *g_Backgrounds.Get(0);
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Image().GetPixel(0, 0), 0xFF00FF00u);
}

// The resource's own files are recognised by their extension in any case.
TEST_F(ReplaceActions, SpriteAndBackgroundFilesAreReadAsSuch)
{
    // The mixed-case extension .OvSpr still picks the sprite-file loader.
    const std::string sprite_file = File("three.OvSpr");
    ASSERT_TRUE(SpriteFile(1234321, 800, {Shape({"#.", ".#"}), Shape({"##", ".."}), Shape({"..", "##"})},
                           MASK_RECTANGLE, 0, false, BBOX_FULL, {})
                    .SaveToFile(sprite_file));
    // The frame count of 1 given here does not limit the load: all three frames in the file
    // arrive.
    EXPECT_EQ(Act("action_replace_sprite", {0.0, RValue(sprite_file), 1.0}), "");
    const CSprite& s = *g_Sprites.Get(0);
    EXPECT_EQ(s.FrameCount(), 3);
    EXPECT_EQ(s.XOrigin(), 2);  // the file's origin, not the sprite's
    EXPECT_EQ(s.YOrigin(), 3);

    // The upper-case .OVBCK likewise picks the background-file loader.
    const std::string background_file = File("sky.OVBCK");
    ASSERT_TRUE(
        BackgroundFile(1234321, 710, Picture(1, 2, {0xFF112233, 0xFF445566})).SaveToFile(background_file));
    EXPECT_EQ(Act("action_replace_background", {0.0, RValue(background_file)}), "");
    EXPECT_EQ(PixelsOf(g_Backgrounds.Get(0)->Image()), (std::vector<uint32_t>{0xFF112233, 0xFF445566}));
}

// The index is checked before the file. Index 3 or -1 reports a non-existing resource even when
// the file is also missing, and only a valid index reaches the file check, where the number 7.0 as
// a name also counts as missing.
TEST_F(ReplaceActions, MissingResourceIsReportedBeforeAMissingFile)
{
    const std::string missing = File("not_there.png");
    const struct {
        const char* action;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"action_replace_sprite", {3.0, RValue(m_picture), 1.0}, "Trying to replace non-existing resource."},
        {"action_replace_sprite", {-1.0, RValue(missing), 1.0}, "Trying to replace non-existing resource."},
        {"action_replace_sprite", {0.0, RValue(missing), 1.0}, "File does not exist."},
        {"action_replace_background", {1.0, RValue(m_picture)}, "Trying to replace non-existing resource."},
        {"action_replace_background", {0.0, RValue(missing)}, "File does not exist."},
        {"action_replace_background", {0.0, RValue(7.0)}, "File does not exist."},
    };
    // After every case, sprite 0 must still have its single frame and the background its width of
    // 3.
    for (const auto& c : cases) {
        EXPECT_EQ(Act(c.action, c.args), c.message) << c.action;
        // Nothing was replaced.
        EXPECT_EQ(g_Sprites.Get(0)->FrameCount(), 1);
        EXPECT_EQ(g_Backgrounds.Get(0)->Width(), 3);
    }
}

}  // namespace
