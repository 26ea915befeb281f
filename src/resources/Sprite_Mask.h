#pragma once

#include <cstdint>
#include <vector>

#include "graphics/BM32_Bitmap.h"

class CStream;

inline bool operator==(const RPixelBox& a, const RPixelBox& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

enum : int32_t { MASK_PRECISE = 0, MASK_RECTANGLE = 1, MASK_ELLIPSE = 2, MASK_DIAMOND = 3 };
enum : int32_t { BBOX_AUTOMATIC = 0, BBOX_FULL = 1, BBOX_MANUAL = 2 };

// The collision bits of one frame (or of all frames merged) and the box
// outside which no bit is set. An empty mask (0 × 0, box 0, 0, 0, 0) collides
// with nothing.
class TMask {
  public:
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    const RPixelBox& Box() const { return m_box; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    // False outside the mask.
    bool Bit(int32_t x, int32_t y) const
    {
        return x >= 0 && y >= 0 && x < m_width && y < m_height &&
               m_bits[size_t(y) * size_t(m_width) + size_t(x)];
    }

    // The mask record: int32 800, width, height, left, right, bottom, top, then
    // one bool per bit row by row. Another version leaves the mask empty and
    // reads nothing more (true). False for negative sizes or more bits than the
    // stream holds; a record cut short raises EStreamError.
    bool ReadRecord(CStream& stream);
    void WriteRecord(CStream& stream) const;

    // Made from `frame`; empty when the frame is empty.
    void Build(const TBitmap32& frame, int32_t box_mode, const RPixelBox& box, int32_t shape,
               int32_t tolerance);
    // Folds `other` (made with the same shape) into this mask: the box becomes
    // the union; precise bits are or-ed, the other shapes are redrawn over the
    // whole union box.
    void Merge(const TMask& other, int32_t shape);

    bool operator==(const TMask&) const = default;

  private:
    void SetBit(int32_t x, int32_t y, bool on) { m_bits[size_t(y) * size_t(m_width) + size_t(x)] = on; }
    // Sets every bit of the box (clipped to the mask) by the shape's test.
    void DrawShape(const RPixelBox& box, int32_t shape);

    int32_t m_width = 0;
    int32_t m_height = 0;
    RPixelBox m_box;
    std::vector<uint8_t> m_bits;  // row by row
};
