#pragma once

#include <cstdint>

#include "graphics/Font_Class.h"
#include "graphics/Font_Layout.h"
#include "resources/Resource_List.h"

// The running game's fonts, filled from the game data at load and changed by
// the font functions; fonts made at run time are named "__newfont" + index.
extern TResourceList<CFont> g_Fonts;

// What text is drawn and measured with: the current font id (-1 or a font
// that no longer exists: the default font) and the two alignments.
struct RTextState {
    int32_t font = -1;
    int32_t halign = FA_LEFT;
    int32_t valign = FA_TOP;
};
extern RTextState g_TextState;

// The built-in font, rasterised on first need.
CFont& DefaultFont();
// The current font, or the default font.
CFont& CurrentFont();

// A sheet font's texture, made when it has none and the device exists (at
// start-up, after rasterising, and again on first use after the device was made anew).
bool EnsureFontTexture(CFont& font);
// Every font of the table; false when one could not be made.
bool EnsureAllFontTextures();
