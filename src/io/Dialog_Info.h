#pragma once

#include <cstdint>
#include <string>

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
void ShowGameInformation();
// load_info: the file's text (rich or plain) replaces the window's; false
// when the file does not exist or cannot be read.
bool LoadGameInformation(const std::string& path);
