/*
 * Holds one background picture and the ways to fill it: a game-file record, a compressed
 * background file, a picture file, a captured bitmap, a plain colour, a gradient, or alpha taken
 * from another background's brightness. Each path builds the new picture in a local bitmap and
 * hands it to SetImage, so a failed load leaves the old picture in place. The free functions after
 * the list divider forward to the running game's g_Backgrounds table.
 */
#include "resources/Background_Class.h"

#include <memory>

#include "common/Support_Stream.h"
#include "graphics/BM32_Prepare.h"
#include "platform/Platform_Files.h"
#include "resources/Background_Gradient.h"
#include "resources/Resource_Main.h"
#include "resources/Resource_Picture.h"

void CBackground::SetImage(TBitmap32 image)
{
    m_image = std::move(image);
    // A texture made from the previous picture no longer matches, so the handle goes back to -1,
    // the header's value for not yet made.
    m_texture = -1;
}

bool CBackground::ReadRecord(CStream& stream)
{
    if (stream.ReadInteger() != BACKGROUND_VERSION) return false;
    // Read into a local bitmap so that a bad image record leaves m_image untouched.
    TBitmap32 image;
    if (!image.ReadRecord(stream)) return false;
    SetImage(std::move(image));
    return true;
}

void CBackground::WriteRecord(CStream& stream) const
{
    stream.WriteInteger(BACKGROUND_VERSION);
    m_image.WriteRecord(stream);
}

bool CBackground::LoadFromBackgroundFile(const std::string& file_name)
{
    CStream stream;
    // A file that fails to load is never parsed.
    return stream.LoadFromFile(NativePath(file_name)) && ReadBackgroundFile(stream);
}

bool CBackground::ReadBackgroundFile(CStream& stream)
{
    // A stream error anywhere, including a cut-short compressed block, turns into a plain false
    // here, unlike ReadRecord, which lets EStreamError through.
    try {
        if (stream.ReadInteger() != RESOURCE_FILE_MAGIC) return false;
        std::unique_ptr<CStream> block = stream.ReadCompressed();
        if (block->ReadInteger() != BACKGROUND_VERSION) return false;
        // The editing tool's own tile settings: a flag and six numbers the runner has no use for.
        block->Skip(7 * 4);
        TBitmap32 image;
        if (!image.ReadRecord(*block)) return false;
        // Only background files get this step; game-file records in ReadRecord are used as stored.
        BleedIntoTransparent(image);
        SetImage(std::move(image));
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool CBackground::LoadFromImageFile(const std::string& file_name, bool remove_background, bool smooth)
{
    TBitmap32 image;
    if (!image.LoadFromFile(file_name)) return false;
    SetFromBitmap(std::move(image), remove_background, smooth);
    return true;
}

void CBackground::SetFromBitmap(TBitmap32 picture, bool remove_background, bool smooth)
{
    // The preparation steps work on the caller's copy before it becomes the image.
    PrepareLoadedPicture(picture, remove_background, smooth);
    SetImage(std::move(picture));
}

void CBackground::SetPlainColour(int32_t width, int32_t height, int32_t colour)
{
    TBitmap32 image;
    image.SetSizeAndFill(width, height, PixelFromColour(colour, 255));
    SetImage(std::move(image));
}

void CBackground::SetGradient(int32_t width, int32_t height, int32_t c1, int32_t c2, int32_t kind)
{
    SetImage(MakeGradient(width, height, c1, c2, kind));
}

void CBackground::SetAlphaFrom(const CBackground& q)
{
    // Works on a copy so the image is replaced only through SetImage, which also clears the
    // texture.
    TBitmap32 image = m_image;
    AlphaFromBrightness(image, q.m_image);
    SetImage(std::move(image));
}

// ---- The background list ------------------------------------------------------------------

// The one table of the running game (Resource_Main), under the name the
// resource code has always used.
TResourceList<CBackground>& Backgrounds()
{
    return g_Backgrounds;
}

bool BackgroundExists(int32_t index)
{
    return Backgrounds().Exists(index);
}

CBackground* BackgroundGet(int32_t index)
{
    return Backgrounds().Get(index);
}

std::string BackgroundName(int32_t index)
{
    return Backgrounds().Name(index);
}

int32_t BackgroundFind(std::string_view name)
{
    return Backgrounds().Find(name);
}

bool LoadBackgroundSlot(int32_t index, bool exists, const std::string& name,
                        const std::vector<uint8_t>& record)
{
    return Backgrounds().LoadSlot(index, exists, name, record);
}
