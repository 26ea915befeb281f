#include "project/Project_Picture.h"

#include <algorithm>

#include "platform/Platform_Image.h"

namespace {

bool EveryAlphaIs(const RPixelImage& image, uint32_t alpha)
{
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [&](uint32_t p) { return p >> 24 == alpha; });
}

}  // namespace

bool PngAsBitmap(const std::vector<uint8_t>& png, std::vector<uint8_t>& bmp)
{
    RPixelImage image;
    if (!DecodePng(png.data(), png.size(), image)) return false;
    bmp = EncodeBmp(image, EveryAlphaIs(image, 255) ? 24 : 32);
    return true;
}

bool BitmapAsPng(const std::vector<uint8_t>& bmp, std::vector<uint8_t>& png)
{
    RPixelImage image;
    if (!DecodeBmp(bmp.data(), bmp.size(), image) || image.pixels.empty()) return false;
    // A 32-bit bitmap without any alpha shows opaque in the game but would be an
    // invisible PNG in every picture editor.
    if (EveryAlphaIs(image, 0)) return false;
    png = EncodePng(image);
    std::vector<uint8_t> back;
    return PngAsBitmap(png, back) && back == bmp;
}
