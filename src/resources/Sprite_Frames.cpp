/*
 * Builds and changes sprites at run time: from image files, either cut into side-by-side strips or
 * taken from an animated GIF, from single pictures, by appending frames or another sprite's
 * frames, by taking alpha from another sprite, or by copying one. Most paths put new pictures
 * through PrepareLoadedPicture, replace or append the frames, reset every texture index to -1, and
 * rebuild precise masks with an automatic box and tolerance 0. SetAlphaFrom and CopyFrom leave the
 * masks alone.
 */
#include <algorithm>
#include <cctype>

#include "graphics/BM32_Prepare.h"
#include "resources/Resource_Picture.h"
#include "resources/Sprite_Class.h"

namespace {

// Exactly three characters must follow the last dot, compared without case: "a.GIF" gives 5 - 1 =
// 4 and matches, while "a.gifx" fails.
bool HasGifExtension(const std::string& file_name)
{
    const size_t dot = file_name.find_last_of('.');
    if (dot == std::string::npos || file_name.size() - dot != 4) return false;
    std::string ext = file_name.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == "gif";
}

// The sprite operations scale by nearest pixel: one sample per target pixel.
constexpr int32_t kFrameResizeSamples = 1;

}  // namespace

void CSprite::RebuildPreciseMasks(bool separate)
{
    SetCollisionMask(separate, BBOX_AUTOMATIC, {}, MASK_PRECISE, 0);
}

bool CSprite::LoadFromImageFile(const std::string& file_name, int32_t frames, bool remove_background,
                                bool smooth, int32_t xorigin, int32_t yorigin)
{
    std::vector<TBitmap32> cut;
    if (HasGifExtension(file_name)) {
        // For a GIF the `frames` argument is ignored; the file's own images become the frames.
        if (!LoadGifFrames(file_name, cut)) return false;
    } else {
        TBitmap32 image;
        if (!image.LoadFromFile(file_name)) return false;
        const int32_t count = std::max(frames, 1);
        // Integer division drops leftover columns: 100 pixels in 3 frames gives 33 each, covering
        // x 0 to 98, so column 99 is lost.
        const int32_t width = image.Width() / count;
        for (int32_t i = 0; i < count; ++i) {
            TBitmap32& frame = cut.emplace_back(width, image.Height());
            frame.CopyRect(0, 0, image, i * width, 0, width, image.Height());
        }
    }
    for (TBitmap32& frame : cut) PrepareLoadedPicture(frame, remove_background, smooth);
    SetFrames(std::move(cut));
    SetOrigin(xorigin, yorigin);
    // Loading always produces one shared mask, whatever the separate setting was before.
    RebuildPreciseMasks(false);
    return true;
}

void CSprite::CreateFromBitmap(TBitmap32 picture, bool remove_background, bool smooth, int32_t xorigin,
                               int32_t yorigin)
{
    PrepareLoadedPicture(picture, remove_background, smooth);
    std::vector<TBitmap32> frames;
    frames.push_back(std::move(picture));
    SetFrames(std::move(frames));
    SetOrigin(xorigin, yorigin);
    RebuildPreciseMasks(false);
}

void CSprite::AddFrame(TBitmap32 picture, bool remove_background, bool smooth)
{
    PrepareLoadedPicture(picture, remove_background, smooth);
    // The first frame of an empty sprite sets the size rather than taking the 1 × 1 of no frames.
    if (!m_frames.empty()) picture.Resize(Width(), Height(), kFrameResizeSamples);
    m_frames.push_back(std::move(picture));
    m_textures.assign(m_frames.size(), -1);
    // Every texture index is reset, not only the new frame's, and all masks are rebuilt under the
    // current separate setting.
    RebuildPreciseMasks(m_separate);
}

void CSprite::MergeFrom(const CSprite& q)
{
    // Copied first: q may be this sprite.
    std::vector<TBitmap32> added = q.m_frames;
    // The size is taken before appending; into an empty sprite, q's frames keep their own sizes,
    // and frame 0 then sets the size.
    const int32_t width = Width(), height = Height();
    const bool had_frames = !m_frames.empty();
    for (TBitmap32& frame : added) {
        if (had_frames) frame.Resize(width, height, kFrameResizeSamples);
        m_frames.push_back(std::move(frame));
    }
    m_textures.assign(m_frames.size(), -1);
    RebuildPreciseMasks(m_separate);
}

void CSprite::SetAlphaFrom(const CSprite& q)
{
    if (q.m_frames.empty()) return;
    // Copied first: q may be this sprite.
    const std::vector<TBitmap32> sources = q.m_frames;
    // Sources wrap around: with 5 frames and q holding 2, the frames take their alpha from 0, 1,
    // 0, 1, 0.
    for (size_t i = 0; i < m_frames.size(); ++i)
        AlphaFromBrightness(m_frames[i], sources[i % sources.size()]);
    // Textures are reset because the pixels changed; the masks are not rebuilt.
    m_textures.assign(m_frames.size(), -1);
}

void CSprite::CopyFrom(const CSprite& q)
{
    if (&q == this) return;
    *this = q;
    // The copy would otherwise carry q's texture indices; resetting gives this sprite its own.
    m_textures.assign(m_frames.size(), -1);
}
