#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/BM32_Bitmap.h"
#include "resources/Sprite_Mask.h"

// Sprites and backgrounds as a text project shows them: the frames as pictures, and
// for sprites the mask settings instead of the masks. The game data stores the masks
// themselves, so decoding looks for settings that rebuild exactly the stored masks;
// a record for which none do (or that would not come back byte for byte) stays bytes.

struct RSpriteText {
    int32_t xorigin = 0;
    int32_t yorigin = 0;
    std::vector<TBitmap32> frames;
    bool separate_masks = false;
    // A picture added by hand collides on its whole rectangle until the author says
    // otherwise: the simplest mask to predict.
    int32_t shape = MASK_RECTANGLE;
    int32_t tolerance = 0;
    int32_t bbox_mode = BBOX_FULL;
    int32_t bbox_left = 0;  // the box of the manual mode
    int32_t bbox_top = 0;
    int32_t bbox_right = 0;
    int32_t bbox_bottom = 0;
};

bool DecodeSpriteRecord(const std::vector<uint8_t>& bytes, RSpriteText& out);
// The masks are built from the frames with the settings.
std::vector<uint8_t> EncodeSpriteRecord(const RSpriteText& sprite);

// The background record: version 710 and one picture. Fails for an empty picture,
// which no picture file can hold.
bool DecodeBackgroundRecord(const std::vector<uint8_t>& bytes, TBitmap32& image);
std::vector<uint8_t> EncodeBackgroundRecord(const TBitmap32& image);

// A frame as a 32-bit PNG; false when reading the PNG back would not give every byte of
// every pixel (an empty frame, which no picture file can hold).
bool FrameAsPng(const TBitmap32& frame, std::vector<uint8_t>& png);
// A PNG's pixels as they are: the alpha of a picture that has one is kept even when it
// is 0 everywhere. False when it is not a readable PNG.
bool PngAsFrame(const std::string& png, TBitmap32& frame);

// Names of the mask shapes and bounding-box modes in game.toml; nullptr / -1 outside.
const char* MaskShapeName(int32_t shape);
int32_t MaskShapeOfName(const std::string& name);
const char* BoxModeName(int32_t mode);
int32_t BoxModeOfName(const std::string& name);
