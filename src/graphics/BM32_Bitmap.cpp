/*
 * TBitmap32 holds a width, a height and a row-major vector of 32-bit pixels whose top byte is
 * alpha, with the pixel count kept equal to width × height. Pictures decoded by the platform image
 * functions, or read from a file or memory, arrive as RPixelImage and are adopted through the
 * moving constructor, which checks their size and applies the alpha rule. Saving encodes back to
 * an RPixelImage copy and replaces the file atomically. A versioned stream record stores the raw
 * pixels. Resize scales by box sampling, CopyRect copies a clipped rectangle, and the GIF loaders
 * turn every decoded frame into a bitmap.
 */
#include "graphics/BM32_Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/Support_Stream.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Image.h"

namespace {
// Written first in every record; ReadRecord refuses any other value.
constexpr int32_t kImageRecordVersion = 800;

// A picture file is replaced only once it was written whole: a full disk or a
// crash keeps the old file as it was.
bool WritePicture(const std::string& file_name, const std::vector<uint8_t>& bytes)
{
    // An empty encoding counts as failure and writes nothing.
    return !bytes.empty() &&
           WriteFileAtomically(NativePath(file_name),
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
}  // namespace

TBitmap32::TBitmap32(int32_t width, int32_t height)
{
    // An invalid or unacceptable size makes SetSize fail, which leaves the members as initialised.
    SetSize(width, height);
}

TBitmap32::TBitmap32(TBitmap32&& other) noexcept
    : m_width(other.m_width), m_height(other.m_height), m_pixels(std::move(other.m_pixels))
{
    // The moved-from bitmap is left empty with zero sizes, so its pixel count still matches.
    other.m_width = other.m_height = 0;
    other.m_pixels.clear();
}

TBitmap32& TBitmap32::operator=(TBitmap32&& other) noexcept
{
    // Without this guard a self-move would clear this bitmap's own pixels.
    if (this != &other) {
        m_width = other.m_width;
        m_height = other.m_height;
        m_pixels = std::move(other.m_pixels);
        other.m_width = other.m_height = 0;
        other.m_pixels.clear();
    }
    return *this;
}

TBitmap32::TBitmap32(RPixelImage&& picture)
{
    // Adopted only when both sizes are positive and the pixel count matches; otherwise this bitmap
    // keeps its initial state.
    if (picture.width >= 1 && picture.height >= 1 &&
        picture.pixels.size() == size_t(picture.width) * size_t(picture.height)) {
        m_width = picture.width;
        m_height = picture.height;
        m_pixels = std::move(picture.pixels);
        ApplyAlphaRule();
    }
    // Emptied in both cases, so the caller never keeps a half-moved picture.
    picture = {};
}

void TBitmap32::Free()
{
    m_width = m_height = 0;
    m_pixels.clear();
    // shrink_to_fit releases the memory, which clear alone keeps.
    m_pixels.shrink_to_fit();
}

bool TBitmap32::SetSize(int32_t width, int32_t height)
{
    if (width < 1 || height < 1) return false;
    // An unchanged size keeps the old pixels. A new size replaces every pixel with 0.
    if (width == m_width && height == m_height) return true;
    if (!ImageSizeAcceptable(width, height)) return false;
    std::vector<uint32_t> fresh(size_t(width) * size_t(height), 0);
    // The new buffer is built before the swap, so the old pixels survive until it exists.
    m_pixels.swap(fresh);
    m_width = width;
    m_height = height;
    return true;
}

void TBitmap32::SetSizeAndFill(int32_t width, int32_t height, uint32_t pixel)
{
    // Also fills when the size was already the same.
    if (SetSize(width, height)) Fill(pixel);
}

void TBitmap32::Fill(uint32_t pixel)
{
    std::fill(m_pixels.begin(), m_pixels.end(), pixel);
}

uint32_t TBitmap32::GetPixel(int32_t x, int32_t y) const
{
    // A read outside the bitmap gives 0 rather than failing.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
}

void TBitmap32::SetPixel(int32_t x, int32_t y, uint32_t pixel)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = pixel;
}

void TBitmap32::ApplyAlphaRule()
{
    // Applies only to a bitmap without any alpha: when every pixel's top byte is 0, all are made
    // opaque. For example, 0x00FF0000 becomes 0xFFFF0000; a single pixel with nonzero alpha leaves
    // the whole bitmap untouched.
    if (std::any_of(m_pixels.begin(), m_pixels.end(), [](uint32_t p) { return (p >> 24) != 0; })) return;
    for (uint32_t& p : m_pixels) p |= 0xFF000000u;
}

bool TBitmap32::ReadRecord(CStream& stream)
{
    if (stream.ReadInteger() != kImageRecordVersion) return false;
    int32_t width = stream.ReadInteger();
    int32_t height = stream.ReadInteger();
    if (width < 0 || height < 0) return false;
    // A zero-area record has no pixel block, matching WriteRecord. The area is computed in 64 bits
    // so that large sizes cannot overflow.
    if (int64_t(width) * height < 1) {
        Free();
        return true;
    }
    size_t count = 0;
    const uint8_t* bytes = stream.ReadStreamInPlace(count);
    // The block must hold exactly 4 bytes per pixel, computed in 64 bits. The old pixels are freed
    // only after this check, so a bad record keeps them.
    if (count != uint64_t(width) * uint64_t(height) * 4) return false;
    Free();
    m_pixels.resize(size_t(width) * size_t(height));
    std::memcpy(m_pixels.data(), bytes, count);
    m_width = width;
    m_height = height;
    return true;
}

void TBitmap32::WriteRecord(CStream& stream) const
{
    stream.WriteInteger(kImageRecordVersion);
    stream.WriteInteger(m_width);
    stream.WriteInteger(m_height);
    // An empty bitmap writes only the version and sizes, which ReadRecord reads back as empty.
    if (Empty()) return;
    CStream block;
    block.WriteBytes(m_pixels.data(), m_pixels.size() * 4);
    stream.WriteStream(block);
}

bool TBitmap32::LoadFromFile(const std::string& file_name)
{
    std::vector<uint8_t> bytes;
    // A name with an unknown image format is refused before the file is read; the format is chosen
    // from the name again in LoadFromMemory.
    if (ImageFormatFromName(file_name) == EImageFormat::Unknown || !ReadWholeFile(file_name, bytes))
        return false;
    return LoadFromMemory(bytes.data(), bytes.size(), file_name);
}

bool TBitmap32::LoadFromMemory(const uint8_t* data, size_t size, std::string_view file_name)
{
    RPixelImage picture;
    if (!DecodeImage(ImageFormatFromName(file_name), data, size, PixelFromColour(kPictureBackgroundColour, 0),
                     picture))
        return false;
    *this = TBitmap32(std::move(picture));
    return true;
}

bool TBitmap32::LoadBmp(const uint8_t* data, size_t size)
{
    RPixelImage picture;
    if (!DecodeBmp(data, size, picture)) return false;
    *this = TBitmap32(std::move(picture));
    return true;
}

bool TBitmap32::LoadPng(const uint8_t* data, size_t size)
{
    RPixelImage picture;
    if (!DecodePng(data, size, picture)) return false;
    *this = TBitmap32(std::move(picture));
    return true;
}

RPixelImage TBitmap32::ToPixelImage() const
{
    // Copies the pixels, so the encoders never touch the bitmap.
    return RPixelImage{m_width, m_height, m_pixels};
}

std::vector<uint8_t> TBitmap32::EncodePng() const
{
    return ::EncodePng(ToPixelImage());
}

std::vector<uint8_t> TBitmap32::EncodeBmp(int bits_per_pixel) const
{
    return ::EncodeBmp(ToPixelImage(), bits_per_pixel);
}

bool TBitmap32::SavePng(const std::string& file_name) const
{
    return WritePicture(file_name, EncodePng());
}

bool TBitmap32::SaveBmp(const std::string& file_name, int bits_per_pixel) const
{
    return WritePicture(file_name, EncodeBmp(bits_per_pixel));
}

void TBitmap32::Resize(int32_t width, int32_t height, int32_t samples)
{
    // Does nothing for invalid, unchanged or unacceptable sizes, and for an empty bitmap.
    if (width < 1 || height < 1 || (width == m_width && height == m_height) || Empty() ||
        !ImageSizeAcceptable(width, height))
        return;
    // The old pixels move out first, so SetSize below creates a new zeroed bitmap of the target
    // size.
    const TBitmap32 old(std::move(*this));
    SetSize(width, height);
    // Each output pixel averages d × d samples taken at fractions of its position. For example,
    // width 10 scaled to 20 gives fx = 2, and output x = 5 with d = 2 samples 5.0 and 5.5, both
    // mapping to source column 2.
    const int32_t d = std::max(samples, 1);
    const double fx = double(width) / old.m_width, fy = double(height) / old.m_height;
    const double count = double(d) * d;
    // Floating error must never step past the last source row or column.
    auto source = [](double v, double f, int32_t limit) {
        return std::clamp(int32_t(std::floor(v / f)), 0, limit - 1);
    };
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* out = Row(y);
        for (int32_t x = 0; x < width; ++x) {
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int32_t j = 0; j < d; ++j) {
                const uint32_t* row = old.Row(source(y + double(j) / d, fy, old.m_height));
                for (int32_t i = 0; i < d; ++i) {
                    uint32_t p = row[source(x + double(i) / d, fx, old.m_width)];
                    // Fully transparent samples add nothing, but the sum is still divided by d ×
                    // d. So with d = 2 and two opaque white samples, each channel becomes 510/4 =
                    // 127.5, which rounds to 128, and edges next to transparency fade and darken.
                    if ((p >> 24) == 0) continue;
                    for (int c = 0; c < 4; ++c) sum[c] += p >> (8 * c) & 0xFF;
                }
            }
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) pixel |= uint32_t(std::nearbyint(double(sum[c]) / count)) << (8 * c);
            out[x] = pixel;
        }
    }
}

