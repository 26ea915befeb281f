#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CStream;
struct RPixelImage;

// A rectangle of pixel indices, both ends included.
struct RPixelBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Colour integer 0x00BBGGRR of the background a loaded picture is drawn onto,
// and of the canvas animated pictures are composed on for sprites.
constexpr int32_t kPictureBackgroundColour = 0xFFFFFE;
constexpr int32_t kAnimationCanvasColour = 0x008040;

// The in-memory 32-bit picture every sprite frame, background, font sheet and
// capture passes through before it becomes a texture. Pixels are rows from the
// top, each a little-endian 0xAARRGGBB word (bytes blue, green, red, alpha).
class TBitmap32 {
  public:
    TBitmap32() = default;
    TBitmap32(int32_t width, int32_t height);  // every byte 0; empty when either is below 1
    TBitmap32(const TBitmap32&) = default;
    TBitmap32(TBitmap32&& other) noexcept;
    TBitmap32& operator=(const TBitmap32&) = default;
    TBitmap32& operator=(TBitmap32&& other) noexcept;
    // Takes a decoded picture's pixels and applies the alpha rule.
    explicit TBitmap32(RPixelImage&& picture);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    bool Empty() const { return m_width == 0; }
    uint32_t* Pixels() { return m_pixels.data(); }
    const uint32_t* Pixels() const { return m_pixels.data(); }
    uint32_t* Row(int32_t y) { return m_pixels.data() + size_t(y) * size_t(m_width); }
    const uint32_t* Row(int32_t y) const { return m_pixels.data() + size_t(y) * size_t(m_width); }

    void Free();
    // Nothing when either side is below 1 or the size is unchanged; otherwise
    // the old pixels are gone and the new ones are all 0. A size beyond what any
    // picture may take (kMaxImagePixels) is refused, leaving the bitmap as it
    // was; the result says whether the bitmap now has the size asked for.
    bool SetSize(int32_t width, int32_t height);
    void SetSizeAndFill(int32_t width, int32_t height, uint32_t pixel);
    void Fill(uint32_t pixel);

    uint32_t GetPixel(int32_t x, int32_t y) const;        // 0 outside the picture
    void SetPixel(int32_t x, int32_t y, uint32_t pixel);  // ignored outside

    // When no pixel has a non-zero alpha, every alpha becomes 255: pictures
    // without an alpha channel come out opaque.
    void ApplyAlphaRule();

    // The image record of the game data: int32 version 800, width, height and,
    // when width × height ≥ 1, a block of width × height × 4 bytes. False for
    // another version, negative sizes or a block of the wrong length; a record
    // cut short raises EStreamError like every other stream read.
    bool ReadRecord(CStream& stream);
    void WriteRecord(CStream& stream) const;

    // Picture files, chosen by the extension of `file_name` (any case): BMP
    // (bmp, rle, dib), PNG, GIF (its first image) and JPEG. The picture is drawn
    // onto kPictureBackgroundColour, then the alpha rule applies. False, with the
    // bitmap unchanged, when the file is missing, the extension has no reader or
    // the contents do not decode.
    bool LoadFromFile(const std::string& file_name);
    bool LoadFromMemory(const uint8_t* data, size_t size, std::string_view file_name);
    // A Windows bitmap file in memory, as the game data stores its pictures.
    bool LoadBmp(const uint8_t* data, size_t size);
    bool LoadBmp(const std::vector<uint8_t>& bytes) { return LoadBmp(bytes.data(), bytes.size()); }
    bool LoadPng(const uint8_t* data, size_t size);
    bool LoadPng(const std::vector<uint8_t>& bytes) { return LoadPng(bytes.data(), bytes.size()); }

    // Encoded files; empty for an empty bitmap.
    std::vector<uint8_t> EncodePng() const;
    std::vector<uint8_t> EncodeBmp(int bits_per_pixel = 32) const;  // 24 or 32
    bool SavePng(const std::string& file_name) const;               // false when writing fails
    bool SaveBmp(const std::string& file_name, int bits_per_pixel = 32) const;

    // Scales to width × height looking at samples × samples source points per
    // target pixel; transparent samples add nothing to the channel sums. An
    // empty bitmap or a refused size leaves the bitmap as it is.
    void Resize(int32_t width, int32_t height, int32_t samples);
    // Copies the four bytes of every pixel of the source rectangle to (dest_x,
    // dest_y), clipped against both pictures.
    void CopyRect(int32_t dest_x, int32_t dest_y, const TBitmap32& source, int32_t src_x, int32_t src_y,
                  int32_t width, int32_t height);
    // The smallest box holding every pixel whose alpha exceeds `tolerance`;
    // inverted (left = width − 1, top = height − 1, right = bottom = 0) when none does.
    RPixelBox AlphaBoundingBox(int32_t tolerance) const;

    RPixelImage ToPixelImage() const;

  private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint32_t> m_pixels;
};

// Every image of an animated GIF file as its own bitmap, composed as sprites
// need them (on kAnimationCanvasColour). False when the file does not decode.
bool LoadGifFrames(const std::string& file_name, std::vector<TBitmap32>& frames);
bool LoadGifFrames(const uint8_t* data, size_t size, std::vector<TBitmap32>& frames);

// The pixel value of a colour integer 0x00BBGGRR with the given alpha byte.
constexpr uint32_t PixelFromColour(int32_t colour, uint32_t alpha)
{
    uint32_t c = uint32_t(colour);
    return alpha << 24 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
