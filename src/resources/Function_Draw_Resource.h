#pragma once

// draw_sprite*, draw_background*, sprite_get_texture and background_get_texture.
void RegisterDrawResourceFunctions();
