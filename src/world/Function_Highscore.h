#pragma once

// The highscore functions that need no window: highscore_set_background,
// highscore_set_border, highscore_set_font, highscore_set_strings,
// highscore_set_colors, highscore_clear, highscore_add, highscore_value,
// highscore_name, and draw_highscore (through draw_text_ext and string_width).
void RegisterHighscoreFunctions();
