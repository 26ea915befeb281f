/*
 * Feeds damaged picture data to the BMP, PNG, GIF and JPEG decoders and to the format dispatcher,
 * and expects each to return false with an empty output image. Valid files made from a sample
 * image are decoded first, then cut to every shorter length below the shortest one accepted. A
 * table of garbage, mismatched formats and headers claiming absurd or inconsistent sizes follows.
 * The With...Size helpers patch only the size fields of a valid file, so everything else stays
 * well formed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/Platform_Image.h"
#include "platform/test_image_fixtures.h"

// Bad picture files of every kind go through the decoders here, in the suite
// that also runs under the address and undefined-behaviour sanitizers.

using namespace image_fixtures;

namespace {

// Each colour becomes four bytes: the low byte first, then the next two, then a zero. For example,
// 0x112233 gives 33 22 11 00.
std::vector<uint8_t> Palette(std::initializer_list<uint32_t> colours)
{
    std::vector<uint8_t> out;
    for (uint32_t c : colours) out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
    return out;
}

}  // namespace

namespace {

// Writes the width at bytes 16..19 and the height at 20..23, high byte first. These are the IHDR
// size fields after the 8-byte signature and the chunk's length and type.
std::vector<uint8_t> WithPngSize(std::vector<uint8_t> file, uint32_t w, uint32_t h)
{
    for (int i = 0; i < 4; ++i) {
        file[16 + i] = uint8_t(w >> (24 - 8 * i));
        file[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    // zlib's crc32 runs over the chunk type and 13 data bytes starting at 12. The result goes into
    // bytes 29..32, so the chunk stays consistent and only the size is wrong.
    uint32_t crc = uint32_t(crc32(crc32(0L, Z_NULL, 0), &file[12], 17));
    for (int i = 0; i < 4; ++i) file[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return file;
}

// Finds the first FF C0 marker. The height sits at +5 and +6 and the width at +7 and +8, high byte
// first. If no marker is found, the file comes back unchanged. The bound i + 9 < size keeps +8 in
// range.
std::vector<uint8_t> WithJpegSize(std::vector<uint8_t> file, uint32_t w, uint32_t h)
{
    for (size_t i = 2; i + 9 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {
            file[i + 5] = uint8_t(h >> 8), file[i + 6] = uint8_t(h);
            file[i + 7] = uint8_t(w >> 8), file[i + 8] = uint8_t(w);
            break;
        }
    }
    return file;
}

std::vector<uint8_t> WithGifSize(std::vector<uint8_t> file, uint32_t w, uint32_t h)
{
    // The GIF screen width and height are little-endian at bytes 6..9, straight after the six-byte
    // signature.
    file[6] = uint8_t(w), file[7] = uint8_t(w >> 8), file[8] = uint8_t(h), file[9] = uint8_t(h >> 8);
    return file;
}

using RDecoder = std::function<bool(const std::vector<uint8_t>&, RPixelImage&)>;

}  // namespace

// Every kind of bad input fails cleanly and leaves no picture behind: cut
// short at every length, garbage, and headers that claim absurd sizes.
TEST(ImageBadInput, FailsWithoutAPicture)
{
    // The wrappers give every decoder the same call shape, so the tables can hold them side by
    // side. The GIF and dispatcher calls pass an extra 0.
    const RDecoder bmp = [](auto& f, auto& o) { return DecodeBmp(f.data(), f.size(), o); };
    const RDecoder png = [](auto& f, auto& o) { return DecodePng(f.data(), f.size(), o); };
    const RDecoder gif = [](auto& f, auto& o) { return DecodeGif(f.data(), f.size(), 0, o); };
    const RDecoder jpeg = [](auto& f, auto& o) { return DecodeJpeg(f.data(), f.size(), o); };
    const RDecoder any_bmp = [](auto& f, auto& o) {
        return DecodeImage(EImageFormat::Bmp, f.data(), f.size(), 0, o);
    };
    const RDecoder unknown = [](auto& f, auto& o) {
        return DecodeImage(EImageFormat::Unknown, f.data(), f.size(), 0, o);
    };

    // The one odd pixel keeps the sample from being a single colour.
    RPixelImage sample{5, 4, std::vector<uint32_t>(20, 0xFF336699)};
    sample.pixels[7] = 0x10203040;
    const auto bmp_file = EncodeBmp(sample, 24);
    const auto png_file = EncodePng(sample);
    const auto gif_file =
        MakeGif(5, 4, {0xFF0000, 0x00FF00}, {{0, 0, 5, 4, 0, -1, false, std::vector<uint8_t>(20, 1)}});
    const auto jpeg_file = MakeJpeg(sample, 90);

    struct RValid {
        const char* name;
        const RDecoder& decode;
        const std::vector<uint8_t>& file;
        // A BMP needs no padding after its last row, and the first image of a
        // GIF is whole without the trailer byte.
        size_t shortest_accepted;
    };
    // A BMP and a GIF still decode one byte short of the whole file, so only the shorter prefixes
    // must fail.
    const RValid valid[] = {
        {"bmp", bmp, bmp_file, bmp_file.size() - 1},
        {"png", png, png_file, png_file.size()},
        {"gif", gif, gif_file, gif_file.size() - 1},
        {"jpeg", jpeg, jpeg_file, jpeg_file.size()},
    };
    for (const auto& v : valid) {
        RPixelImage image;
        ASSERT_TRUE(v.decode(v.file, image)) << v.name;
        for (size_t len = 0; len < v.shortest_accepted; ++len) {
            std::vector<uint8_t> cut(v.file.begin(), v.file.begin() + long(len));
            // Resetting to the sample before each call means an empty result can only come from
            // the decoder clearing it.
            image = sample;
            EXPECT_FALSE(v.decode(cut, image)) << v.name << " cut to " << len;
            EXPECT_TRUE(image.pixels.empty() && image.width == 0) << v.name << " cut to " << len;
        }
    }

    std::vector<uint8_t> garbage(300);
    // A fixed seed gives the same garbage on every run.
    srand(7);
    for (auto& b : garbage) b = uint8_t(rand());
    // Files are held by value here because the helpers return new vectors. The references in
    // RValid point at the local encoded files, which outlive the loop.
    const struct {
        const char* name;
        const RDecoder& decode;
        std::vector<uint8_t> file;
    } bad[] = {
        {"bmp garbage", bmp, garbage},
        {"png garbage", png, garbage},
        {"gif garbage", gif, garbage},
        {"jpeg garbage", jpeg, garbage},
        {"png as bmp", any_bmp, png_file},
        {"unknown format", unknown, bmp_file},
        {"bmp 100000 square", bmp,
         MakeBmp({.width = 100000, .height = 100000, .bpp = 24, .pixels = {1, 2, 3, 4}})},
        {"bmp too many pixels", bmp,
         MakeBmp({.width = 30000, .height = 30000, .bpp = 1, .pixels = {1, 2, 3, 4}})},
        {"bmp run-length huge", bmp,
         MakeBmp({.width = 30000, .height = 30000, .bpp = 8, .compression = 1, .pixels = {0, 1}})},
        {"bmp zero width", bmp, MakeBmp({.width = 0, .height = 1, .bpp = 24, .pixels = {0, 0, 0, 0}})},
        {"bmp 7 bits", bmp, MakeBmp({.width = 1, .height = 1, .bpp = 7, .pixels = {0, 0, 0, 0}})},
        {"bmp compression 4", bmp,
         MakeBmp({.width = 1, .height = 1, .bpp = 24, .compression = 4, .pixels = {0, 0, 0, 0}})},
        {"bmp top-down run-length", bmp,
         MakeBmp({.width = 1,
                  .height = -1,
                  .bpp = 8,
                  .compression = 1,
                  .extra = Palette({0}),
                  .pixels = {1, 0, 0, 1}})},
        {"bmp header past end", bmp, {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 200, 0, 0, 0}},
        {"png 40000 square", png, WithPngSize(png_file, 40000, 40000)},
        {"png too many pixels", png, WithPngSize(png_file, 20000, 20000)},
        {"png data shorter than the size", png, WithPngSize(png_file, 50, 50)},
        {"gif huge screen", gif, WithGifSize(gif_file, 65535, 65535)},
        {"jpeg 65000 square", jpeg, WithJpegSize(jpeg_file, 65000, 65000)},
    };
    for (const auto& c : bad) {
        // Each case also starts from the sample, so a failure must clear both the pixels and the
        // width.
        RPixelImage image = sample;
        EXPECT_FALSE(c.decode(c.file, image)) << c.name;
        EXPECT_TRUE(image.pixels.empty() && image.width == 0) << c.name;
    }
}
