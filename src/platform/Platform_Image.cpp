/*
 * Shared entry points of the picture layer. They hold the size limit every decoder checks, decoder
 * choice by file extension, dispatch to the decoders and a PNG writer built by hand on zlib. Two
 * file helpers take std::string paths and hand them to the game-path-aware readers and writers of
 * Platform_Files.
 */
#include "platform/Platform_Image.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

#include "platform/Platform_Files.h"

bool ImageSizeAcceptable(int64_t width, int64_t height)
{
    // A side limit alone would allow 32768 × 32768 pixels, so the pixel count is checked as well:
    // 8192 × 8192 (2^26) passes, 8193 × 8192 does not. With both sides at most 32768, the int64
    // product cannot overflow.
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

EImageFormat ImageFormatFromName(std::string_view file_name)
{
    size_t dot = file_name.find_last_of('.');
    size_t slash = file_name.find_last_of("/\\");
    // A dot before the last separator belongs to a folder name, so "pics.v2/title" has no
    // extension and gives Unknown.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return EImageFormat::Unknown;
    std::string ext(file_name.substr(dot + 1));
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "bmp" || ext == "rle" || ext == "dib") return EImageFormat::Bmp;
    if (ext == "png") return EImageFormat::Png;
    if (ext == "gif") return EImageFormat::Gif;
    if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif") return EImageFormat::Jpeg;
    return EImageFormat::Unknown;
}

bool DecodeImage(EImageFormat format, const uint8_t* data, size_t size, uint32_t canvas, RPixelImage& out)
{
    switch (format) {
        case EImageFormat::Bmp:
            return DecodeBmp(data, size, out);
        case EImageFormat::Png:
            return DecodePng(data, size, out);
        case EImageFormat::Gif:
            return DecodeGif(data, size, canvas, out);
        case EImageFormat::Jpeg:
            return DecodeJpeg(data, size, out);
        case EImageFormat::Unknown:
            break;
    }
    // An unknown format leaves `out` empty, as a failing decoder does.
    out = {};
    return false;
}

namespace {

void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size)
{
    PutBe32(out, uint32_t(size));
    size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    // The CRC covers the four type bytes and the data but not the length field, so it is computed
    // from type_at onward.
    crc = crc32(crc, out.data() + type_at, uInt(4 + size));
    PutBe32(out, uint32_t(crc));
}

}  // namespace

// Written by hand rather than through libpng: the file must hold exactly one
// IDAT chunk with unfiltered rows, which libpng does not promise.
std::vector<uint8_t> EncodePng(const RPixelImage& image)
{
    const size_t w = size_t(std::max(image.width, 0)), h = size_t(std::max(image.height, 0));
    if (w == 0 || h == 0 || image.pixels.size() != w * h) return {};  // PNG has no empty pictures
    std::vector<uint8_t> raw;
    raw.reserve(h * (1 + w * 4));
    for (size_t y = 0; y < h; ++y) {
        // Every row starts with filter type 0 (none), followed by the pixel bytes as they are.
        raw.push_back(0);
        for (size_t x = 0; x < w; ++x) {
            uint32_t v = image.pixels[y * w + x];
            // Reorders 0xAARRGGBB into the R, G, B, A byte order that PNG colour type 6 stores.
            raw.push_back(uint8_t(v >> 16));
            raw.push_back(uint8_t(v >> 8));
            raw.push_back(uint8_t(v));
            raw.push_back(uint8_t(v >> 24));
        }
    }
    uLongf packed_size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packed_size);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, uint32_t(w));
    PutBe32(ihdr, uint32_t(h));
    // The bytes are bit depth 8, colour type 6 (RGBA), then compression, filter and interlace
    // methods all 0.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr.data(), ihdr.size());
    PutChunk(out, "IDAT", packed.data(), packed.size());
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

// Picture files are named as games name files: through the one mapping of Platform_Files.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // The explicit string_view conversion selects the Platform_Files overload instead of calling
    // this function again.
    return ReadWholeFile(std::string_view(path), bytes);
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteWholeFile(std::string_view(path), bytes.data(), bytes.size());
}
