/*
 * Converts sprite and background records into editable frames and settings and back, and converts
 * frames to and from PNG. A sprite record is read through CSprite; its frames and origin copy
 * straight across. The mask settings are recovered by search: FindMaskSettings rebuilds masks with
 * SetCollisionMask for each shape, box mode and candidate tolerance until they equal the stored
 * ones. Every decoder then requires that re-encoding gives back the same bytes. FrameAsPng
 * likewise checks that its PNG decodes back to the same pixels.
 */
#include "project/Project_Sprite.h"

#include <algorithm>
#include <cstring>

#include "common/Support_Stream.h"
#include "platform/Platform_Image.h"
#include "resources/Background_Class.h"
#include "resources/Sprite_Class.h"

namespace {

constexpr const char* kShapeNames[] = {"precise", "rectangle", "ellipse", "diamond"};
constexpr const char* kBoxModeNames[] = {"automatic", "full", "manual"};

// N comes from the array, so the search covers the whole table; the result is -1 when no name
// matches.
template <size_t N>
int32_t IndexOf(const char* const (&names)[N], const std::string& name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return int32_t(i);
    return -1;
}

bool Inside(const RPixelBox& b, int32_t x, int32_t y)
{
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

// Alpha tolerances worth trying. A tolerance matters only through the alpha values
// that lie on either side of it, and the masks tell which those are: the smallest
// tolerance that leaves every cleared bit cleared (inside the box, or anywhere for an
// automatic box) and the smallest that keeps every pixel outside the box out of an
// automatic box. Whatever tolerance made the masks, one of these makes the same ones.
std::vector<int32_t> ToleranceCandidates(const CSprite& sprite)
{
    // Each variable holds the largest alpha seen in its category, starting from 0.
    int32_t unset_in_box = 0, unset_anywhere = 0, outside = 0;
    for (int32_t f = 0; f < sprite.FrameCount(); ++f) {
        const TBitmap32& frame = sprite.Frame(f);
        // With shared masks, every frame is compared against mask 0.
        const TMask& mask = sprite.Mask(sprite.SeparateMasks() ? f : 0);
        for (int32_t y = 0; y < frame.Height(); ++y) {
            const uint32_t* row = frame.Row(y);
            for (int32_t x = 0; x < frame.Width(); ++x) {
                // Alpha is the top byte of each 32-bit pixel.
                const int32_t alpha = int32_t(row[x] >> 24);
                const bool in_box = Inside(mask.Box(), x, y);
                if (!in_box) outside = std::max(outside, alpha);
                if (mask.Bit(x, y)) continue;
                unset_anywhere = std::max(unset_anywhere, alpha);
                if (in_box) unset_in_box = std::max(unset_in_box, alpha);
            }
        }
    }
    std::vector<int32_t> out;
    // 0 comes first so the plainest tolerance is tried first, and duplicates are dropped. For
    // example, maxima of 0, 128, 128 and 0 give the list {0, 128}.
    for (int32_t t : {0, unset_in_box, unset_anywhere, outside})
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

bool SameMasks(const CSprite& a, const CSprite& b)
{
    if (a.MaskCount() != b.MaskCount()) return false;
    for (int32_t i = 0; i < a.MaskCount(); ++i)
        if (!(a.Mask(i) == b.Mask(i))) return false;
    return true;
}

// The first settings, the plainest first, whose masks equal the stored ones.
bool FindMaskSettings(const CSprite& stored, RSpriteText& out)
{
    out.separate_masks = stored.SeparateMasks();
    if (stored.FrameCount() == 0) return true;  // nothing to build: the defaults stand
    const std::vector<int32_t> tolerances = ToleranceCandidates(stored);
    // The manual box is taken from the first stored mask; it is copied into out only when a manual
    // mode matches.
    const RPixelBox manual = stored.Mask(0).Box();
    CSprite trial;
    // out.frames must already hold the stored frames; DecodeSpriteRecord fills them before
    // calling.
    trial.SetFrames(out.frames);
    for (int32_t shape : {MASK_RECTANGLE, MASK_PRECISE, MASK_ELLIPSE, MASK_DIAMOND}) {
        for (int32_t mode : {BBOX_FULL, BBOX_AUTOMATIC, BBOX_MANUAL}) {
            // Tolerance is passed on only for a precise shape or an automatic box. Other pairs are
            // tried once, at tolerance 0.
            const bool tolerance_counts = shape == MASK_PRECISE || mode == BBOX_AUTOMATIC;
            for (int32_t tolerance : tolerances) {
                if (!tolerance_counts && tolerance != 0) continue;
                trial.SetCollisionMask(out.separate_masks, mode, manual, shape, tolerance);
                if (!SameMasks(trial, stored)) continue;
                out.shape = shape;
                out.bbox_mode = mode;
                out.tolerance = tolerance_counts ? tolerance : 0;
                if (mode == BBOX_MANUAL) {
                    out.bbox_left = manual.left;
                    out.bbox_top = manual.top;
                    out.bbox_right = manual.right;
                    out.bbox_bottom = manual.bottom;
                }
                return true;
            }
        }
    }
    // No combination reproduced the stored masks, so the record cannot be shown as settings and
    // stays bytes.
    return false;
}

}  // namespace

bool DecodeSpriteRecord(const std::vector<uint8_t>& bytes, RSpriteText& out)
{
    CSprite stored;
    CStream s(bytes);
    try {
        if (!stored.ReadRecord(s)) return false;
    } catch (const EStreamError&) {
        return false;
    }
    // Resetting out first means every field the search does not set keeps its default, which a
    // sprite without frames relies on.
    out = RSpriteText{};
    out.xorigin = stored.XOrigin();
    out.yorigin = stored.YOrigin();
    for (int32_t f = 0; f < stored.FrameCount(); ++f) out.frames.push_back(stored.Frame(f));
    return FindMaskSettings(stored, out) && EncodeSpriteRecord(out) == bytes;
}

std::vector<uint8_t> EncodeSpriteRecord(const RSpriteText& text)
{
    CSprite sprite;
    sprite.SetFrames(text.frames);
    sprite.SetOrigin(text.xorigin, text.yorigin);
    const RPixelBox box{text.bbox_left, text.bbox_top, text.bbox_right, text.bbox_bottom};
    sprite.SetCollisionMask(text.separate_masks, text.bbox_mode, box, text.shape, text.tolerance);
    CStream s;
    sprite.WriteRecord(s);
    return s.Bytes();
}

bool DecodeBackgroundRecord(const std::vector<uint8_t>& bytes, TBitmap32& image)
{
    CBackground background;
    CStream s(bytes);
    try {
        if (!background.ReadRecord(s)) return false;
    } catch (const EStreamError&) {
        return false;
    }
    image = background.Image();
    // An empty image is refused even if it would re-encode to the same bytes.
    return !image.Empty() && EncodeBackgroundRecord(image) == bytes;
}

std::vector<uint8_t> EncodeBackgroundRecord(const TBitmap32& image)
{
    CStream s;
    // The version integer goes first, followed by the image's own record.
    s.WriteInteger(BACKGROUND_VERSION);
    image.WriteRecord(s);
    return s.Bytes();
}

bool FrameAsPng(const TBitmap32& frame, std::vector<uint8_t>& png)
{
    if (frame.Empty()) return false;
    png = EncodePng(frame.ToPixelImage());
    TBitmap32 back;
    // The PNG counts only if decoding it gives the same size and byte-identical pixels at 4 bytes
    // each, so a 3 by 2 frame compares 24 bytes. png is assigned even when this returns false.
    return PngAsFrame(std::string(png.begin(), png.end()), back) && back.Width() == frame.Width() &&
           back.Height() == frame.Height() &&
           std::memcmp(back.Pixels(), frame.Pixels(), size_t(frame.Width()) * size_t(frame.Height()) * 4) ==
               0;
}

bool PngAsFrame(const std::string& png, TBitmap32& frame)
{
    RPixelImage image;
    if (!DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), image)) return false;
    // Not through the picture constructor: its rule for pictures without alpha would
    // turn a frame that is transparent everywhere opaque.
    TBitmap32 out;
    // If SetSize refuses the size, the conversion ends with frame unchanged.
    if (!out.SetSize(image.width, image.height)) return false;
    std::copy(image.pixels.begin(), image.pixels.end(), out.Pixels());
    frame = std::move(out);
    return true;
}

const char* MaskShapeName(int32_t shape)
{
    // This returns nullptr outside 0 to 3, the four entries of kShapeNames.
    return shape >= 0 && shape < 4 ? kShapeNames[shape] : nullptr;
}

int32_t MaskShapeOfName(const std::string& name)
{
    return IndexOf(kShapeNames, name);
}

const char* BoxModeName(int32_t mode)
{
    return mode >= 0 && mode < 3 ? kBoxModeNames[mode] : nullptr;
}

int32_t BoxModeOfName(const std::string& name)
{
    return IndexOf(kBoxModeNames, name);
}
