#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/BM32_Bitmap.h"
#include "resources/Resource_List.h"

class CStream;

enum : int32_t { BACKGROUND_SECTION_VERSION = 800, BACKGROUND_VERSION = 710 };

// A single picture for room layers, tiles and drawing by code.
class CBackground {
  public:
    const TBitmap32& Image() const { return m_image; }
    int32_t Width() const { return m_image.Width(); }
    int32_t Height() const { return m_image.Height(); }
    // -1 until the drawing device makes it.
    int32_t Texture() const { return m_texture; }
    void SetTexture(int32_t texture) { m_texture = texture; }

    // The background record that follows the name in a game-file slot. False,
    // with the background unchanged, on a wrong version or a bad image record;
    // a record cut short raises EStreamError (the background stays unchanged).
    bool ReadRecord(CStream& stream);
    void WriteRecord(CStream& stream) const;

    // A background file (".ovbck"): magic, then a compressed block with the
    // picture. False, with the background unchanged, for a missing or damaged
    // file or a wrong magic or version.
    bool LoadFromBackgroundFile(const std::string& file_name);
    bool ReadBackgroundFile(CStream& stream);

    // A picture file (BMP, PNG, GIF, JPEG) with the optional preparation steps;
    // false, with the background unchanged, when it does not load.
    bool LoadFromImageFile(const std::string& file_name, bool remove_background, bool smooth);
    // A captured picture with the same optional steps.
    void SetFromBitmap(TBitmap32 picture, bool remove_background, bool smooth);
    // width × height opaque pixels of a colour 0x00BBGGRR; empty when a side is below 1.
    void SetPlainColour(int32_t width, int32_t height, int32_t colour);
    // The gradient generator's picture (see MakeGradient).
    void SetGradient(int32_t width, int32_t height, int32_t c1, int32_t c2, int32_t kind);
    // The alpha of every pixel scaled by the brightness of q's pixel there.
    void SetAlphaFrom(const CBackground& q);

  private:
    void SetImage(TBitmap32 image);

    TBitmap32 m_image;
    int32_t m_texture = -1;
};

// ---- The background list ------------------------------------------------------------------

TResourceList<CBackground>& Backgrounds();
bool BackgroundExists(int32_t index);
CBackground* BackgroundGet(int32_t index);
std::string BackgroundName(int32_t index);  // "<undefined>" when missing
int32_t BackgroundFind(std::string_view name);
// One slot of the game file's backgrounds section (the record follows the
// name); an empty slot when !exists. False on a bad record, which fails the
// load; a record cut short raises EStreamError.
bool LoadBackgroundSlot(int32_t index, bool exists, const std::string& name,
                        const std::vector<uint8_t>& record);
