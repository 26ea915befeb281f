/*
 * Exercises the script-facing keyboard, mouse, joystick and input-variable builtins by looking
 * each one up in the function registry and calling its handler directly, as a script call would.
 * The fixture fills the registry once for the suite. Before each test it stops any replay,
 * attaches input anew and turns live input off, so input comes only from synthesised presses
 * drained by io_handle or from messages applied directly. Checks read the shared global input
 * state back through the same builtins and variables, so each expectation depends on the order of
 * the press, io_handle and check calls before it.
 */
#include "io/Function_Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/Input_Pump.h"
#include "io/Input_Record.h"
#include "io/Input_State.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace {

class InputFunctions : public ::testing::Test {
  protected:
    // Runs once before the suite; clearing first leaves only the input functions registered, so
    // FindBuiltin cannot find entries left by another suite.
    static void SetUpTestSuite()
    {
        ClearRegistry();
        RegisterInputFunctions();
    }
    // Empties the registry again so suites that run later start from nothing.
    static void TearDownTestSuite() { ClearRegistry(); }
    // Runs before every test, so no test inherits a running replay or the input left attached by
    // the test before it.
    void SetUp() override
    {
        StopReplay();
        AttachInput(false);
        SetLiveInput(false);
    }

    // Converts each double to an RValue and calls the named handler with null self and other. The
    // vector is padded to MAX_ARGUMENTS with default RValues, and the handler is told the
    // registered argc rather than how many values were passed. An unregistered name adds a failure
    // and returns a default RValue.
    static RValue Call(const char* name, std::vector<double> reals = {})
    {
        std::vector<RValue> args(reals.begin(), reals.end());
        const int32_t id = FindBuiltin(name);
        if (id < 0) {
            ADD_FAILURE() << name << " is not registered";
            return {};
        }
        args.resize(MAX_ARGUMENTS);
        RValue result;
        BuiltinEntry(id).handler(nullptr, nullptr, int(BuiltinEntry(id).argc), result, args.data());
        return result;
    }
    // Only the real field of the result is kept, which suits the builtins that answer with
    // numbers.
    static double Real(const char* name, std::vector<double> args = {})
    {
        return Call(name, std::move(args)).real;
    }

    // Reads the variable with index 0; a getter that returns false fails the check, but the
    // default RValue is still returned.
    static RValue Get(const char* variable)
    {
        RValue v;
        const RBuiltinVariable& entry = BuiltinVariable(FindBuiltinVariable(variable));
        EXPECT_TRUE(entry.getter(nullptr, 0, v)) << variable;
        return v;
    }
    // ASSERT_TRUE returns only from this helper, so a read-only variable skips the setter and the
    // test goes on.
    static void Set(const char* variable, const RValue& value)
    {
        const RBuiltinVariable& entry = BuiltinVariable(FindBuiltinVariable(variable));
        ASSERT_TRUE(entry.writable) << variable;
        entry.setter(nullptr, 0, value);
    }
};

// Special codes, rounding, and codes outside the arrays.
TEST_F(InputFunctions, KeyboardChecks)
{
    // Code 0 reads true while no key is held and code 1 false; after the press below, code 1 reads
    // true.
    EXPECT_EQ(Real("keyboard_check", {0}), 1);
    EXPECT_EQ(Real("keyboard_check", {1}), 0);
    Call("keyboard_key_press", {65.4});
    EXPECT_EQ(Real("keyboard_check", {65}), 0);  // arrives with the next round of messages
    Call("io_handle");
    // Both the press of 65.4 and the check of 64.6 round to 65.
    EXPECT_EQ(Real("keyboard_check", {64.6}), 1);
    EXPECT_EQ(Real("keyboard_check_pressed", {65}), 1);
    EXPECT_EQ(Real("keyboard_check", {1}), 1);
    EXPECT_EQ(Real("keyboard_check_direct", {65}), 1);
    // Codes below 0 and from 256 up, including values far outside the int range, read as not held,
    // and mapping or pressing them has no effect.
    for (double key : {-1.0, 256.0, 1e12, -1e12}) {
        EXPECT_EQ(Real("keyboard_check", {key}), 0) << key;
        EXPECT_EQ(Real("keyboard_check_direct", {key}), 0) << key;
        Call("keyboard_set_map", {key, 65});  // ignored
        Call("keyboard_key_press", {key});    // ignored
    }
    // An out-of-range code maps to itself: -1 gives -1 and 256 gives 256.
    EXPECT_EQ(Real("keyboard_get_map", {-1}), -1);
    EXPECT_EQ(Real("keyboard_get_map", {256}), 256);
    Call("io_handle");
    EXPECT_EQ(Real("keyboard_check", {65}), 1);  // the ignored calls changed nothing
    Call("keyboard_key_release", {65});
    Call("io_handle");
    EXPECT_EQ(Real("keyboard_check_released", {65}), 1);
    // With the only held key released, code 0 reads true again.
    EXPECT_EQ(Real("keyboard_check", {0}), 1);
    // keyboard_clear forgets one key's three states.
    Call("keyboard_key_press", {66});
    // The press is handled before the clear, so the clear has a down key and a pressed flag to
    // forget.
    Call("io_handle");
    Call("keyboard_clear", {66});
    EXPECT_EQ(Real("keyboard_check", {66}), 0);
    EXPECT_EQ(Real("keyboard_check_pressed", {66}), 0);
}

