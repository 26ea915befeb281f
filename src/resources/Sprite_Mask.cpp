/*
 * Holds one frame's collision bits: reading and writing their record, building them from a frame,
 * and folding frames together. Build fixes the box by mode (alpha bounds, the whole frame, or a
 * given box clipped to the frame). It then sets bits either by testing each pixel's alpha against
 * the tolerance, or by drawing a rectangle, ellipse or diamond through RShapeGeometry. Merge joins
 * masks built with the same shape into one shared mask, widening the box to their union.
 */
#include "resources/Sprite_Mask.h"

#include <algorithm>
#include <cmath>

#include "common/Support_Stream.h"

namespace {
// Only this record version is read; any other leaves the mask empty.
constexpr int32_t kMaskRecordVersion = 800;

// The inscribed-shape tests work on the box's real centre and radii; a box one
// pixel wide has radius 0.5 and still covers its centre column.
struct RShapeGeometry {
    double cx, cy, rx, ry;
    // For a box from 0 to 9, cx is 4.5 and rx is 4.5 + 0.5 = 5; for a single column at 3, cx is 3
    // and rx is 0.5.
    explicit RShapeGeometry(const RPixelBox& box)
        : cx((box.left + box.right) / 2.0),
          cy((box.top + box.bottom) / 2.0),
          rx(cx - box.left + 0.5),
          ry(cy - box.top + 0.5)
    {
    }
    // rx is positive exactly when right >= left, so an inverted box fails.
    bool Usable() const { return rx > 0 && ry > 0; }
    bool InEllipse(int32_t x, int32_t y) const
    {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        // The test is strict: in a 0 to 9 box, corner pixel (0, 0) gives 0.81 + 0.81 = 1.62 and
        // lies outside.
        return dx * dx + dy * dy < 1;
    }
    bool InDiamond(int32_t x, int32_t y) const
    {
        // Points on the edge are excluded: in a 0 to 9 box, (0, 4) gives 0.9 + 0.1 = 1.0, which is
        // not below 1.
        return std::abs((x - cx) / rx) + std::abs((y - cy) / ry) < 1;
    }
};
}  // namespace

bool TMask::ReadRecord(CStream& stream)
{
    *this = TMask();
    // The reset above makes every early return, and any read that raises midway, leave an empty
    // mask.
    if (stream.ReadInteger() != kMaskRecordVersion) return true;
    const int32_t width = stream.ReadInteger();
    const int32_t height = stream.ReadInteger();
    RPixelBox box;
    box.left = stream.ReadInteger();
    box.right = stream.ReadInteger();
    box.bottom = stream.ReadInteger();
    box.top = stream.ReadInteger();
    if (width < 0 || height < 0) return false;
    // Checked before allocating, so a damaged size cannot ask for gigabytes.
    const uint64_t count = uint64_t(width) * uint64_t(height);
    // The bit count may not exceed a quarter of the remaining bytes.
    if (count > stream.Remaining() / 4) return false;
    std::vector<uint8_t> bits(count);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bits[size_t(y) * size_t(width) + size_t(x)] = stream.ReadBoolean();
    m_width = width;
    m_height = height;
    m_box = box;
    // Fields are assigned only after all bits are read, so a failed read never leaves a
    // half-filled mask.
    m_bits = std::move(bits);
    return true;
}

void TMask::WriteRecord(CStream& stream) const
{
    // Same field order as ReadRecord: width, height, then left, right, bottom, top, then the bits.
    stream.WriteInteger(kMaskRecordVersion);
    stream.WriteInteger(m_width);
    stream.WriteInteger(m_height);
    stream.WriteInteger(m_box.left);
    stream.WriteInteger(m_box.right);
    stream.WriteInteger(m_box.bottom);
    stream.WriteInteger(m_box.top);
    for (uint8_t bit : m_bits) stream.WriteBoolean(bit != 0);
}

void TMask::Build(const TBitmap32& frame, int32_t box_mode, const RPixelBox& box, int32_t shape,
                  int32_t tolerance)
{
    *this = TMask();
    if (frame.Empty()) return;
    m_width = frame.Width();
    m_height = frame.Height();
    m_bits.assign(size_t(m_width) * size_t(m_height), 0);
    if (box_mode == BBOX_AUTOMATIC) {
        m_box = frame.AlphaBoundingBox(tolerance);
    } else if (box_mode == BBOX_FULL) {
        m_box = {0, 0, m_width - 1, m_height - 1};
    } else {
        // A given box is clipped to the frame: left -5 and right 100 on a 32-wide frame become 0
        // and 31.
        m_box = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, m_width - 1),
                 std::min(box.bottom, m_height - 1)};
    }
    if (shape == MASK_PRECISE) {
        const int32_t left = std::max(m_box.left, 0), top = std::max(m_box.top, 0);
        for (int32_t y = top; y <= m_box.bottom && y < m_height; ++y)
            for (int32_t x = left; x <= m_box.right && x < m_width; ++x)
                SetBit(x, y, int32_t(frame.GetPixel(x, y) >> 24) > tolerance);
    } else {
        DrawShape(m_box, shape);
    }
}

void TMask::DrawShape(const RPixelBox& box, int32_t shape)
{
    const RShapeGeometry g(box);
    // Shapes are measured on the unclipped box, so a box reaching past the frame cuts the shape
    // off rather than shrinking it.
    if ((shape == MASK_ELLIPSE || shape == MASK_DIAMOND) && !g.Usable()) return;
    // Unknown shape values leave every bit off.
    if (shape != MASK_RECTANGLE && shape != MASK_ELLIPSE && shape != MASK_DIAMOND) return;
    const int32_t left = std::max(box.left, 0), top = std::max(box.top, 0);
    const int32_t right = std::min(box.right, m_width - 1), bottom = std::min(box.bottom, m_height - 1);
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            SetBit(x, y,
                   shape == MASK_RECTANGLE ? true
                   : shape == MASK_ELLIPSE ? g.InEllipse(x, y)
                                           : g.InDiamond(x, y));
}

void TMask::Merge(const TMask& other, int32_t shape)
{
    m_box = {std::min(m_box.left, other.m_box.left), std::min(m_box.top, other.m_box.top),
             std::max(m_box.right, other.m_box.right), std::max(m_box.bottom, other.m_box.bottom)};
    if (shape == MASK_PRECISE) {
        // Only the common area is or-ed; bits of `other` beyond this mask's size are dropped.
        const int32_t width = std::min(m_width, other.m_width), height = std::min(m_height, other.m_height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (other.Bit(x, y)) SetBit(x, y, true);
    } else {
        // Redrawing writes both on and off bits over the whole union box, replacing what was
        // there.
        DrawShape(m_box, shape);
    }
}
