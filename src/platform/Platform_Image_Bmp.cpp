// Windows bitmap files. Our own reader and writer: BMP is the format the game
// data stores its pictures in, so every variant a Windows tool writes must load.

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Platform_Image.h"

namespace {

// Compression codes as the info header stores them; only these five are accepted.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

uint32_t Le16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Le32(const uint8_t* p)
{
    return Le16(p) | Le16(p + 2) << 16;
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Packs channels into the 0xAARRGGBB layout of RPixelImage.
constexpr uint32_t Pixel(uint32_t b, uint32_t g, uint32_t r, uint32_t a)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// One channel of a bit-field pixel, widened to 8 bits; `fallback` when the mask is empty.
struct RChannel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit RChannel(uint32_t m) : mask(m)
    {
        if (m) {
            // The shift drops the mask's trailing zero bits, and bits counts what remains, so a
            // mask of 0x03E0 gives shift 5 and 5 bits.
            shift = std::countr_zero(m);
            bits = std::popcount(m >> shift);
        }
    }
    uint32_t Get(uint32_t v, uint32_t fallback) const
    {
        if (!mask) return fallback;
        uint32_t x = (v & mask) >> shift;
        // Wider channels keep their top 8 bits. Narrower ones are scaled with rounding: a 5-bit 31
        // gives 255 and 16 gives (4080 + 15) / 31 = 132.
        if (bits >= 8) return x >> (bits - 8);
        uint32_t max = (1u << bits) - 1;
        return (x * 255 + max / 2) / max;
    }
};

struct RBmpHeader {
    int64_t width = 0, height = 0;
    bool top_down = false;
    uint32_t bpp = 0, compression = kRgb;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool has_masks = false;
    std::vector<uint32_t> palette;
};

// Fills `h` and finds where pixel data starts. It rejects files whose headers do not fit, sizes
// the limits refuse, unknown compressions and bit depths, and RLE with the wrong depth or top-down
// rows.
bool ReadHeader(const uint8_t* data, size_t size, RBmpHeader& h, size_t& pixel_offset)
{
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
    uint32_t off_bits = Le32(data + 10);
    const uint8_t* info = data + 14;
    uint32_t info_size = Le32(info);
    // The upper bound keeps every later read of the info header inside the file.
    if (info_size < 12 || info_size > size - 14) return false;
    size_t pos = 14 + info_size;
    size_t palette_entry = 4;
    uint32_t colours_used = 0;
    // A 12-byte core header has 16-bit unsigned width, 16-bit signed height and 3-byte palette
    // entries with no padding byte.
    if (info_size == 12) {
        h.width = Le16(info + 4);
        h.height = int16_t(Le16(info + 6));
        h.bpp = Le16(info + 10);
        palette_entry = 3;
    } else {
        if (info_size < 40) return false;
        h.width = int32_t(Le32(info + 4));
        h.height = int32_t(Le32(info + 8));
        h.bpp = Le16(info + 14);
        h.compression = Le32(info + 16);
        colours_used = Le32(info + 32);
        if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
            size_t count = h.compression == kAlphaBitfields ? 4 : 3;
            const uint8_t* masks = info + 40;
            // When the info header is too short to hold the masks, they are read from the bytes
            // right after it, and the palette position moves past them.
            if (info_size < 40 + count * 4) {  // masks follow a short header
                if (size - pos < count * 4) return false;
                masks = data + pos;
                pos += count * 4;
            } else if (info_size >= 56) {
                // Headers of 56 bytes or more carry an alpha mask too, so four masks are read even
                // for compression 3.
                count = 4;
            }
            for (size_t i = 0; i < count; ++i) h.masks[i] = Le32(masks + i * 4);
            h.has_masks = true;
        }
    }
    if (h.height < 0) {
        h.top_down = true;
        h.height = -h.height;
    }
    if (h.width < 1 || h.height < 1 || !ImageSizeAcceptable(h.width, h.height)) return false;
    bool rle = h.compression == kRle8 || h.compression == kRle4;
    // RLE files must be bottom-up and use 8 bits for RLE8 and 4 for RLE4.
    if (rle && (h.top_down || h.bpp != (h.compression == kRle8 ? 8u : 4u))) return false;
    if (h.has_masks && h.bpp != 16 && h.bpp != 32) return false;
    if (!rle && !h.has_masks && h.compression != kRgb) return false;
    switch (h.bpp) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return false;
    }
    if (h.bpp <= 8) {
        // A zero colours-used field means a full palette: 256 entries at 8 bits, 2 at 1 bit.
        // Larger claims are capped at that count.
        size_t count = colours_used ? std::min<uint32_t>(colours_used, 1u << h.bpp) : 1u << h.bpp;
        // Files that claim more entries than they hold keep the ones present; the rest read black.
        size_t avail = (size - pos) / palette_entry;
        h.palette.assign(count, Pixel(0, 0, 0, 255));
        for (size_t i = 0; i < std::min(count, avail); ++i) {
            const uint8_t* e = data + pos + i * palette_entry;
            h.palette[i] = Pixel(e[0], e[1], e[2], 255);
        }
        pos += std::min(count, avail) * palette_entry;
    }
    // The file's pixel offset is used only when it lies past the header and palette and inside the
    // file; otherwise the pixels are taken to follow the palette directly.
    pixel_offset = off_bits >= pos && off_bits < size ? off_bits : pos;
    return pixel_offset < size;
}

