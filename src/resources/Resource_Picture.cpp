/*
 * Applies the optional steps in a fixed order, with the colour bleed running after smoothing.
 */
#include "resources/Resource_Picture.h"

#include "graphics/BM32_Prepare.h"

void PrepareLoadedPicture(TBitmap32& picture, bool remove_background, bool smooth)
{
    if (remove_background) MakeTransparent(picture, 0);
    if (smooth) SmoothEdges(picture);
    if (remove_background) BleedIntoTransparent(picture);
}
