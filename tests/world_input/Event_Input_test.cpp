#include "world/Event_Input.h"

#include "io/Input_State.h"
#include "world/Run_Main.h"
#include "world/world_fixture.h"

namespace {

class InputEvents : public WorldTest {
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        g_Input = RInputState();
        ResetKeyMap();
        g_Settings = RGameSettings();
        SetFunctionKeyActions({});
    }
    void Press(int32_t key)
    {
        RInputMessage m;
        m.a = key;
        ApplyInputMessage(m);
    }
};

// Held and pressed keys raise their keyboard event, then "any key"; codes
// above 128 have no event list; with nothing held "no key" is raised.
TEST_F(InputEvents, KeyboardEventsInTheirOrder)
{
    const int32_t o = NewObject();
    for (int32_t code : {0, 1, 37, 65}) On(o, EV_KEYBOARD, code, Say("k" + std::to_string(code) + " "));
    for (int32_t code : {0, 1, 37, 65}) On(o, EV_KEYPRESS, code, Say("p" + std::to_string(code) + " "));
    for (int32_t code : {0, 1, 37, 65}) On(o, EV_KEYRELEASE, code, Say("r" + std::to_string(code) + " "));
    BuildEventLists(0);
    CreateInstance(o, 0, 0);

    KeyboardEvents();
    EXPECT_EQ(Out(), "k0 p0 r0 ");
    Run("global.out = ''");
    Press(65);
    Press(37);
    Press(200);
    KeyboardEvents();
    EXPECT_EQ(Out(), "k37 k65 k1 p37 p65 p1 r0 ");
    Run("global.out = ''");
    InputStepEnd();
    RInputMessage up;
    up.kind = RInputMessage::KeyUp;
    up.a = 37;
    ApplyInputMessage(up);
    KeyboardEvents();
    EXPECT_EQ(Out(), "k65 k1 p0 r37 r1 ");
}

// A key that went down and up within one step still raises its keyboard event.
TEST_F(InputEvents, TappedKeyCountsAsHeld)
{
    const int32_t o = NewObject();
    On(o, EV_KEYBOARD, 32, Say("held "));
    BuildEventLists(0);
    CreateInstance(o, 0, 0);
    Press(32);
    RInputMessage up;
    up.kind = RInputMessage::KeyUp;
    up.a = 32;
    ApplyInputMessage(up);
    KeyboardEvents();
    EXPECT_EQ(Out(), "held ");
}

TEST_F(InputEvents, JoystickEvents)
{
    const int32_t o = NewObject();
    const struct {
        int32_t number;
        const char* name;
    } events[] = {{16, "1left"}, {17, "1right"}, {18, "1up"},   {19, "1down"}, {21, "1b1"},
                  {28, "1b8"},   {31, "2left"},  {34, "2down"}, {36, "2b1"},   {43, "2b8"}};
    for (const auto& e : events) On(o, EV_MOUSE, e.number, Say(std::string(e.name) + " "));
    BuildEventLists(0);
    CreateInstance(o, 0, 0);

    JoystickEvents();  // no joystick: nothing
    EXPECT_EQ(Out(), "");
    RJoystickState& first = g_Input.joysticks[0];
    first.exists = true;
    first.pos[0] = 19999;
    first.pos[1] = 44001;
    first.button_mask = 0x181;  // buttons 1, 8 and 9 (only 1..8 raise events)
    RJoystickState& second = g_Input.joysticks[1];
    second.exists = true;
    second.pos[0] = 44000;  // neither left nor right
    second.pos[1] = 20000;  // neither up nor down
    second.button_mask = 0x80;
    JoystickEvents();
    EXPECT_EQ(Out(), "1left 1down 1b1 1b8 2b8 ");
}

// Escape ends the game only when the setting allows it; the key is then used
// up. A function key without an installed action is an ordinary key.
TEST_F(InputEvents, FunctionKeys)
{
    g_Settings.key_escape = false;
    Press(27);
    FunctionKeys();
    EXPECT_EQ(g_RunState.room_change, ROOM_CHANGE_NONE);
    EXPECT_EQ(g_Input.keyboard_lastkey, 27);

    g_Settings.key_escape = true;
    FunctionKeys();
    EXPECT_EQ(g_RunState.room_change, ROOM_CHANGE_END);
    EXPECT_EQ(g_Input.keyboard_lastkey, 0);
    g_RunState.room_change = ROOM_CHANGE_NONE;

    Press(115);
    FunctionKeys();
    EXPECT_EQ(g_Input.keyboard_lastkey, 115);
    static int toggles = 0;
    toggles = 0;
    RFunctionKeyActions actions;
    actions.toggle_fullscreen = [] { ++toggles; };
    SetFunctionKeyActions(actions);
    g_Settings.key_f4 = false;
    FunctionKeys();
    EXPECT_EQ(toggles, 0);
    g_Settings.key_f4 = true;
    FunctionKeys();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(g_Input.keyboard_lastkey, 0);
    EXPECT_TRUE(g_Input.key_down[115]);  // the key itself stays down
}

// Global mouse events reach every listed instance, wherever the cursor is;
// local ones only an instance under it (none here: no sprite, no shape).
TEST_F(InputEvents, MouseEventsWithoutShapes)
{
    const int32_t o = NewObject();
    const struct {
        int32_t number;
        const char* name;
    } events[] = {{0, "left"},         {3, "none"},     {4, "press"},     {12, "gpress"},
                  {13, "grelease"},    {50, "gleft"},   {52, "gmiddle"},  {53, "gleftpress"},
                  {58, "gmidrelease"}, {60, "wheelup"}, {61, "wheeldown"}};
    for (const auto& e : events) On(o, EV_MOUSE, e.number, Say(std::string(e.name) + " "));
    BuildEventLists(0);
    CreateInstance(o, 5, 5);

    MouseEvents();
    EXPECT_EQ(Out(), "");  // no button held, but the cursor is over nothing
    Run("global.out = ''");
    RInputMessage m;
    m.kind = RInputMessage::MouseDown;
    m.a = 1;
    ApplyInputMessage(m);
    m.kind = RInputMessage::Wheel;
    m.a = -1;
    ApplyInputMessage(m);
    MouseEvents();
    EXPECT_EQ(Out(), "gleft gpress gleftpress wheeldown ");
    Run("global.out = ''");
    InputStepEnd();
    m.kind = RInputMessage::MouseDown;
    m.a = 3;
    ApplyInputMessage(m);
    m.kind = RInputMessage::MouseUp;
    ApplyInputMessage(m);
    MouseEvents();
    EXPECT_EQ(Out(), "gleft gmiddle gpress grelease gmidrelease ");
}

// In the background the input is cleared every step, and a game set to
// freeze there takes no steps at all.
TEST_F(InputEvents, InactiveWindow)
{
    RInputMessage focus;
    focus.kind = RInputMessage::Focus;
    focus.a = 0;
    Press(65);
    ApplyInputMessage(focus);
    EXPECT_FALSE(FrozenInBackground());
    g_Settings.freeze_inactive = true;
    EXPECT_TRUE(FrozenInBackground());
    ClearWhenInactive();
    EXPECT_FALSE(g_Input.key_down[65]);
    EXPECT_EQ(g_Input.keyboard_lastkey, 0);

    focus.a = 1;
    ApplyInputMessage(focus);
    EXPECT_FALSE(FrozenInBackground());
    Press(66);
    ClearWhenInactive();
    EXPECT_TRUE(g_Input.key_down[66]);
}

}  // namespace