void TBitmap32::CopyRect(int32_t dest_x, int32_t dest_y, const TBitmap32& source, int32_t src_x,
                         int32_t src_y, int32_t width, int32_t height)
{
    // Copying within one bitmap could overwrite rows before they are read, so a copy of the source
    // is used instead.
    if (&source == this) {  // rows could overlap: copy from a snapshot
        const TBitmap32 snapshot(source);
        CopyRect(dest_x, dest_y, snapshot, src_x, src_y, width, height);
        return;
    }
    // 64-bit values keep the offset and size sums from overflowing.
    int64_t dx = dest_x, dy = dest_y, sx = src_x, sy = src_y, w = width, h = height;
    auto clip_start = [](int64_t& a, int64_t& b, int64_t& size) {
        // A negative start on either side moves both starts by the larger deficit. For example,
        // dest_x -3 and src_x 1 with width 10 become 0, 4 and width 7.
        int64_t shift = std::max<int64_t>({0, -a, -b});
        a += shift;
        b += shift;
        size -= shift;
    };
    clip_start(dx, sx, w);
    clip_start(dy, sy, h);
    // Then the width and height are clipped at the right and bottom edges of both bitmaps.
    w = std::min({w, int64_t(m_width) - dx, int64_t(source.m_width) - sx});
    h = std::min({h, int64_t(m_height) - dy, int64_t(source.m_height) - sy});
    if (w < 1 || h < 1) return;
    for (int64_t row = 0; row < h; ++row)
        std::memcpy(Row(int32_t(dy + row)) + dx, source.Row(int32_t(sy + row)) + sx, size_t(w) * 4);
}

