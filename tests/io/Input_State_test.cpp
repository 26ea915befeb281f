#include "io/Input_State.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Game_Settings.h"
#include "io/Input_Pump.h"

namespace {

RInputMessage Msg(RInputMessage::EKind kind, int32_t a = 0, int32_t b = 0)
{
    RInputMessage m;
    m.kind = kind;
    m.a = a;
    m.b = b;
    return m;
}

void Apply(std::initializer_list<RInputMessage> messages)
{
    for (const RInputMessage& m : messages) ApplyInputMessage(m);
}

class InputState : public ::testing::Test {
  protected:
    void SetUp() override
    {
        g_Input = RInputState();
        IoClear();
        ResetKeyMap();
        g_Settings = RGameSettings();
        SetInputBlockers({});
        SetCloseButtonHandler(nullptr);
    }
};

using M = RInputMessage;

// A held key: pressed in the step it went down only, down every step until it
// is let go, released in the step it went up; auto-repeat key-downs never
// raise pressed again but keep keyboard_key and keyboard_lastkey.
TEST_F(InputState, HeldKeyAcrossSteps)
{
    struct RStep {
        std::vector<RInputMessage> messages;
        bool down, pressed, released;
        int32_t key;
    };
    const RStep steps[] = {
        {{Msg(M::KeyDown, 37)}, true, true, false, 37},
        {{Msg(M::KeyDown, 37), Msg(M::KeyDown, 37)}, true, false, false, 37},  // auto-repeat
        {{}, true, false, false, 37},
        {{Msg(M::KeyUp, 37)}, false, false, true, 0},
        {{}, false, false, false, 0},
        {{Msg(M::KeyDown, 37), Msg(M::KeyUp, 37)}, false, true, true, 0},  // tapped within one step
    };
    int n = 0;
    for (const RStep& s : steps) {
        for (const RInputMessage& m : s.messages) ApplyInputMessage(m);
        EXPECT_EQ(CheckKey(INPUT_DOWN, 37), s.down) << "step " << n;
        EXPECT_EQ(CheckKey(INPUT_PRESSED, 37), s.pressed) << "step " << n;
        EXPECT_EQ(CheckKey(INPUT_RELEASED, 37), s.released) << "step " << n;
        EXPECT_EQ(g_Input.keyboard_key, s.key) << "step " << n;
        EXPECT_EQ(g_Input.keyboard_lastkey, 37) << "step " << n;
        InputStepEnd();
        ++n;
    }
}

// Releasing another key leaves keyboard_key on the one still held.
TEST_F(InputState, KeyboardKeyFollowsTheHeldKey)
{
    Apply({Msg(M::KeyDown, 65), Msg(M::KeyDown, 66), Msg(M::KeyUp, 65)});
    EXPECT_EQ(g_Input.keyboard_key, 66);
    EXPECT_EQ(g_Input.keyboard_lastkey, 66);
    Apply({Msg(M::KeyUp, 66)});
    EXPECT_EQ(g_Input.keyboard_key, 0);
}

TEST_F(InputState, NoKeyAndAnyKey)
{
    EXPECT_TRUE(CheckKey(INPUT_DOWN, 0));
    EXPECT_FALSE(CheckKey(INPUT_DOWN, 1));
    Apply({Msg(M::KeyDown, 90)});
    EXPECT_FALSE(CheckKey(INPUT_DOWN, 0));
    EXPECT_TRUE(CheckKey(INPUT_DOWN, 1));
    EXPECT_TRUE(CheckKey(INPUT_PRESSED, 1));
    // io_clear forgets the held key until one goes down again.
    IoClear();
    EXPECT_FALSE(CheckKey(INPUT_DOWN, 1));
    EXPECT_TRUE(CheckKey(INPUT_DOWN, 0));
    Apply({Msg(M::KeyDown, 90)});
    EXPECT_TRUE(CheckKey(INPUT_DOWN, 1));
}

TEST_F(InputState, KeysOutsideTheArraysAreNeverDown)
{
    Apply({Msg(M::KeyDown, 65)});
    for (int32_t key : {-1, 256, 1000, INT32_MIN}) {
        EXPECT_FALSE(CheckKey(INPUT_DOWN, key)) << key;
        EXPECT_FALSE(CheckKey(INPUT_PRESSED, key)) << key;
    }
    // A key message with a code outside 0..255 changes nothing.
    g_Input = RInputState();
    ResetKeyMap();
    Apply({Msg(M::KeyDown, 300), Msg(M::KeyDown, -5), Msg(M::KeyUp, 999)});
    EXPECT_TRUE(CheckKey(INPUT_DOWN, 0));
    EXPECT_EQ(g_Input.keyboard_lastkey, 0);
}

// Mapping the left arrow onto A: the left arrow reports A and never itself;
// A still reports A. A key mapped outside 0..255 reports nothing.
TEST_F(InputState, KeyMap)
{
    g_Input.key_map[37] = 65;
    Apply({Msg(M::KeyDown, 37)});
    EXPECT_TRUE(CheckKey(INPUT_DOWN, 65));
    EXPECT_FALSE(CheckKey(INPUT_DOWN, 37));
    EXPECT_EQ(g_Input.keyboard_lastkey, 65);
    EXPECT_TRUE(g_Input.physical[37]);  // the direct state is not mapped
    Apply({Msg(M::KeyUp, 37)});
    EXPECT_TRUE(CheckKey(INPUT_RELEASED, 65));
    EXPECT_FALSE(CheckKey(INPUT_RELEASED, 37));
    InputStepEnd();
    Apply({Msg(M::KeyDown, 65)});
    EXPECT_TRUE(CheckKey(INPUT_PRESSED, 65));

    g_Input.key_map[66] = 400;
    Apply({Msg(M::KeyDown, 66)});
    EXPECT_EQ(g_Input.keyboard_lastkey, 65);
}

TEST_F(InputState, TypedText)
{
    // Backspace on an empty text does nothing but set the last character.
    Apply({Msg(M::Char, 8)});
    EXPECT_EQ(g_Input.keyboard_string, "");
    EXPECT_EQ(g_Input.keyboard_lastchar, 8);
    Apply({Msg(M::Char, 'a'), Msg(M::Char, 'b'), Msg(M::Char, 8), Msg(M::Char, 'c'), Msg(M::Char, 13),
           Msg(M::Char, 0xE9)});
    EXPECT_EQ(g_Input.keyboard_string, "ac\xE9");  // control characters are not kept
    EXPECT_EQ(g_Input.keyboard_lastchar, 0xE9);

    // 1100 characters leave the last 1024.
    g_Input.keyboard_string.clear();
    std::string typed;
    for (int i = 0; i < 1100; ++i) typed += char('a' + i % 26);
    for (char c : typed) ApplyInputMessage(Msg(M::Char, uint8_t(c)));
    EXPECT_EQ(g_Input.keyboard_string, typed.substr(1100 - 1024));
    Apply({Msg(M::Char, 8)});
    EXPECT_EQ(g_Input.keyboard_string, typed.substr(1100 - 1024, 1023));
}

// A second button-down sets pressed again; up clears mouse_button but keeps
// the last button.
TEST_F(InputState, MouseButtons)
{
    Apply({Msg(M::MouseDown, 2)});
    EXPECT_TRUE(CheckButton(INPUT_PRESSED, 2));
    EXPECT_EQ(g_Input.mouse_button, 2);
    InputStepEnd();
    EXPECT_FALSE(CheckButton(INPUT_PRESSED, 2));
    Apply({Msg(M::MouseDown, 2)});
    EXPECT_TRUE(CheckButton(INPUT_PRESSED, 2));
    EXPECT_TRUE(CheckButton(INPUT_DOWN, -1));
    EXPECT_FALSE(CheckButton(INPUT_DOWN, 0));
    Apply({Msg(M::MouseUp, 2)});
    EXPECT_EQ(g_Input.mouse_button, 0);
    EXPECT_EQ(g_Input.mouse_lastbutton, 2);
    EXPECT_TRUE(CheckButton(INPUT_RELEASED, 2));
    EXPECT_TRUE(CheckButton(INPUT_DOWN, 0));
    for (int32_t b : {4, -2, 100}) EXPECT_FALSE(CheckButton(INPUT_RELEASED, b)) << b;

    Apply({Msg(M::Wheel, 1)});
    EXPECT_TRUE(g_Input.wheel_up);
    EXPECT_FALSE(g_Input.wheel_down);
    InputStepEnd();
    EXPECT_FALSE(g_Input.wheel_up);
}

// The close request: Escape made down (without pressed) when the setting
// says so, until an Escape key-up arrives; otherwise the game's own event.
TEST_F(InputState, CloseRequest)
{
    g_Settings.close_as_escape = true;
    Apply({Msg(M::Close)});
    EXPECT_TRUE(CheckKey(INPUT_DOWN, 27));
    EXPECT_FALSE(CheckKey(INPUT_PRESSED, 27));
    EXPECT_EQ(g_Input.keyboard_lastkey, 27);
    InputStepEnd();
    EXPECT_TRUE(CheckKey(INPUT_DOWN, 27));
    Apply({Msg(M::KeyUp, 27)});
    EXPECT_FALSE(CheckKey(INPUT_DOWN, 27));

    static int closes = 0;
    closes = 0;
    g_Settings.close_as_escape = false;
    SetCloseButtonHandler([] { ++closes; });
    Apply({Msg(M::Close)});
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(CheckKey(INPUT_DOWN, 27));
}

// While the game information shows, input does not reach the game, and
// Escape's key-up closes the information.
TEST_F(InputState, BlockedWhileInformationShows)
{
    static bool showing = true;
    static int closed = 0;
    showing = true;
    closed = 0;
    RInputBlockers blockers;
    blockers.info_showing = [] { return showing; };
    blockers.close_info = [] { ++closed; };
    SetInputBlockers(blockers);
    Apply({Msg(M::KeyDown, 65), Msg(M::Char, 'a'), Msg(M::MouseDown, 1), Msg(M::KeyUp, 66)});
    EXPECT_TRUE(CheckKey(INPUT_DOWN, 0));
    EXPECT_EQ(g_Input.keyboard_string, "");
    EXPECT_TRUE(CheckButton(INPUT_DOWN, 0));
    EXPECT_EQ(closed, 0);
    Apply({Msg(M::KeyUp, 27)});
    EXPECT_EQ(closed, 1);
    showing = false;
    Apply({Msg(M::KeyDown, 65)});
    EXPECT_TRUE(CheckKey(INPUT_DOWN, 65));
}

// The physical state keeps both hands' modifiers apart and the generic code
// down while either is; Num Lock toggles on a fresh key-down only.
TEST_F(InputState, PhysicalKeys)
{
    Apply({Msg(M::KeyDown, 16, 160), Msg(M::KeyDown, 16, 161), Msg(M::KeyUp, 16, 160)});
    EXPECT_FALSE(g_Input.physical[160]);
    EXPECT_TRUE(g_Input.physical[161]);
    EXPECT_TRUE(g_Input.physical[16]);
    Apply({Msg(M::KeyUp, 16, 161)});
    EXPECT_FALSE(g_Input.physical[16]);

    const bool before = g_Input.numlock;
    Apply({Msg(M::KeyDown, 144), Msg(M::KeyDown, 144)});
    EXPECT_NE(g_Input.numlock, before);
    Apply({Msg(M::KeyUp, 144), Msg(M::KeyDown, 144)});
    EXPECT_EQ(g_Input.numlock, before);
}

TEST_F(InputState, SynthesisedKeysArriveAtTheNextRound)
{
    RInputMessage press = Msg(M::KeyDown, 75);
    QueueSynthesisedMessage(press);
    EXPECT_FALSE(CheckKey(INPUT_DOWN, 75));
    ProcessMessages();
    EXPECT_TRUE(CheckKey(INPUT_PRESSED, 75));
    EXPECT_EQ(g_Input.keyboard_lastkey, 75);
}

}  // namespace
