#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Platform_PanelWindow.h"

// A panel window keeps its events to itself: the game window's pump must
// never see them, or closing a splash would end the game.
TEST(PanelWindow, OwnEventsGoToItsQueueOthersStayInTheMainOne)
{
    std::string error;
    ASSERT_TRUE(TPlatformWindow::StartVideo(true, &error)) << error;
    TPanelWindow panel;
    RPanelWindowStyle style;
    style.width = 64;
    style.height = 32;
    ASSERT_TRUE(panel.Create(style, &error)) << error;
    int32_t w = 0, h = 0;
    panel.ClientSize(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    std::vector<RWindowEvent> drained;
    panel.TakeEvents(drained);  // whatever showing the window produced
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // The panel's close request and a key, then a key of some other window.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    // The panel is the newest window: find its number among those that exist.
    uint32_t panel_id = 0;
    for (uint32_t i = 1; i < 64; ++i)
        if (SDL_GetWindowFromID(i)) panel_id = i;
    ASSERT_NE(panel_id, 0u);
    close.window.windowID = panel_id;
    key.key.windowID = panel_id;
    SDL_Event other = key;
    other.key.windowID = panel_id + 100;
    ASSERT_EQ(SDL_PushEvent(&close), 0);  // 0: the filter took it
    ASSERT_EQ(SDL_PushEvent(&key), 0);
    ASSERT_EQ(SDL_PushEvent(&other), 1);

    std::vector<RWindowEvent> events;
    panel.TakeEvents(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, RWindowEvent::Quit);
    EXPECT_EQ(events[1].kind, RWindowEvent::KeyDown);
    EXPECT_EQ(events[1].b, int32_t(SDLK_ESCAPE));

    // Only the other window's key is left for the main pump.
    SDL_Event left;
    int count = 0;
    while (SDL_PollEvent(&left))
        if (left.type == SDL_KEYDOWN) {
            ++count;
            EXPECT_EQ(left.key.windowID, panel_id + 100);
        }
    EXPECT_EQ(count, 1);

    // Once the window is gone its number is nobody's: events pass.
    panel.Destroy();
    EXPECT_EQ(SDL_PushEvent(&key), 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