RPixelBox TBitmap32::AlphaBoundingBox(int32_t tolerance) const
{
    // The box starts inverted. Pixels with alpha at or below `tolerance` are ignored, and if none
    // is above it the box comes back unchanged, with left greater than right whenever the width
    // exceeds 1.
    RPixelBox box{m_width - 1, m_height - 1, 0, 0};
    for (int32_t y = 0; y < m_height; ++y) {
        const uint32_t* row = Row(y);
        for (int32_t x = 0; x < m_width; ++x) {
            if (int32_t(row[x] >> 24) <= tolerance) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

bool LoadGifFrames(const uint8_t* data, size_t size, std::vector<TBitmap32>& frames)
{
    // Cleared first, so a failed decode leaves no frames.
    frames.clear();
    std::vector<RPixelImage> pictures;
    if (!DecodeGifFrames(data, size, PixelFromColour(kAnimationCanvasColour, 0), pictures)) return false;
    // Each frame passes through the moving constructor, so the alpha rule applies to every frame
    // and a frame of mismatched size becomes an empty bitmap.
    for (RPixelImage& picture : pictures) frames.emplace_back(std::move(picture));
    return true;
}

bool LoadGifFrames(const std::string& file_name, std::vector<TBitmap32>& frames)
{
    std::vector<uint8_t> bytes;
    // A file that cannot be read also leaves no frames.
    if (!ReadWholeFile(file_name, bytes)) {
        frames.clear();
        return false;
    }
    return LoadGifFrames(bytes.data(), bytes.size(), frames);
}
