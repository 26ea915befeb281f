#pragma once

#include <cstdint>
#include <string>

class CRichView;

// The game information window: the game's rich text with the window
// settings stored with the game. One window for the whole run.
struct RInfoSettings {
    int32_t background_colour = 0xFFFFE1;
    bool in_game_window = false;
    std::string caption = "Game Information";
    int32_t left = -1, top = -1;
    int32_t width = 600, height = 400;
    bool show_border = true, sizeable = true, stay_on_top = false, freeze_game = true;
    std::string text;  // rich text or plain
};
extern RInfoSettings g_InfoSettings;

// The settings and text read with the game.
void SetGameInformation(const RInfoSettings& settings);
// show_info and F1: shows the window. A scripted run prints its line
// ("dialog info: CAPTION: the text's first 200 characters") and goes on.
// In the game window, or with freeze game, the call returns once the window
// is closed; otherwise at once, with the window open beside the game.
void ShowGameInformation();
// Whether the information shows inside the game window (the loop then skips
// its steps); Escape released there or the close request closes it.
bool InfoInGameWindow();
void CloseGameInformation();
// Takes the window's events (scrolling, Escape) and repaints it.
void ServiceGameInformation();
// The window's picture: the view laid out for the width (less a scroll bar
// when the text is taller than the window), scrolled, on `colour`.
void PaintGameInformation(CRichView& view, uint32_t* pixels, int32_t w, int32_t h, int32_t scroll,
                          int32_t colour);
// load_info: the file's text (rich or plain) replaces the window's; false
// when the file does not exist or cannot be read.
bool LoadGameInformation(const std::string& path);
