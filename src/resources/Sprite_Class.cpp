/*
 * Reads and writes sprite records, loads sprite files and builds collision masks, and gives access
 * to the running game's sprite table. A game-file record carries its masks ready made, while a
 * sprite file carries mask settings that SetCollisionMask turns into masks. Both readers fill a
 * local CSprite and move it over only at the end, so a failure or a thrown EStreamError leaves the
 * sprite as it was. SetFrames always resets the texture indices, and the bounding box is always
 * derived from the masks by RecomputeBoundingBox rather than stored.
 */
#include "resources/Sprite_Class.h"

#include <algorithm>

#include "common/Support_Stream.h"
#include "graphics/BM32_Prepare.h"
#include "platform/Platform_Files.h"
#include "resources/Resource_Main.h"

namespace {

// The smallest stored image record (version, width, height): bounds a frame
// count before anything is reserved for it.
constexpr size_t kMinImageRecordBytes = 12;

// Rejects a negative count, or one the remaining bytes could not hold at 12 bytes per image,
// before resizing: with 100 bytes left, at most 8 frames pass.
bool ReadFrames(CStream& stream, std::vector<TBitmap32>& frames)
{
    const int32_t count = stream.ReadInteger();
    if (count < 0 || size_t(count) > stream.Remaining() / kMinImageRecordBytes) return false;
    frames.resize(size_t(count));
    for (TBitmap32& frame : frames)
        if (!frame.ReadRecord(stream)) return false;
    return true;
}

// Reads the fields in stored order (left, right, bottom, top), which differs from the struct's
// brace order.
RPixelBox ReadBox(CStream& stream)
{
    RPixelBox box;
    box.left = stream.ReadInteger();
    box.right = stream.ReadInteger();
    box.bottom = stream.ReadInteger();
    box.top = stream.ReadInteger();
    return box;
}

}  // namespace

// C++ `%` keeps the sign of the dividend, so negatives are shifted up: with 3 frames, -1 % 3 = -1
// becomes 2, and 7 gives 1.
int32_t CSprite::FrameIndex(int32_t image_index) const
{
    const int32_t count = FrameCount();
    if (count == 0) return -1;
    const int32_t index = image_index % count;
    return index < 0 ? index + count : index;
}

void CSprite::SetFrames(std::vector<TBitmap32> frames)
{
    m_frames = std::move(frames);
    // One -1 per frame, so every frame's texture is made anew by the drawing device.
    m_textures.assign(m_frames.size(), -1);
}

void CSprite::SetCollisionMask(bool separate, int32_t box_mode, const RPixelBox& box, int32_t shape,
                               int32_t tolerance)
{
    // Masks are dropped first; without frames the sprite keeps no masks and a zero box.
    m_masks.clear();
    m_separate = separate;
    if (m_frames.empty()) {
        m_box = {};
        return;
    }
    if (separate) {
        m_masks.resize(m_frames.size());
        for (size_t i = 0; i < m_frames.size(); ++i)
            m_masks[i].Build(m_frames[i], box_mode, box, shape, tolerance);
    } else {
        // A shared mask starts from frame 0 and folds in each later frame; `next` can be reused
        // because Build resets it.
        m_masks.resize(1);
        m_masks[0].Build(m_frames[0], box_mode, box, shape, tolerance);
        TMask next;
        for (size_t i = 1; i < m_frames.size(); ++i) {
            next.Build(m_frames[i], box_mode, box, shape, tolerance);
            m_masks[0].Merge(next, shape);
        }
    }
    RecomputeBoundingBox();
}

// In the separate case the box starts inverted (left W-1, top H-1, right 0, bottom 0) so min and
// max widen it: one mask box of 10, 10, 20, 20 yields exactly that box, and all-empty masks yield
// 0, 0, 0, 0.
void CSprite::RecomputeBoundingBox()
{
    if (m_frames.empty() || m_masks.empty()) {
        m_box = {};
    } else if (m_separate) {
        m_box = {Width() - 1, Height() - 1, 0, 0};
        for (const TMask& mask : m_masks) {
            const RPixelBox& b = mask.Box();
            m_box = {std::min(m_box.left, b.left), std::min(m_box.top, b.top), std::max(m_box.right, b.right),
                     std::max(m_box.bottom, b.bottom)};
        }
    } else {
        m_box = m_masks[0].Box();
    }
}

