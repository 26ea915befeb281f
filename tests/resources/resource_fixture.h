#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/Support_Stream.h"
#include "graphics/BM32_Bitmap.h"
#include "resources/Sprite_Mask.h"

namespace resource_test {

constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kClear = 0x00000000;

// A picture given row by row.
inline TBitmap32 Picture(int32_t w, int32_t h, std::initializer_list<uint32_t> pixels)
{
    TBitmap32 b(w, h);
    std::copy(pixels.begin(), pixels.end(), b.Pixels());
    return b;
}

// A w × h picture whose pixels are opaque exactly where `rows` has '#'.
inline TBitmap32 Shape(const std::vector<std::string>& rows)
{
    TBitmap32 b(int32_t(rows[0].size()), int32_t(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            b.SetPixel(int32_t(x), int32_t(y), rows[y][x] == '#' ? kOpaqueRed : kClear);
    return b;
}

// The mask's bits drawn as '#' and '.', row by row.
inline std::vector<std::string> Bits(const TMask& m)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < m.Height(); ++y) {
        std::string row;
        for (int32_t x = 0; x < m.Width(); ++x) row += m.Bit(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<uint32_t> PixelsOf(const TBitmap32& b)
{
    return std::vector<uint32_t>(b.Pixels(), b.Pixels() + size_t(b.Width()) * size_t(b.Height()));
}

// Writes an image record by hand, as the editing tool stores one.
inline void WriteImage(CStream& s, const TBitmap32& b)
{
    s.WriteInteger(800);
    s.WriteInteger(b.Width());
    s.WriteInteger(b.Height());
    if (b.Empty()) return;
    s.WriteInteger(b.Width() * b.Height() * 4);
    s.WriteBytes(b.Pixels(), size_t(b.Width()) * size_t(b.Height()) * 4);
}

// A mask record by hand: box in the stored order left, right, bottom, top.
inline void WriteMask(CStream& s, const std::vector<std::string>& rows, RPixelBox box)
{
    s.WriteInteger(800);
    s.WriteInteger(int32_t(rows[0].size()));
    s.WriteInteger(int32_t(rows.size()));
    s.WriteInteger(box.left);
    s.WriteInteger(box.right);
    s.WriteInteger(box.bottom);
    s.WriteInteger(box.top);
    for (const std::string& row : rows)
        for (char c : row) s.WriteInteger(c == '#' ? 1 : 0);
}

inline std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "resources_" + name;
}

// A sprite file: magic, then the compressed body.
inline CStream SpriteFile(int32_t magic, int32_t version, const std::vector<TBitmap32>& frames, int32_t shape,
                          int32_t tolerance, bool separate, int32_t mode, RPixelBox box)
{
    CStream body;
    body.WriteInteger(version);
    body.WriteInteger(2);
    body.WriteInteger(3);
    body.WriteInteger(int32_t(frames.size()));
    for (const TBitmap32& f : frames) WriteImage(body, f);
    for (int32_t v : {shape, tolerance, separate ? 1 : 0, mode, box.left, box.right, box.bottom, box.top})
        body.WriteInteger(v);
    CStream file;
    file.WriteInteger(magic);
    file.WriteCompressed(body);
    file.Seek(0);
    return file;
}

// A background file: magic, then the compressed body with the editor's fields.
inline CStream BackgroundFile(int32_t magic, int32_t version, const TBitmap32& image)
{
    CStream body;
    body.WriteInteger(version);
    body.WriteBoolean(true);
    for (int32_t v : {16, 16, 1, 2, 3, 4}) body.WriteInteger(v);
    WriteImage(body, image);
    CStream file;
    file.WriteInteger(magic);
    file.WriteCompressed(body);
    file.Seek(0);
    return file;
}

}  // namespace resource_test
