/*
 * Drives the real dialog windows. A message box or popup menu is started, SDL events are pushed
 * first, then RunDialogWindow runs the modal loop until the dialog closes, and the test reads the
 * result. The events must be queued before the loop starts, because the loop consumes them from
 * SDL's queue. SetUp starts video and empties the queue, and TearDown stops video, so no test sees
 * another test's events.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "io/Dialog_Box.h"
#include "io/Dialog_Box_Menu.h"
#include "platform/Platform_Window.h"

// The painted dialogs' windows and their modal loop, driven by events pushed
// onto SDL's queue under the offscreen video driver. Input of no window (as
// pushed events are) goes to the open dialog.

namespace {

class DialogWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The driver must be chosen before video starts, and the overwrite flag 1 replaces any
        // value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        ASSERT_TRUE(TPlatformWindow::StartVideo(true, &error)) << error;
        // This drops events left over from starting video, so the loop sees only what the test
        // pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { TPlatformWindow::StopVideo(); }
};

void PushText(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // At most one byte less than the buffer is copied, so the zero left by e{} stays as the
    // terminator even for long input.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    // The same event is reused for the release, so the key-up carries the same key and modifiers
    // as the key-down.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void PushClick(const RRect& r)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // The pointer first moves to the rectangle's centre, then the left button is pressed and
    // released at the same point.
    e.motion.x = r.x + r.w / 2;
    e.motion.y = r.y + r.h / 2;
    SDL_PushEvent(&e);
    for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        e = SDL_Event{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = r.x + r.w / 2;
        e.button.y = r.y + r.h / 2;
        SDL_PushEvent(&e);
    }
}

std::unique_ptr<TMessageBox> StartedBox(const std::string& text, const TButtonTexts& buttons,
                                        bool input = false)
{
    // The box uses default settings and the built-in pictures over the full screen size.
    auto box = std::make_unique<TMessageBox>(RMessageSettings{}, BuiltInBoxPictures(),
                                             TPlatformWindow::ScreenWidth(), TPlatformWindow::ScreenHeight());
    RBoxState state;
    state.text = text;
    state.buttons = buttons;
    state.input_shown = input;
    if (input) {
        // An input box starts with 'player' fully selected, so the first typed character replaces
        // it.
        state.input.text = "player";
        state.input.SelectAll();
    }
    // Start takes the state as filled here, before any event is run.
    box->Start(state);
    return box;
}

}  // namespace

TEST_F(DialogWindow, KeysAndHotKeysCloseTheBoxWithTheirButton)
{
    struct Case {
        const char* what;
        void (*push)();
        int32_t result;
    };
    // The buttons are Yes = 1, a hidden 2 and No = 3, and Escape gives 0. A typed 'x' matches no
    // hot key and is ignored, then the blank presses button 1.
    const Case cases[] = {
        {"n typed", [] { PushText("n"); }, 3},
        {"N typed", [] { PushText("N"); }, 3},
        {"Ctrl+Y", [] { PushKey(SDLK_y, SDL_SCANCODE_Y, KMOD_LCTRL); }, 1},
        {"Return", [] { PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN); }, 1},
        {"Escape", [] { PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }, 0},
        {"x typed, then blank",
         [] {
             PushText("x");
             PushText(" ");
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = StartedBox("Quit?", {"&Yes", "", "&No"});
        c.push();
        // RunDialogWindow must report success before the box's result is read.
        ASSERT_TRUE(RunDialogWindow(*box, 0, 0, {}));
        EXPECT_EQ(box->Result(), c.result);
    }
}

TEST_F(DialogWindow, ClickingAButtonClosesTheBox)
{
    auto box = StartedBox("Pick one", {"One", "Two", "Three"});
    // The click goes to the middle button's rectangle, taken from the box's own layout, so the
    // result is 2.
    PushClick(box->Layout().buttons[1]);
    ASSERT_TRUE(RunDialogWindow(*box, 0, 0, {}));
    EXPECT_EQ(box->Result(), 2);
}

TEST_F(DialogWindow, TypedTextIsTakenInTheGameCodePage)
{
    auto box = StartedBox("Name?", {"", "OK", ""}, true);
    PushText("\xC3\xA9\xE2\x82\xAC\xE2\x98\x83x");  // é, the euro sign, a snowman the page lacks, x
    PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    PushText("y");
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunDialogWindow(*box, 0, 0, {}));
    EXPECT_EQ(box->Result(), 2);
    // Backspace removes the 'x' and then 'y' is typed. The text ends up as the page's bytes for
    // the first two characters followed by 'y', and the character the page lacks adds no byte.
    EXPECT_EQ(box->State().input.text, "\xE9\x80y");
}

TEST_F(DialogWindow, TheGameWindowsCloseRequestWaitsForTheGame)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A close request for the game window is queued ahead of the menu's click.
    SDL_PushEvent(&quit);
    TPopupMenu menu(MenuItems("a|b"), 0, 0, TPlatformWindow::ScreenWidth(), TPlatformWindow::ScreenHeight());
    PushClick(menu.ItemRects()[1]);
    // The menu still takes the click and closes with item 1.
    ASSERT_TRUE(RunDialogWindow(menu, 0, 0, {}));
    EXPECT_EQ(menu.Chosen(), 1);
    SDL_PumpEvents();
    // The close request must still be on SDL's queue for the game to handle; SDL_PEEKEVENT counts
    // it without removing it.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
}