uint32_t PaletteColour(const RBmpHeader& h, uint32_t index)
{
    return index < h.palette.size() ? h.palette[index] : Pixel(0, 0, 0, 255);
}

bool DecodeRows(const uint8_t* data, size_t size, const RBmpHeader& h, RPixelImage& out)
{
    // Rows are padded to 4 bytes: width 3 at 24 bits gives 9 bytes of pixels in a stride of 12.
    // 64-bit arithmetic keeps the products from wrapping.
    uint64_t row_bytes = (uint64_t(h.width) * h.bpp + 7) / 8;
    uint64_t stride = (uint64_t(h.width) * h.bpp + 31) / 32 * 4;
    // The last row may lack its padding; everything before it must be there.
    if (stride * uint64_t(h.height - 1) + row_bytes > size) return false;
    // 16-bit pixels without bit fields are 5-5-5 with no alpha, and a missing alpha mask reads as
    // 255.
    uint32_t masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
    if (h.has_masks) std::copy(h.masks, h.masks + 4, masks);
    RChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    for (int64_t y = 0; y < h.height; ++y) {
        const uint8_t* src = data + stride * uint64_t(y);
        // Bottom-up files store the last picture row first, so destination rows are flipped unless
        // the header said top-down.
        uint32_t* dst = out.pixels.data() + (h.top_down ? y : h.height - 1 - y) * h.width;
        for (int64_t x = 0; x < h.width; ++x) {
            switch (h.bpp) {
                case 1:
                    // Sub-byte pixels are packed most significant bits first: bit 7 is the
                    // leftmost 1-bit pixel, and the high nibble is the left 4-bit pixel.
                    dst[x] = PaletteColour(h, src[x >> 3] >> (7 - (x & 7)) & 1);
                    break;
                case 4:
                    dst[x] = PaletteColour(h, src[x >> 1] >> ((x & 1) ? 0 : 4) & 15);
                    break;
                case 8:
                    dst[x] = PaletteColour(h, src[x]);
                    break;
                case 16: {
                    uint32_t v = Le16(src + x * 2);
                    dst[x] = Pixel(blue.Get(v, 0), green.Get(v, 0), red.Get(v, 0), alpha.Get(v, 255));
                    break;
                }
                case 24:
                    dst[x] = Pixel(src[x * 3], src[x * 3 + 1], src[x * 3 + 2], 255);
                    break;
                case 32: {
                    uint32_t v = Le32(src + x * 4);
                    dst[x] = h.has_masks
                                 ? Pixel(blue.Get(v, 0), green.Get(v, 0), red.Get(v, 0), alpha.Get(v, 255))
                                 : v;
                    break;
                }
            }
        }
    }
    return true;
}

