#pragma once

#include "graphics/BM32_Bitmap.h"

// The optional steps every picture loaded for a sprite frame or a background
// goes through: the bottom-left colour made transparent, the edges softened,
// and the transparent pixels given their neighbours' colours. The last step
// belongs to background removal, so it runs only with it.
void PrepareLoadedPicture(TBitmap32& picture, bool remove_background, bool smooth);
