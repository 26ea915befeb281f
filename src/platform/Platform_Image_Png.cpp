// PNG reading through libpng. Errors inside libpng return here by longjmp, so
// nothing between setjmp and the library calls owns resources of its own; the
// output rows live in a buffer that outlives the jump.

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>

#include "platform/Platform_Image.h"

static_assert(std::endian::native == std::endian::little, "pixels are stored as little-endian words");

namespace {

struct RPngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* src = static_cast<RPngSource*>(png_get_io_ptr(png));
    if (count > src->size - src->pos) png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

void IgnoreWarning(png_structp, png_const_charp) {}
[[noreturn]] void QuietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Kept apart from its caller so that every object that changes between setjmp
// and a longjmp is reached through a reference and lives in the caller's frame.
bool ReadPng(png_structp png, png_infop info, RPngSource& src, RPixelImage& image,
             std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &src, ReadFromMemory);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!ImageSizeAcceptable(width, height)) return false;
    int colour_type = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) return false;
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.pixels.assign(size_t(width) * height, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(image.pixels.data() + size_t(y) * width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, RPixelImage& out)
{
    out = {};
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    RPngSource src{data, size, 0};
    RPixelImage image;
    std::vector<png_bytep> rows;
    bool ok = ReadPng(png, info, src, image, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok) out = std::move(image);
    return ok;
}