// Run-length data: pairs of (count, index) or escapes (0 then 0 end of line, 1 end
// of picture, 2 skip right/down, n ≥ 3 that many literal indices, padded to 16 bits).
// Pixels the data skips keep palette entry 0; running out of data ends the picture.
bool DecodeRle(const uint8_t* data, size_t size, const RBmpHeader& h, RPixelImage& out)
{
    bool four = h.compression == kRle4;
    std::fill(out.pixels.begin(), out.pixels.end(), PaletteColour(h, 0));
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    // Pixels beyond the picture are dropped but still advance x, so a run that overshoots a row
    // cannot write into the next one.
    auto put = [&](uint32_t index) {
        if (x < h.width && y < h.height)
            out.pixels[(h.height - 1 - y) * h.width + x] = PaletteColour(h, index);
        ++x;
    };
    size_t p = 0;
    while (p + 1 < size && y < h.height) {
        uint8_t count = data[p], value = data[p + 1];
        p += 2;
        if (count) {
            // In RLE4, a run alternates the high and low nibble of `value`, high first.
            for (int i = 0; i < count; ++i) put(four ? (i & 1 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // A delta escape missing its two bytes ends the picture like running out of data.
            if (p + 1 >= size) break;
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else {
            size_t bytes = four ? (value + 1) / 2 : value;
            // Unlike a short run, a literal run cut off by the end of the data fails the whole
            // decode.
            if (bytes > size - p) return false;
            for (int i = 0; i < value; ++i)
                put(four ? (i & 1 ? data[p + i / 2] & 15 : data[p + i / 2] >> 4) : data[p + i]);
            // Literal bytes are padded to an even count: an RLE4 run of 5 indices takes 3 bytes
            // and advances p by 4.
            p += (bytes + 1) & ~size_t(1);
        }
    }
    return true;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, RPixelImage& out)
{
    // `out` is cleared first and receives the image only on success, so every failure leaves it
    // empty.
    out = {};
    RBmpHeader h;
    size_t offset = 0;
    if (!data || !ReadHeader(data, size, h, offset)) return false;
    RPixelImage image;
    image.width = int32_t(h.width);
    image.height = int32_t(h.height);
    // ReadHeader has already applied the size limits, so the product fits in size_t.
    image.pixels.resize(size_t(h.width * h.height));
    bool ok = h.compression == kRle8 || h.compression == kRle4
                  ? DecodeRle(data + offset, size - offset, h, image)
                  : DecodeRows(data + offset, size - offset, h, image);
    if (!ok) return false;
    out = std::move(image);
    return true;
}

std::vector<uint8_t> EncodeBmp(const RPixelImage& image, int bits_per_pixel)
{
    // Any depth other than 24 writes 32 bits per pixel.
    const uint32_t bpp = bits_per_pixel == 24 ? 24 : 32;
    const uint32_t w = uint32_t(std::max(image.width, 0)), h = uint32_t(std::max(image.height, 0));
    if (w == 0 || h == 0 || image.pixels.size() != size_t(w) * h) return {};
    const uint32_t stride = (w * bpp + 31) / 32 * 4;
    const uint32_t data_size = stride * h;
    std::vector<uint8_t> out;
    out.reserve(54 + data_size);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + data_size);
    Put32(out, 0);
    // The pixels start at 54 bytes: the 14-byte file header plus the 40-byte info header, with no
    // palette.
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, w);
    // A positive height marks the file bottom-up, so the loop below writes the picture's last row
    // first.
    Put32(out, h);
    Put16(out, 1);
    Put16(out, bpp);
    Put32(out, kRgb);
    Put32(out, data_size);
    // Written as pixels per metre, the unit of the info header.
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // Counts y down from h − 1 to 0 without the unsigned counter wrapping below zero.
    for (uint32_t y = h; y-- > 0;) {
        size_t start = out.size();
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t v = image.pixels[size_t(y) * w + x];
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
            out.push_back(uint8_t(v >> 16));
            if (bpp == 32) out.push_back(uint8_t(v >> 24));
        }
        // Zero bytes pad each row out to the 4-byte stride.
        out.resize(start + stride, 0);
    }
    return out;
}
