#pragma once

// The font resource functions: font_exists, font_get_*, font_add, font_add_sprite,
// font_replace, font_replace_sprite and font_delete.
void RegisterFontFunctions();
