#pragma once

#include <string>

#include "graphics/BM32_Bitmap.h"

struct RGameSettings;

// The loading window: the settings' load picture (or an empty 332 × 92
// panel), the progress bar made of the back and front bar pictures, and in
// debug mode the stage text. Head-less runs show none.

// What the window shows, from the settings; pictures that do not decode are none.
struct RLoadLayout {
    TBitmap32 image;        // the load picture; empty: the plain panel
    TBitmap32 back, front;  // the bar pictures; empty: none given
    bool show_bar = true;
    bool scale_front = true;  // stretch the front picture to the filled width
    bool show_text = false;   // debug mode with the bar shown
    int32_t width = 332, height = 92;
    int32_t bar_left = 24, bar_top = 60, bar_width = 284;
};
RLoadLayout MakeLoadLayout(const RGameSettings& settings, bool debug);

// The see-through colour of a transparent loading window: the load
// picture's bottom-left pixel (the panel's colour when there is no picture).
uint32_t LoadKeyPixel(const RLoadLayout& layout);

// The width of the filled part of the bar: round(bar width × percent / 100), halves to even.
int32_t LoadBarFill(int32_t bar_width, int32_t percent);

// The window's picture at `percent` with the stage text.
TBitmap32 ComposeLoadWindow(const RLoadLayout& layout, int32_t percent, const std::string& text);

// Opens and shows the window (nothing when head-less or when no window can open).
void ShowLoadWindow(const RGameSettings& settings, bool debug, bool headless);
// Shows the progress; nothing when the window is not open.
void SetLoadProgress(int32_t percent, const std::string& text);
// Hides the window and frees its pictures.
void CloseLoadWindow();
bool LoadWindowOpen();
