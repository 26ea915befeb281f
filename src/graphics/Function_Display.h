#pragma once

#include <cstdint>
#include <string>

// The display_*, window_*, screen_* family, set_synchronization and draw_getpixel.
void RegisterDisplayFunctions();

// Captures (x, y, w, h) of the drawing area into a file: PNG for a ".png"
// extension (any case) with every alpha 255, a Windows bitmap otherwise. An
// empty name reports the error and writes nothing; so does a failed capture.
bool SaveScreen(const std::string& file_name, int32_t x, int32_t y, int32_t w, int32_t h);

// What set_synchronization last asked for.
bool SynchronizationOn();
