#include "graphics/Transition_Main.h"
#include "graphics/test_draw_fixture.h"

using namespace draw_test;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// The old frame is red, the new frame blue; each step is drawn onto black.
class TransitionTest : public DrawTest {
  protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        TransitionReset();
        old_frame = Filled(0xFF0000FF);  // script colours: red
        new_frame = Filled(0x00FF0000);  // blue
    }

    static int32_t Filled(int32_t colour)
    {
        const int32_t id = SurfaceNew(kAreaW, kAreaH);
        EXPECT_TRUE(SurfaceTargetSet(id));
        DrawClear(DeviceColour(colour, 1));
        SurfaceTargetReset();
        return id;
    }

    void Step(int32_t kind, double f)
    {
        DrawClear(kBlack);
        TransitionDrawBuiltin(kind, old_frame, new_frame, kAreaW, kAreaH, f);
    }

    int32_t old_frame = -1, new_frame = -1;
};

TEST_F(TransitionTest, MiddleStepsOfTheBuiltInKinds)
{
    struct RCase {
        int32_t kind;
        double f;
        int32_t x, y;
        uint32_t want;
    };
    const RCase cases[] = {
        {1, 0.5, 31, 10, kBlue}, {1, 0.5, 32, 10, kRed},     // create from left: the left half is new
        {4, 0.5, 10, 23, kRed},  {4, 0.5, 10, 24, kBlue},    // create from bottom
        {5, 0.5, 32, 24, kBlue}, {5, 0.5, 10, 5, kRed},      // create from the centre
        {7, 0.25, 47, 5, kRed},  {7, 0.25, 48, 5, kBlue},    // shift from right
        {15, 0.5, 31, 5, kRed},  {15, 0.5, 32, 5, kBlue},    // push from right
        {16, 0.5, 5, 23, kBlue}, {16, 0.5, 5, 24, kRed},     // push from top
        {10, 0.5, 0, 5, kBlue},  {10, 0.5, 1, 5, kRed},      // interlaced: stripes of the new frame
        {18, 1, 32, 24, kBlue},  {18, 0, 32, 24, kRed},      // spin: whole at the end, absent at the start
        {20, 0, 10, 10, kRed},   {21, 0.5, 10, 10, kBlack},  // cross-fade starts old; fade is black halfway
    };
    for (const RCase& c : cases) {
        Step(c.kind, c.f);
        ExpectNear(Pixel(c.x, c.y), c.want, 2,
                   "kind " + std::to_string(c.kind) + " at " + std::to_string(c.f));
    }
    Step(20, 0.5);
    ExpectNear(Pixel(10, 10), 0xFF800080, 2, "cross-fade halfway");
    Step(21, 0.75);
    ExpectNear(Pixel(10, 10), 0xFF000080, 2, "fade in at three quarters");
}

TEST_F(TransitionTest, KindsStepsAndDefinitions)
{
    EXPECT_TRUE(TransitionExists(1));
    EXPECT_TRUE(TransitionExists(21));
    EXPECT_FALSE(TransitionExists(0));
    EXPECT_FALSE(TransitionExists(22));
    EXPECT_FALSE(TransitionDefine(0, 100000, "scr"));
    EXPECT_FALSE(TransitionDefine(1000000, 100000, "scr"));
    EXPECT_TRUE(TransitionDefine(22, 100000, "scr"));
    EXPECT_TRUE(TransitionExists(22));
    EXPECT_TRUE(TransitionDefine(999999, 100000, "scr"));
    EXPECT_TRUE(TransitionExists(999999));
    EXPECT_FALSE(TransitionExists(23));
    EXPECT_EQ(TransitionSteps(), 80);
    SetTransitionSteps(0);
    EXPECT_EQ(TransitionSteps(), 1);
    SetTransitionSteps(-5);
    EXPECT_EQ(TransitionSteps(), 1);
}

// The capture: the old frame goes into one surface, the next drawing into the
// other, and presenting shows steps + 1 frames ending on the new room.
TEST_F(TransitionTest, BeginCapturesAndPresentShowsTheNewFrame)
{
    static int drawn = 0;
    drawn = 0;
    SetTransitionSteps(1);
    TransitionBegin(20, [] {
        ++drawn;
        DrawClear(kRed);
    });
    EXPECT_EQ(drawn, 1);
    ASSERT_TRUE(TransitionPending());
    DrawClear(kBlue);  // the new room's first frame, into the new-frame surface
    ExpectNear(Pixel(5, 5), kBlack, 0, "the screen is untouched while capturing");
    TransitionPresent();
    EXPECT_FALSE(TransitionPending());
    EXPECT_EQ(SurfaceTarget(), -1);
    ExpectNear(Pixel(5, 5), kBlue, 2, "after the transition");
    // A kind that does not exist changes nothing.
    TransitionBegin(77, [] { ++drawn; });
    EXPECT_FALSE(TransitionPending());
    EXPECT_EQ(drawn, 1);
}

}  // namespace
