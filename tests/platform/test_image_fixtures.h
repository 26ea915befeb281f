#pragma once

// Small pictures built in memory for the image tests: BMP variants written
// byte by byte, PNG, GIF and JPEG files written by their libraries.

#include <gif_lib.h>
#include <png.h>
#include <stdio.h>
#include <zlib.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Platform_Image.h"

namespace image_fixtures {

inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BMP file: file header, an info header of `header_size` bytes (12 for the
// old core header), then `extra` (masks after a 40-byte header, palette), then
// `pixels` exactly as given.
struct RBmpSpec {
    uint32_t header_size = 40;
    int32_t width = 0, height = 0;
    uint32_t bpp = 24, compression = 0, colours_used = 0;
    std::vector<uint32_t> header_masks = {};  // red, green, blue, alpha inside a V4/V5 header
    std::vector<uint8_t> extra = {};
    std::vector<uint8_t> pixels = {};
};

inline std::vector<uint8_t> MakeBmp(const RBmpSpec& s)
{
    std::vector<uint8_t> out = {'B', 'M'};
    uint32_t offset = 14 + s.header_size + uint32_t(s.extra.size());
    Put32(out, offset + uint32_t(s.pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, s.header_size);
    if (s.header_size == 12) {
        Put16(out, uint32_t(s.width));
        Put16(out, uint32_t(s.height));
        Put16(out, 1);
        Put16(out, s.bpp);
    } else {
        Put32(out, uint32_t(s.width));
        Put32(out, uint32_t(s.height));
        Put16(out, 1);
        Put16(out, s.bpp);
        Put32(out, s.compression);
        Put32(out, uint32_t(s.pixels.size()));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, s.colours_used);
        Put32(out, 0);
        for (uint32_t m : s.header_masks) Put32(out, m);
        out.resize(14 + s.header_size, 0);  // remaining V4/V5 fields left zero
    }
    out.insert(out.end(), s.extra.begin(), s.extra.end());
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

// Writes rows of already packed samples through libpng.
struct RPngSpec {
    uint32_t width = 0, height = 0;
    int bit_depth = 8, colour_type = PNG_COLOR_TYPE_RGBA;
    bool interlace = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> trns;  // palette alpha
    std::vector<std::vector<uint8_t>> rows;
};

inline void PngWrite(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
inline void PngFlush(png_structp) {}

inline std::vector<uint8_t> MakePng(const RPngSpec& s)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png fixture");
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, s.width, s.height, s.bit_depth, s.colour_type,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.trns.empty()) png_set_tRNS(png, info, s.trns.data(), int(s.trns.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (auto& r : s.rows) rows.push_back(const_cast<png_bytep>(r.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// One image of a GIF: its place on the screen, its palette indices row by row
// (in file order: for an interlaced image the caller gives the rows in pass order),
// its disposal method and transparent index (-1 none).
struct RGifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    int disposal = 0, transparent = -1;
    bool interlace = false;
    std::vector<uint8_t> indices;
};

inline int GifWrite(GifFileType* gif, const GifByteType* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

// The global palette holds `colours` (0x00RRGGBB), padded to a power of two.
inline std::vector<uint8_t> MakeGif(int width, int height, std::vector<uint32_t> colours,
                                    const std::vector<RGifFrame>& frames)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    size_t count = 2;
    while (count < colours.size()) count *= 2;
    colours.resize(count, 0);
    std::vector<GifColorType> entries;
    for (uint32_t c : colours) entries.push_back({GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
    ColorMapObject* map = GifMakeMapObject(int(count), entries.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    for (const RGifFrame& f : frames) {
        GraphicsControlBlock gcb{f.disposal, false, 0, f.transparent};
        GifByteType ext[4];
        size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr);
        std::vector<uint8_t> indices = f.indices;
        for (int y = 0; y < f.height; ++y) EGifPutLine(gif, indices.data() + y * f.width, f.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

inline std::vector<uint8_t> MakeJpeg(const RPixelImage& image, int quality)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width);
    cinfo.image_height = JDIMENSION(image.height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<uint32_t*>(image.pixels.data() + size_t(cinfo.next_scanline) * image.width));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    jpeg_destroy_compress(&cinfo);
    return out;
}

// Reads the chunks of a PNG file: type and data, checking each CRC.
struct RPngChunk {
    std::string type;
    std::vector<uint8_t> data;
    bool crc_ok = false;
};

inline uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Every chunk after the signature; stops at the first chunk that runs past the end.
inline std::vector<RPngChunk> PngChunks(const std::vector<uint8_t>& file)
{
    std::vector<RPngChunk> chunks;
    size_t pos = 8;
    while (pos + 12 <= file.size()) {
        uint32_t length = Be32(&file[pos]);
        if (length > file.size() - pos - 12) break;
        RPngChunk c;
        c.type.assign(reinterpret_cast<const char*>(&file[pos + 4]), 4);
        c.data.assign(file.begin() + long(pos + 8), file.begin() + long(pos + 8 + length));
        uLong crc = crc32(crc32(0L, Z_NULL, 0), &file[pos + 4], uInt(length + 4));
        c.crc_ok = crc == Be32(&file[pos + 8 + length]);
        chunks.push_back(std::move(c));
        pos += 12 + length;
    }
    return chunks;
}

}  // namespace image_fixtures