void CSprite::Clear()
{
    *this = CSprite();
}

bool CSprite::ReadRecord(CStream& stream)
{
    if (stream.ReadInteger() != SPRITE_VERSION) return false;
    CSprite read;
    read.m_xorigin = stream.ReadInteger();
    read.m_yorigin = stream.ReadInteger();
    std::vector<TBitmap32> frames;
    if (!ReadFrames(stream, frames)) return false;
    read.SetFrames(std::move(frames));
    read.m_separate = stream.ReadBoolean();
    // A frameless sprite stores no masks, matching WriteRecord, which stops after the flag.
    if (!read.m_frames.empty()) {
        read.m_masks.resize(read.m_separate ? read.m_frames.size() : 1);
        for (TMask& mask : read.m_masks)
            if (!mask.ReadRecord(stream)) return false;
    }
    // The box is not part of the record; it is derived from the masks just read.
    read.RecomputeBoundingBox();
    *this = std::move(read);
    return true;
}

void CSprite::WriteRecord(CStream& stream) const
{
    // Writes the same layout ReadRecord expects, field for field.
    stream.WriteInteger(SPRITE_VERSION);
    stream.WriteInteger(m_xorigin);
    stream.WriteInteger(m_yorigin);
    stream.WriteInteger(FrameCount());
    for (const TBitmap32& frame : m_frames) frame.WriteRecord(stream);
    stream.WriteBoolean(m_separate);
    if (m_frames.empty()) return;
    for (const TMask& mask : m_masks) mask.WriteRecord(stream);
}

bool CSprite::LoadFromSpriteFile(const std::string& file_name)
{
    CStream stream;
    // A file that fails to load returns false before any parsing.
    return stream.LoadFromFile(NativePath(file_name)) && ReadSpriteFile(stream);
}

bool CSprite::ReadSpriteFile(CStream& stream)
{
    try {
        // Every stream read is inside the try, so a truncated file returns false instead of
        // raising.
        if (stream.ReadInteger() != RESOURCE_FILE_MAGIC) return false;
        std::unique_ptr<CStream> block = stream.ReadCompressed();
        if (block->ReadInteger() != SPRITE_VERSION) return false;
        CSprite read;
        read.m_xorigin = block->ReadInteger();
        read.m_yorigin = block->ReadInteger();
        std::vector<TBitmap32> frames;
        if (!ReadFrames(*block, frames)) return false;
        // The mask settings are read in stored order (shape, tolerance, separate flag, box mode,
        // box) and used only to build the masks.
        const int32_t shape = block->ReadInteger();
        const int32_t tolerance = block->ReadInteger();
        const bool separate = block->ReadBoolean();
        const int32_t box_mode = block->ReadInteger();
        const RPixelBox box = ReadBox(*block);
        // Filtering at the frame edges then blends towards the picture's own colours.
        for (TBitmap32& frame : frames) BleedIntoTransparent(frame);
        read.SetFrames(std::move(frames));
        read.SetCollisionMask(separate, box_mode, box, shape, tolerance);
        *this = std::move(read);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

// ---- The sprite list ----------------------------------------------------------------------

// The one table of the running game (Resource_Main), under the name the
// resource code has always used.
TResourceList<CSprite>& Sprites()
{
    return g_Sprites;
}

bool SpriteExists(int32_t index)
{
    return Sprites().Exists(index);
}

CSprite* SpriteGet(int32_t index)
{
    return Sprites().Get(index);
}

std::string SpriteName(int32_t index)
{
    return Sprites().Name(index);
}

int32_t SpriteFind(std::string_view name)
{
    return Sprites().Find(name);
}

// Delegates to TResourceList::LoadSlot, which empties the slot before parsing, so a rejected
// record leaves nothing in it.
bool LoadSpriteSlot(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record)
{
    return Sprites().LoadSlot(index, exists, name, record);
}
