#pragma once

#include <string>

class CSprite;
class TBitmap32;

// A picture written as PNG when the name ends in ".png" (any case), else as a
// 32-bit BMP; false when writing fails.
bool SavePictureByExtension(const TBitmap32& picture, const std::string& file_name);

// Frees the textures made for the sprite's frames: a changed sprite gets new
// ones on first use, and the old ones would otherwise stay in the table.
void DropSpriteTextures(CSprite& sprite);

// The sprite_* family of resource functions.
void RegisterSpriteFunctions();
