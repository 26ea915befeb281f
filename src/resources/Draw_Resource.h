#pragma once

#include <cstdint>

class CSprite;
class CBackground;

// Textures of resources are made when the device exists: at load for every
// sprite and background, and again on first use for frames still without one
// (sprites changed at run time). Both keep what already exists.

// Makes the missing textures of the sprite's frames; false when one could not be made.
bool EnsureSpriteTextures(CSprite& sprite);
bool EnsureBackgroundTexture(CBackground& background);
// Every sprite and background of the running game's tables.
bool EnsureAllResourceTextures();

// The texture of a sprite's subimage, made if needed: the subimage is taken
// modulo the frame count (a negative remainder made positive); -1 for a
// missing sprite, one without frames, or a texture that cannot be made.
int32_t SpriteTexture(int32_t sprite, int32_t subimage);
int32_t BackgroundTexture(int32_t background);
