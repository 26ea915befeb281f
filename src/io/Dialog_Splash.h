#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform_Image.h"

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
// Also false for a name of 127 characters or more.
bool ShowSplashVideo(const std::string& path, bool loop);
// A web page opens in the desktop's browser (none is embedded): only http,
// https and file addresses. When it cannot be opened a plain message says
// "Failed to display the webpage" (a scripted run prints its line instead)
// and the result is false.
bool ShowSplashWeb(const std::string& url);

// Whether a splash shows inside the game window (the loop then skips its
// steps and the game window's keys go to the splash).
bool SplashInGameWindow();
// A key released in the game window while the splash shows there; 0 is the
// window's close request. Escape ends the splash when stop key is on.
void SplashKey(int32_t key);
// Ends whatever splash shows.
void EndSplash();
// Takes the splash window's events, runs its timers and shows new video frames.
void ServiceSplash();

// The panel of a picture splash: filled with `colour` (0x00BBGGRR), the
// picture stretched into `fit` and laid over it by its alpha.
void PaintSplashPicture(uint32_t* pixels, int32_t w, int32_t h, int32_t colour, const RPixelImage& picture,
                        const RSplashFit& fit);
