#pragma once

#include <cstdint>

#include "common/Support_Stream.h"

// The options the game's author chose for presenting and controlling the game.
// Fields in storage order, with the values the record holds before it is read.
struct RGameSettings {
    bool start_fullscreen = false;
    bool interpolate = false;
    bool no_border = false;
    bool show_cursor = true;
    int32_t scaling = 100;
    bool sizeable = false;
    bool stay_on_top = false;
    int32_t window_colour = 0xFFFFFF;
    bool set_resolution = false;
    int32_t colour_depth = 0;
    int32_t resolution = 0;
    int32_t frequency = 0;
    bool no_buttons = false;
    bool vsync = false;
    bool no_screen_saver = true;
    bool key_f4 = true;
    bool key_f1 = true;
    bool key_escape = true;
    bool key_f5_f6 = true;
    bool key_f9 = true;
    bool close_as_escape = true;
    int32_t priority = 0;
    bool freeze_inactive = false;
    bool show_progress_bar = true;
    RStoredImage progress_back_image;
    RStoredImage progress_front_image;
    RStoredImage load_image;
    bool load_transparent = false;
    int32_t load_alpha = 255;
    bool scale_progress_bar = true;
    bool display_errors = true;
    bool write_errors = false;
    bool abort_on_error = false;
    bool uninitialised_as_zero = false;

    bool operator==(const RGameSettings&) const = default;
};

// The one settings record of the running game.
extern RGameSettings g_Settings;

// Resets `settings` and reads the settings section (version 800 and a
// compressed block); false only for a wrong version. Truncated or corrupt
// data raises EStreamError.
bool ReadSettings(CStream& stream, RGameSettings& settings);
// Writes the settings section as ReadSettings reads it.
void WriteSettings(CStream& stream, const RGameSettings& settings);
