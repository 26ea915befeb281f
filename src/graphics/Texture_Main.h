#pragma once

#include <cstdint>

class TBitmap32;
class TPlatformDevice;

// The texture table: every picture that is drawn (sprite frames, backgrounds,
// font sheets, surfaces) lives in a texture of its own, addressed by a texture
// id (the index in the table, from 0; -1 means no texture). A texture is as
// large as the next powers of two of its picture and the picture sits in its
// top-left corner; the u and v scales say which fraction of the texture the
// picture fills. Texture ids handed out stay valid until freed or until the
// device is made again.

// The device everything is drawn with; nullptr while there is none, when no
// texture can be made and drawing does nothing. The display calls
// SetDrawDevice after creating the device (and with nullptr before releasing
// it): both empty the texture and surface tables, since the old textures die
// with the old device.
TPlatformDevice* DrawDevice();
void SetDrawDevice(TPlatformDevice* device);

// A texture for a w × h picture with undefined contents; a render target can
// be drawn into. -1 when there is no device, a side is below 1 or the device
// refuses the size. Takes the first free slot of the table or appends one.
int32_t TextureCreate(int32_t w, int32_t h, bool render_target);
// Copies the picture (w × h of the texture's picture size) into the texture,
// with a one-pixel border repeating the last column and row where the texture
// is larger, so that filtering never pulls in undefined texels.
bool TextureFill(int32_t id, const uint32_t* pixels);
// Create and fill; -1 (and nothing kept) when either fails or the picture is empty.
int32_t TextureFromImage(const TBitmap32& image);
// White pixels with the alpha of one byte each (rows of w bytes): font sheets.
int32_t TextureFromAlpha(int32_t w, int32_t h, const uint8_t* alpha);
void TextureFree(int32_t id);
bool TextureExists(int32_t id);
// The picture's size and the size of the texture holding it; 0 when missing.
int32_t TextureWidth(int32_t id);
int32_t TextureHeight(int32_t id);
int32_t TextureTexWidth(int32_t id);
int32_t TextureTexHeight(int32_t id);
// width / tex_width and height / tex_height; 1 for a texture that does not exist.
double TextureUScale(int32_t id);
double TextureVScale(int32_t id);
// Stage 0 gets the texture; no texture for -1 or a missing id.
void TextureBind(int32_t id);
// The device's handle of a texture (0 when missing), for render targets and reads.
uint32_t TextureHandle(int32_t id);
// Frees every texture (the device is going, or a new one came).
void TextureTableClear();