// Synthesised keys type what the keys type, with the shift state of the
// moment they arrive.
TEST_F(InputFunctions, SynthesisedKeysType)
{
    // Shift (16) is pressed second and stays held for the rest of the batch, yet the keypad codes
    // 97 and 107 still type '1' and '+', and 112 adds no text.
    for (double key : {65.0, 16.0, 66.0, 50.0, 97.0, 107.0, 112.0, 32.0, 8.0})
        Call("keyboard_key_press", {key});
    Call("io_handle");
    EXPECT_EQ(Get("keyboard_string").str.view(), "aB1+");  // shifted 2 types nothing; the space is deleted
    EXPECT_EQ(Get("keyboard_lastchar").str.view(), "\b");
    // With shift released before 67 arrives, it types a lower-case c.
    Call("keyboard_key_release", {16});
    Call("keyboard_key_press", {67});
    Call("io_handle");
    EXPECT_EQ(Get("keyboard_string").str.view(), "aB1+c");
}

TEST_F(InputFunctions, KeyMapFunctions)
{
    // Maps physical 37 to 65, so a press of 37 reports 65 and leaves 37 itself unset.
    Call("keyboard_set_map", {37, 65});
    EXPECT_EQ(Real("keyboard_get_map", {37}), 65);
    Call("keyboard_key_press", {37});
    Call("io_handle");
    EXPECT_EQ(Real("keyboard_check", {65}), 1);
    EXPECT_EQ(Real("keyboard_check", {37}), 0);
    EXPECT_EQ(Real("keyboard_check_direct", {37}), 1);  // the physical key, not mapped
    // Afterwards 37 maps to itself again.
    Call("keyboard_unset_map");
    EXPECT_EQ(Real("keyboard_get_map", {37}), 37);
}

TEST_F(InputFunctions, NumLock)
{
    // Starts from whatever the state currently is, so the test holds with Num Lock either on or
    // off.
    const double on = Real("keyboard_get_numlock");
    Call("keyboard_set_numlock", {on});  // already so: nothing is synthesised
    Call("io_handle");
    EXPECT_EQ(Real("keyboard_get_numlock"), on);
    // The toggle is synthesised as key 144, which has been released by the time io_handle returns,
    // so keyboard_check_released sees it.
    Call("keyboard_set_numlock", {1 - on});
    Call("io_handle");
    EXPECT_EQ(Real("keyboard_get_numlock"), 1 - on);
    EXPECT_EQ(Real("keyboard_check_released", {144}), 1);
}

TEST_F(InputFunctions, MouseAndWait)
{
    // Button 0 reads true while no button is held and -1 false; once button 3 is down, -1 reads
    // true.
    EXPECT_EQ(Real("mouse_check_button", {0}), 1);
    EXPECT_EQ(Real("mouse_check_button", {-1}), 0);
    RInputMessage down;
    down.kind = RInputMessage::MouseDown;
    down.a = 3;
    // Applied straight to the state, so no io_handle is needed before the checks.
    ApplyInputMessage(down);
    EXPECT_EQ(Real("mouse_check_button", {-1}), 1);
    EXPECT_EQ(Real("mouse_check_button_pressed", {3}), 1);
    EXPECT_EQ(Real("mouse_check_button", {4}), 0);
    // mouse_wait returns at once for a button pressed earlier and not cleared.
    EXPECT_EQ(Real("mouse_wait"), 3);
    Call("mouse_clear", {3});
    EXPECT_EQ(Real("mouse_check_button", {3}), 0);
    EXPECT_EQ(Real("mouse_wheel_up"), 0);
    // With no input left to come, keyboard_wait gives up instead of hanging.
    Call("keyboard_key_press", {32});
    EXPECT_EQ(Real("keyboard_wait"), 32);
    EXPECT_EQ(Real("keyboard_wait"), 0);
}

