/*
 * Tests the layer between SDL window input and the game's input messages. VirtualKeyOf and
 * SidedVirtualKey turn a key's scancode into the game's key codes, with the keypad depending on
 * Num Lock. TextToCodePage converts UTF-8 text to the game's single-byte code page, putting '?' in
 * place of anything it cannot convert. TranslateWindowEvent expands one window event into the
 * ordered list of messages that the handlers receive; that last test resets the global input state
 * first.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "io/Input_Pump.h"
#include "io/Input_State.h"
#include "platform/Platform_Input.h"

namespace {

// Every code the vk_* constants name, the letters, digits, keypad and
// function keys, and the modifiers, from the key's place on the keyboard.
TEST(InputKeys, VirtualKeyTable)
{
    struct RCase {
        SDL_Scancode scancode;
        bool numlock;
        int32_t vk;
    };
    // The keypad appears twice, with Num Lock on and off, because its codes depend on it;
    // SDL_SCANCODE_UNKNOWN gives 0.
    const RCase cases[] = {
        {SDL_SCANCODE_A, false, 65},
        {SDL_SCANCODE_Z, false, 90},
        {SDL_SCANCODE_0, false, 48},
        {SDL_SCANCODE_1, false, 49},
        {SDL_SCANCODE_9, false, 57},
        {SDL_SCANCODE_RETURN, false, 13},
        {SDL_SCANCODE_KP_ENTER, true, 13},
        {SDL_SCANCODE_ESCAPE, false, 27},
        {SDL_SCANCODE_BACKSPACE, false, 8},
        {SDL_SCANCODE_TAB, false, 9},
        {SDL_SCANCODE_SPACE, false, 32},
        {SDL_SCANCODE_PAUSE, false, 19},
        {SDL_SCANCODE_PRINTSCREEN, false, 44},
        {SDL_SCANCODE_LEFT, false, 37},
        {SDL_SCANCODE_UP, false, 38},
        {SDL_SCANCODE_RIGHT, false, 39},
        {SDL_SCANCODE_DOWN, false, 40},
        {SDL_SCANCODE_HOME, false, 36},
        {SDL_SCANCODE_END, false, 35},
        {SDL_SCANCODE_DELETE, false, 46},
        {SDL_SCANCODE_INSERT, false, 45},
        {SDL_SCANCODE_PAGEUP, false, 33},
        {SDL_SCANCODE_PAGEDOWN, false, 34},
        {SDL_SCANCODE_F1, false, 112},
        {SDL_SCANCODE_F4, false, 115},
        {SDL_SCANCODE_F12, false, 123},
        {SDL_SCANCODE_KP_0, true, 96},
        {SDL_SCANCODE_KP_1, true, 97},
        {SDL_SCANCODE_KP_5, true, 101},
        {SDL_SCANCODE_KP_9, true, 105},
        {SDL_SCANCODE_KP_DIVIDE, true, 111},
        {SDL_SCANCODE_KP_MULTIPLY, true, 106},
        {SDL_SCANCODE_KP_MINUS, true, 109},
        {SDL_SCANCODE_KP_PLUS, true, 107},
        {SDL_SCANCODE_KP_PERIOD, true, 110},
        {SDL_SCANCODE_LSHIFT, false, 16},
        {SDL_SCANCODE_RSHIFT, false, 16},
        {SDL_SCANCODE_LCTRL, false, 17},
        {SDL_SCANCODE_RCTRL, false, 17},
        {SDL_SCANCODE_LALT, false, 18},
        {SDL_SCANCODE_RALT, false, 18},
        {SDL_SCANCODE_NUMLOCKCLEAR, false, 144},
        // Without Num Lock the keypad moves like the navigation keys.
        {SDL_SCANCODE_KP_7, false, 36},
        {SDL_SCANCODE_KP_8, false, 38},
        {SDL_SCANCODE_KP_3, false, 34},
        {SDL_SCANCODE_KP_0, false, 45},
        {SDL_SCANCODE_KP_5, false, 12},
        {SDL_SCANCODE_KP_PERIOD, false, 46},
        {SDL_SCANCODE_SEMICOLON, false, 186},
        {SDL_SCANCODE_SLASH, false, 191},
        {SDL_SCANCODE_UNKNOWN, false, 0},
    };
    // Passing 0 as the key code makes the result depend on the scancode and Num Lock alone.
    for (const RCase& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.scancode, 0, c.numlock), c.vk) << SDL_GetScancodeName(c.scancode);
    // Letters follow the layout: the key in the place of Q typing 'a' is A.
    EXPECT_EQ(VirtualKeyOf(SDL_SCANCODE_Q, SDLK_a, false), 65);

    struct RSided {
        SDL_Scancode scancode;
        int32_t vk;
    };
    // Left and right modifiers get their own codes from 160 to 165, and a key without a side gives
    // 0.
    const RSided sided[] = {{SDL_SCANCODE_LSHIFT, 160}, {SDL_SCANCODE_RSHIFT, 161}, {SDL_SCANCODE_LCTRL, 162},
                            {SDL_SCANCODE_RCTRL, 163},  {SDL_SCANCODE_LALT, 164},   {SDL_SCANCODE_RALT, 165},
                            {SDL_SCANCODE_A, 0}};
    for (const RSided& s : sided)
        EXPECT_EQ(SidedVirtualKey(s.scancode), s.vk) << SDL_GetScancodeName(s.scancode);
}

TEST(InputKeys, TextInTheGamesCodePage)
{
    // Plain ASCII passes through unchanged.
    EXPECT_EQ(TextToCodePage("Az~"), "Az~");
    EXPECT_EQ(TextToCodePage("\xC3\xA9\xC3\xBF"), "\xE9\xFF");          // é ÿ
    EXPECT_EQ(TextToCodePage("\xE2\x82\xAC\xE2\x80\x9C"), "\x80\x93");  // € “
    // A valid character the page lacks, a sequence cut off at the end, and a byte that cannot
    // start UTF-8 each become one '?', and conversion then carries on.
    EXPECT_EQ(TextToCodePage("\xE4\xB8\xAD"), "?");                     // not in the page
    EXPECT_EQ(TextToCodePage("a\xC3"), "a?");                           // cut short
    EXPECT_EQ(TextToCodePage("\xFF"
                             "b"),
              "?b");  // not UTF-8
}

// A window event becomes the messages the game's handlers see.
TEST(InputKeys, WindowEventsBecomeMessages)
{
    // Starts from a fresh state so the translation does not depend on what earlier tests left
    // behind.
    g_Input = RInputState();
    using M = RInputMessage;
    auto translate = [](const RWindowEvent& e) {
        std::vector<RInputMessage> out;
        TranslateWindowEvent(e, out);
        return out;
    };
    auto msg = [](M::EKind kind, int32_t a, int32_t b = 0) {
        M m;
        m.kind = kind;
        m.a = a;
        m.b = b;
        return m;
    };
    RWindowEvent e;
    e.kind = RWindowEvent::KeyDown;
    e.a = SDL_SCANCODE_RETURN;
    // Return produces both a key message and a character 13, while its release produces only the
    // key message.
    EXPECT_EQ(translate(e), (std::vector<M>{msg(M::KeyDown, 13), msg(M::Char, 13)}));
    e.kind = RWindowEvent::KeyUp;
    EXPECT_EQ(translate(e), (std::vector<M>{msg(M::KeyUp, 13)}));
    e.kind = RWindowEvent::KeyDown;
    e.a = SDL_SCANCODE_RSHIFT;
    // A modifier carries its generic code in a and its sided code in b.
    EXPECT_EQ(translate(e), (std::vector<M>{msg(M::KeyDown, 16, 161)}));

    e = RWindowEvent();
    e.kind = RWindowEvent::Text;
    e.text = "h\xC3\xA9";
    // Each decoded character becomes its own Char message holding its code-page value.
    EXPECT_EQ(translate(e), (std::vector<M>{msg(M::Char, 'h'), msg(M::Char, 0xE9)}));

    // The window numbers the middle button 2 and the right one 3; the game the other way round.
    e = RWindowEvent();
    e.kind = RWindowEvent::MouseDown;
    e.a = 10;
    e.b = 20;
    e.button = 3;
    // A button event first moves the mouse to the event's position, then reports the button.
    EXPECT_EQ(translate(e), (std::vector<M>{msg(M::MouseMove, 10, 20), msg(M::MouseDown, 2)}));
    e.button = 2;
    e.kind = RWindowEvent::MouseUp;
    EXPECT_EQ(translate(e), (std::vector<M>{msg(M::MouseMove, 10, 20), msg(M::MouseUp, 3)}));

    e = RWindowEvent();
    e.kind = RWindowEvent::MouseWheel;
    e.b = -2;
    // Here a wheel amount of -2 is reported as -1.
    EXPECT_EQ(translate(e), (std::vector<M>{msg(M::Wheel, -1)}));
    e.kind = RWindowEvent::Quit;
    EXPECT_EQ(translate(e), (std::vector<M>{msg(M::Close, 0)}));
    e.kind = RWindowEvent::Resized;
    // A resize produces no input messages.
    EXPECT_TRUE(translate(e).empty());
}

}  // namespace
