#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/BM32_Bitmap.h"
#include "resources/Resource_List.h"
#include "resources/Sprite_Mask.h"

class CStream;

enum : int32_t { SPRITE_SECTION_VERSION = 800, SPRITE_VERSION = 800 };

// An animated image: frames of (normally) one size, an origin, and the
// collision masks with the box that holds them all.
class CSprite {
  public:
    int32_t FrameCount() const { return int32_t(m_frames.size()); }
    const TBitmap32& Frame(int32_t index) const { return m_frames[size_t(index)]; }
    // Those of frame 0; 1 × 1 without frames so that scaling by them stays finite.
    int32_t Width() const { return m_frames.empty() ? 1 : m_frames[0].Width(); }
    int32_t Height() const { return m_frames.empty() ? 1 : m_frames[0].Height(); }
    int32_t XOrigin() const { return m_xorigin; }
    int32_t YOrigin() const { return m_yorigin; }
    void SetOrigin(int32_t x, int32_t y)
    {
        m_xorigin = x;
        m_yorigin = y;
    }
    const RPixelBox& BoundingBox() const { return m_box; }
    bool SeparateMasks() const { return m_separate; }
    int32_t MaskCount() const { return int32_t(m_masks.size()); }
    const TMask& Mask(int32_t index) const { return m_masks[size_t(index)]; }
    // One texture index per frame; -1 until the drawing device makes them.
    const std::vector<int32_t>& Textures() const { return m_textures; }
    void SetTexture(int32_t frame, int32_t texture) { m_textures[size_t(frame)] = texture; }

    // The frame an image index shows: taken modulo the frame count, negative
    // indices counting back from the last frame; -1 without frames.
    int32_t FrameIndex(int32_t image_index) const;

    // Replaces the frames; the masks are left for SetCollisionMask to rebuild.
    void SetFrames(std::vector<TBitmap32> frames);
    // Rebuilds every mask from the frames and recomputes the bounding box.
    void SetCollisionMask(bool separate, int32_t box_mode, const RPixelBox& box, int32_t shape,
                          int32_t tolerance);
    // Frames, textures and masks gone; origin, box and flag zero.
    void Clear();

    // The sprite record that follows the name in a game-file slot. False, with
    // the sprite unchanged, on a wrong version or damaged sizes; a record cut
    // short raises EStreamError (and also leaves the sprite unchanged).
    bool ReadRecord(CStream& stream);
    void WriteRecord(CStream& stream) const;

    // A sprite file (".ovspr"): magic, then a compressed block with the frames
    // and the mask settings the masks are built from. False, with the sprite
    // unchanged, for a missing or damaged file or a wrong magic or version.
    bool LoadFromSpriteFile(const std::string& file_name);
    bool ReadSpriteFile(CStream& stream);

    // Run-time constructors. Each frame made from a picture goes through the
    // optional preparation steps; the masks become one precise mask with
    // tolerance 0 and an automatic box unless stated otherwise.

    // A picture file cut into max(frames, 1) strips side by side (width div
    // frames each), or the images of an animated ".gif". False, with the sprite
    // unchanged, when the file does not load.
    bool LoadFromImageFile(const std::string& file_name, int32_t frames, bool remove_background, bool smooth,
                           int32_t xorigin, int32_t yorigin);
    // One frame from a captured picture.
    void CreateFromBitmap(TBitmap32 picture, bool remove_background, bool smooth, int32_t xorigin,
                          int32_t yorigin);
    // Appends a frame resized to the sprite's size; the masks keep the
    // separate-masks setting.
    void AddFrame(TBitmap32 picture, bool remove_background, bool smooth);
    // Appends copies of q's frames resized to this sprite's size, masks as for AddFrame.
    void MergeFrom(const CSprite& q);
    // Frame i takes its alpha from the brightness of q's frame i mod q's frame
    // count; the masks stay as they were.
    void SetAlphaFrom(const CSprite& q);
    // Frames, origin, box, flag and masks of q; textures to be made anew.
    void CopyFrom(const CSprite& q);

  private:
    void RecomputeBoundingBox();
    void RebuildPreciseMasks(bool separate);

    std::vector<TBitmap32> m_frames;
    int32_t m_xorigin = 0;
    int32_t m_yorigin = 0;
    RPixelBox m_box;
    std::vector<TMask> m_masks;
    bool m_separate = false;
    std::vector<int32_t> m_textures;
};

// ---- The sprite list ----------------------------------------------------------------------

TResourceList<CSprite>& Sprites();
bool SpriteExists(int32_t index);
CSprite* SpriteGet(int32_t index);
std::string SpriteName(int32_t index);  // "<undefined>" when missing
int32_t SpriteFind(std::string_view name);
// One slot of the game file's sprites section (the record follows the name);
// an empty slot when !exists. False on a bad record, which fails the load; a
// record cut short raises EStreamError.
bool LoadSpriteSlot(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record);
