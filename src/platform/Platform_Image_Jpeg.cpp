// JPEG reading through libjpeg(-turbo). Its errors come back by longjmp; see the
// PNG reader for why the work happens in a function of its own.

// jpeglib.h needs FILE and size_t declared first.
#include <stdio.h>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>

#include "platform/Platform_Image.h"

namespace {

struct RJpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated;
};

void ErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<RJpegError*>(cinfo->err)->jump, 1);
}

// Warnings are silent, except that a file which ends early counts as unreadable:
// the library would fill the missing part with grey.
void EmitMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<RJpegError*>(cinfo->err);
    if (level < 0 && err->mgr.msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

void OutputMessage(j_common_ptr) {}

bool ReadJpeg(jpeg_decompress_struct& cinfo, RJpegError& err, const uint8_t* data, size_t size,
              RPixelImage& image, std::vector<uint8_t>& row)
{
    if (setjmp(err.jump)) return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!ImageSizeAcceptable(cinfo.image_width, cinfo.image_height)) return false;
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4) return false;
    const size_t w = cinfo.output_width;
    image.width = int32_t(w);
    image.height = int32_t(cinfo.output_height);
    image.pixels.assign(w * cinfo.output_height, 0);
    row.resize(w * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        uint32_t* dst = image.pixels.data() + size_t(cinfo.output_scanline) * w;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) return false;
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = row.data() + x * 4;
            if (cmyk) {
                // Stored inverted, as the common writers of CMYK files do.
                uint32_t k = p[3];
                dst[x] = 0xFF000000u | (p[0] * k / 255) << 16 | (p[1] * k / 255) << 8 | (p[2] * k / 255);
            } else {
                dst[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    return !err.truncated;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, RPixelImage& out)
{
    out = {};
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    jpeg_decompress_struct cinfo{};
    RJpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = ErrorExit;
    err.mgr.emit_message = EmitMessage;
    err.mgr.output_message = OutputMessage;
    RPixelImage image;
    std::vector<uint8_t> row;
    bool ok = ReadJpeg(cinfo, err, data, size, image, row);
    jpeg_destroy_decompress(&cinfo);
    if (ok) out = std::move(image);
    return ok;
}
