#pragma once

#include <cstdint>
#include <string>

// Splash screens: a picture or a text shown between steps of the game, with
// settings that each splash_set_* function changes for every later splash.
struct RSplashSettings {
    std::string caption;
    bool fullscreen = false;
    int32_t width = 640, height = 480;
    int32_t x = -1, y = -1;  // negative: left as it is
    bool adapt = true, border = true, top = true;
    int32_t colour = 0;
    bool main = true;     // inside the game window
    double scale = -1.0;  // > 0: fixed scale; else fitted
    bool cursor = true, interrupt = true, stop_key = true, stop_mouse = true, close_button = true;
};
extern RSplashSettings g_SplashSettings;
void ResetSplashSettings();

// Where a picture of natural size (w, h) goes on a panel of (pw, ph): fixed
// scale when scale > 0, else fitted keeping its proportions; centred.
struct RSplashFit {
    int32_t x, y, width, height;
};
RSplashFit FitSplash(int32_t w, int32_t h, int32_t pw, int32_t ph, double scale);

// The splash shows: false when the file does not exist (the caller reports
// the message). A scripted run prints one line and does not wait.
bool ShowSplashImage(const std::string& path, int32_t delay);
bool ShowSplashText(const std::string& path, int32_t delay);
