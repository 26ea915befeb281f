#include "io/Input_State.h"
#include "particles/Function_Particles.h"
#include "particles/Particle_System.h"
#include "particles/Particle_Type.h"
#include "stdlib/Support_Random.h"
#include "world/Action_Call.h"
#include "world/Function_Action_Control.h"
#include "world/Function_Action_Particles.h"
#include "world/Function_Action_Score.h"
#include "world/Score_Table.h"
#include "world_fixture.h"

namespace {

// The library actions called as an action list calls them, with the relative
// flag set or not; what they change is read back directly.
class ActionLibrary : public WorldTest {
  protected:
    static void SetUpTestSuite()
    {
        WorldTest::SetUpTestSuite();
        RegisterParticleFunctions();
        RegisterActionControlFunctions();
        RegisterActionScoreFunctions();
        RegisterActionParticleFunctions();
    }
    void SetUp() override
    {
        WorldTest::SetUp();
        g_ArgumentRelative = 0;
        g_Input = RInputState();
        ParticleSystemDestroyAll();
        ParticleTypeDestroyAll();
    }
    void TearDown() override
    {
        ParticleSystemDestroyAll();
        ParticleTypeDestroyAll();
        WorldTest::TearDown();
    }
    RValue Call(const char* name, std::initializer_list<RValue> args)
    {
        return CallBuiltin(name, &self, &self, args);
    }
    CInstance self;
};

// One chance in `sides`; a dice of one side or less always hits.
TEST_F(ActionLibrary, DiceHitsOnceInSides)
{
    const struct {
        double sides, low, high;
    } cases[] = {{1, 1, 1},       {0.5, 1, 1},     {0, 1, 1},       {-3, 1, 1},
                 {2, 0.48, 0.52}, {4, 0.23, 0.27}, {10, 0.09, 0.11}};
    for (const auto& c : cases) {
        SetRandomSeed(12345);
        const int n = 20000;
        int hits = 0;
        for (int i = 0; i < n; ++i) hits += Call("action_if_dice", {RValue(c.sides)}).real == 1 ? 1 : 0;
        const double share = double(hits) / n;
        EXPECT_GE(share, c.low) << "sides " << c.sides;
        EXPECT_LE(share, c.high) << "sides " << c.sides;
    }
}

// Buttons 1..3 answer held or just pressed; any other value answers that no
// button at all is held.
TEST_F(ActionLibrary, MouseButtons)
{
    const struct {
        int button, held, pressed;
        bool answer;
    } cases[] = {
        {1, 1, 0, true}, {1, 0, 1, true},   {1, 0, 0, false}, {1, 2, 0, false},
        {2, 2, 0, true}, {3, 0, 3, true},   {0, 0, 0, true},  {0, 3, 0, false},
        {0, 0, 1, true}, {-1, 2, 0, false}, {7, 0, 0, true},
    };
    for (const auto& c : cases) {
        g_Input = RInputState();
        if (c.held) g_Input.mouse_down[c.held] = true;
        if (c.pressed) g_Input.mouse_pressed[c.pressed] = true;
        EXPECT_EQ(Call("action_if_mouse", {RValue(double(c.button))}).real == 1, c.answer)
            << "button " << c.button << ", held " << c.held << ", pressed " << c.pressed;
    }
}

// A show flag of the caption is set only by exactly 1.
TEST_F(ActionLibrary, CaptionFlagsNeedExactlyOne)
{
    const struct {
        RValue flag;
        bool shown;
    } cases[] = {{RValue(1.0), true},  {RValue(0.9999), false}, {RValue(1.5), false},
                 {RValue(2.0), false}, {RValue("1"), false},    {RValue(0.0), false}};
    for (const auto& c : cases) {
        g_Score.show_score_set = false;
        Call("action_set_caption", {c.flag, RValue("S"), c.flag, RValue("L"), c.flag, RValue(7.0)});
        EXPECT_EQ(g_Score.show_score, c.shown);
        EXPECT_EQ(g_Score.show_lives, c.shown);
        EXPECT_EQ(g_Score.show_health, c.shown);
        EXPECT_TRUE(g_Score.show_score_set);
        EXPECT_EQ(g_Score.caption_lives, "L");
        EXPECT_EQ(g_Score.caption_health, "7");
    }
}

// Relative adds before rounding; from code the flag is whatever the last
// action left.
TEST_F(ActionLibrary, ScoreRelativeAndRounded)
{
    g_Score.score = 10;
    Call("action_set_score", {RValue(2.5)});
    EXPECT_EQ(g_Score.score, 2);
    g_ArgumentRelative = 1;
    Call("action_set_score", {RValue(0.5)});
    EXPECT_EQ(g_Score.score, 2);  // 2.5 rounds to even
    Call("action_set_score", {RValue(1.5)});
    EXPECT_EQ(g_Score.score, 4);
    g_Score.health = 10;
    Call("action_set_health", {RValue(-0.25)});
    EXPECT_DOUBLE_EQ(g_Score.health, 9.75);  // health is not rounded
}

// The actions' system is made again, with empty slots, when code destroyed it.
TEST_F(ActionLibrary, ParticleSystemMadeAgainAfterCodeDestroyedIt)
{
    Call("action_parttype_create",
         {RValue(0.0), RValue(0.0), RValue(-1.0), RValue(1.0), RValue(1.0), RValue(0.0)});
    Call("action_partemit_create",
         {RValue(0.0), RValue(0.0), RValue(0.0), RValue(10.0), RValue(0.0), RValue(10.0)});
    Call("action_partemit_burst", {RValue(0.0), RValue(0.0), RValue(4.0)});
    ASSERT_TRUE(s_errors.empty());
    ASSERT_NE(ParticleSystemGet(0), nullptr);
    EXPECT_EQ(ParticleSystemGet(0)->particles.Count(), 4u);

    ParticleSystemDestroy(0);
    Call("action_partemit_burst", {RValue(0.0), RValue(0.0), RValue(4.0)});
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_NE(s_errors[0].find("The particle emitter must first be created."), std::string::npos);
    ASSERT_NE(ParticleSystemGet(0), nullptr);
    EXPECT_EQ(ParticleSystemGet(0)->particles.Count(), 0u);
}

// Slot numbers outside 0..15 create nothing and touch no other slot.
TEST_F(ActionLibrary, SlotsOutsideTheRangeDoNothing)
{
    for (double slot : {-1.0, 16.0, 1e12}) {
        Call("action_parttype_create",
             {RValue(slot), RValue(0.0), RValue(-1.0), RValue(1.0), RValue(1.0), RValue(0.0)});
        Call("action_partemit_create",
             {RValue(slot), RValue(0.0), RValue(0.0), RValue(1.0), RValue(0.0), RValue(1.0)});
        Call("action_partemit_destroy", {RValue(slot)});
    }
    EXPECT_FALSE(ParticleTypeExists(0));
    ASSERT_NE(ParticleSystemGet(0), nullptr);
    EXPECT_TRUE(ParticleSystemGet(0)->emitters.empty());
    EXPECT_TRUE(s_errors.empty());
}

// The font argument "name,size,bold,italic" of the highscore action; a part
// left out or not a number keeps the setting. (highscore_show itself is not
// registered here, so no table is shown.)
TEST_F(ActionLibrary, HighscoreFontText)
{
    const struct {
        const char* text;
        const char* name;
        int size;
        bool bold, italic;
    } cases[] = {
        {"Arial,10,1,0", "Arial", 10, true, false},   {"Courier", "Courier", 12, false, false},
        {",14", "Times New Roman", 14, false, false}, {"", "Times New Roman", 12, false, false},
        {"Mono,big,1", "Mono", 12, true, false},      {"Sans,9,0,1,extra", "Sans", 9, false, true},
    };
    for (const auto& c : cases) {
        g_HighscoreSettings = RHighscoreSettings();
        Call("action_highscore_show",
             {RValue(3.0), RValue(0.0), RValue(65280.0), RValue(255.0), RValue(c.text)});
        const RHighscoreSettings& s = g_HighscoreSettings;
        EXPECT_EQ(s.font_name, c.name) << c.text;
        EXPECT_EQ(s.font_size, c.size) << c.text;
        EXPECT_EQ(s.bold, c.bold) << c.text;
        EXPECT_EQ(s.italic, c.italic) << c.text;
        EXPECT_EQ(s.background, 3);
        EXPECT_FALSE(s.border);
        EXPECT_EQ(s.new_colour, 65280);
        EXPECT_EQ(s.other_colour, 255);
    }
}

}  // namespace
