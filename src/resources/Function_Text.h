#pragma once

// draw_set_font, the alignments, string_width/height and the draw_text family.
void RegisterTextFunctions();
