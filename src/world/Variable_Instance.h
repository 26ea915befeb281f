#pragma once

#include <cstdint>
#include <string>

// Registers the 51 instance variables (x .. timeline_loop), each reading and
// writing the instance it is given through the instance's setters.
void RegisterInstanceVariables();

// The state behind global variables whose subsystems are not built yet; they
// take it over when they arrive. Scripts can already read and write it.
struct RInputVariables {
    double mouse_x = 0, mouse_y = 0;
    int32_t mouse_button = 0, mouse_lastbutton = 0;
    int32_t keyboard_key = 0, keyboard_lastkey = 0;
    std::string keyboard_lastchar;  // at most one character
    std::string keyboard_string;
};
extern RInputVariables g_InputVariables;

// Score, lives, health and what the caption shows of them.
struct RScoreState {
    int32_t score = 0;
    int32_t lives = -1;
    double health = 100;
    bool show_score = true, show_lives = false, show_health = false;
    bool show_score_set = false;  // the game set show_score itself
    std::string caption_score = "Score: ", caption_lives = "Lives: ", caption_health = "Health: ";
};
extern RScoreState g_Score;

// Lives and health as the game sets them: running out (from above 0 to 0 or
// below) performs the no-more-lives or no-more-health event for all instances.
void SetGameLives(int32_t lives);
void SetGameHealth(double health);

// The rest of the global state read by built-in variables.
struct RWorldVariables {
    int32_t cursor_sprite = -1;
    int32_t view_current = 0;  // the view being drawn
    bool secure_mode = false;
    bool debug_mode = false;
    // Filled by the runner when the game is loaded.
    int32_t game_id = 0;
    std::string temp_directory;
    std::string program_directory;  // without a trailing separator
};
extern RWorldVariables g_WorldVariables;

// Registers the global variables of the world: instance_count, instance_id,
// score, lives, health and their display fields, the input state, cursor
// sprite, view_current, the clocks and dates, the event context, errors,
// secure and debug mode, game_id, the working, temporary and program
// directories, orvana_version. The room, its backgrounds and views,
// transitions and fps are registered by the room and main loop units.
void RegisterWorldVariables();