// The id 2 names the second joystick, every other number (negative ones
// too) the first; a missing joystick gives the failure results.
TEST_F(InputFunctions, Joysticks)
{
    // Before any joystick exists, every id gives the failure results: 101 for the direction, -1
    // for the point of view, 0 for the position and an empty name.
    for (double id : {1.0, 2.0, -1.0, 0.0}) {
        EXPECT_EQ(Real("joystick_exists", {id}), 0) << id;
        EXPECT_EQ(Real("joystick_direction", {id}), 101) << id;
        EXPECT_EQ(Real("joystick_pov", {id}), -1) << id;
        EXPECT_EQ(Real("joystick_xpos", {id}), 0) << id;
        EXPECT_EQ(Call("joystick_name", {id}).str.view(), "") << id;
    }
    RJoystickState& first = g_Input.joysticks[0];
    first.exists = true;
    first.name = "First";
    first.axes = 2;
    first.buttons = 32;
    // Positions map as pos / 32767 - 1: 0 gives -1 and 65535 gives about 1.00003.
    first.pos[0] = 0;
    first.pos[1] = 65535;
    first.pos[4] = 65534;
    // Button n reads bit n-1, so this mask holds buttons 2 and 32; 0, 33 and -1 read as not held.
    first.button_mask = 0x80000002u;
    g_Input.joysticks[1].exists = true;
    g_Input.joysticks[1].has_pov = true;
    g_Input.joysticks[1].pov = 9000;
    EXPECT_EQ(Call("joystick_name", {-7}).str.view(), "First");
    // x at -1 with y near +1 gives 97.
    EXPECT_EQ(Real("joystick_direction", {1}), 97);   // down-left: vk_numpad1
    EXPECT_EQ(Real("joystick_direction", {2}), 101);  // centred
    EXPECT_EQ(Real("joystick_xpos", {1}), -1);
    EXPECT_EQ(Real("joystick_ypos", {1}), 65535 / 32767.0 - 1);
    EXPECT_EQ(Real("joystick_upos", {1}), 65534 / 32767.0 - 1);
    EXPECT_EQ(Real("joystick_axes", {1}), 2);
    EXPECT_EQ(Real("joystick_buttons", {1}), 32);
    struct RButton {
        double button;
        double held;
    };
    for (RButton b : {RButton{1, 0}, {2, 1}, {32, 1}, {31, 0}, {0, 0}, {33, 0}, {-1, 0}})
        EXPECT_EQ(Real("joystick_check_button", {1, b.button}), b.held) << b.button;
    // The point of view is stored in hundredths of a degree: 9000 reads as 90.
    EXPECT_EQ(Real("joystick_pov", {2}), 90);
    EXPECT_EQ(Real("joystick_has_pov", {2}), 1);
    EXPECT_EQ(Real("joystick_has_pov", {1}), 0);
    g_Input.joysticks[1].pov = JOYSTICK_CENTRED;
    EXPECT_EQ(Real("joystick_pov", {2}), -1);
}

TEST_F(InputFunctions, Variables)
{
    // 300 is out of range, so keyboard_key keeps its value of 0.
    Set("keyboard_key", RValue(300.0));  // ignored
    Set("keyboard_lastkey", RValue(-1.0));
    EXPECT_EQ(Get("keyboard_key").real, 0);
    Set("keyboard_lastkey", RValue(255.0));
    EXPECT_EQ(Get("keyboard_lastkey").real, 255);
    Set("mouse_button", RValue(0.0));  // cannot be set to none
    Set("mouse_lastbutton", RValue(3.0));
    EXPECT_EQ(Get("mouse_button").real, 0);
    EXPECT_EQ(Get("mouse_lastbutton").real, 3);
    // Only the first character is kept, and an empty string leaves the old one in place.
    Set("keyboard_lastchar", RValue("xyz"));
    EXPECT_EQ(Get("keyboard_lastchar").str.view(), "x");
    Set("keyboard_lastchar", RValue(""));
    EXPECT_EQ(Get("keyboard_lastchar").str.view(), "x");
    Set("keyboard_string", RValue("typed"));
    EXPECT_EQ(Get("keyboard_string").str.view(), "typed");
    // io_clear empties the text and the fields.
    Call("io_clear");
    EXPECT_EQ(Get("keyboard_string").str.view(), "");
    EXPECT_EQ(Get("mouse_lastbutton").real, 0);
    EXPECT_EQ(Get("keyboard_lastchar").str.view(), "");

    // The cursor in the room goes through the installed mapping.
    RInputMessage move;
    move.kind = RInputMessage::MouseMove;
    move.a = 30;
    move.b = 40;
    ApplyInputMessage(move);
    // Before any mapping is installed, mouse_x equals the window x.
    EXPECT_EQ(Get("mouse_x").real, 30);
    SetWindowToRoom([](double wx, double wy, double& x, double& y) {
        x = wx / 2 + 100;
        y = wy * 2;
    });
    // The mapping gives 30 / 2 + 100 = 115 and 40 * 2 = 80.
    EXPECT_EQ(Get("mouse_x").real, 115);
    EXPECT_EQ(Get("mouse_y").real, 80);
    // Removes the mapping so later tests see window coordinates.
    SetWindowToRoom(nullptr);
}

}  // namespace
