#pragma once

// Picture readers and writers. Everything works on bytes in memory: the game
// data holds pictures as byte blocks, and files are read whole by the caller
// (or by the two file helpers at the end).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A decoded picture: rows from the top, each pixel a little-endian 0xAARRGGBB
// (bytes blue, green, red, alpha in memory), the layout of 32-bit textures.
struct RPixelImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

enum class EImageFormat { Unknown, Bmp, Png, Gif, Jpeg };

// Pictures larger than this are refused before any pixel memory is taken, so a
// header that claims an absurd size cannot exhaust memory.
constexpr int32_t kMaxImageSide = 32768;
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;
bool ImageSizeAcceptable(int64_t width, int64_t height);

// The reader a file name asks for, by its extension (any case).
EImageFormat ImageFormatFromName(std::string_view file_name);

// Decoders: false (and `out` left empty) when the bytes are not a picture of
// that format, are truncated or describe an unacceptable size. Formats without
// an alpha channel come out with alpha 255; a 32-bit BMP keeps its fourth byte
// as it is.
bool DecodeBmp(const uint8_t* data, size_t size, RPixelImage& out);
bool DecodePng(const uint8_t* data, size_t size, RPixelImage& out);
bool DecodeJpeg(const uint8_t* data, size_t size, RPixelImage& out);
// The first image of a GIF drawn onto a canvas of the logical screen's size
// filled with `canvas`; transparent pixels keep the canvas, others get alpha 255.
bool DecodeGif(const uint8_t* data, size_t size, uint32_t canvas, RPixelImage& out);
// Every image of an animated GIF, composed in turn on one canvas filled with
// `canvas` at the start; after each image is drawn, the canvas is taken as a
// frame and filled again unless that image's disposal method is 1 (keep).
bool DecodeGifFrames(const uint8_t* data, size_t size, uint32_t canvas, std::vector<RPixelImage>& frames);
// Dispatch by format; a GIF gives its first image on `canvas`.
bool DecodeImage(EImageFormat format, const uint8_t* data, size_t size, uint32_t canvas, RPixelImage& out);

// A Windows bitmap file, bottom-up, uncompressed: 24 bits per pixel (the alpha
// byte is dropped) or 32 (all four bytes kept).
std::vector<uint8_t> EncodeBmp(const RPixelImage& image, int bits_per_pixel);
// A PNG file: signature, IHDR (8-bit RGBA, no interlace), one IDAT holding one
// zlib stream at the default level with filter 0 on every row, IEND.
std::vector<uint8_t> EncodePng(const RPixelImage& image);

// Whole-file helpers; false when the file cannot be opened, read or written.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
