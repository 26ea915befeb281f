/*
 * Owns the texture table and the device pointer that everything draws through. Each record pairs a
 * device handle with the picture size and the larger texture size from
 * TPlatformDevice::TextureSide. Ids are table indices, and a freed slot is reused. SetDrawDevice
 * empties the surface table, then the texture table, before taking the new device. TextureFill
 * writes the picture with a one-pixel border so filtering reads defined texels.
 */
#include "graphics/Texture_Main.h"

#include <algorithm>
#include <vector>

#include "graphics/BM32_Bitmap.h"
#include "graphics/Draw_Main.h"
#include "graphics/Surface_Main.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Image.h"

namespace {

struct RTextureRecord {
    uint32_t handle = 0;
    int32_t width = 0, height = 0;          // the picture
    int32_t tex_width = 0, tex_height = 0;  // the texture as made
    bool exists = false;
};

// DrawDevice also checks Exists before handing the pointer out.
TPlatformDevice* s_device = nullptr;
std::vector<RTextureRecord> s_textures;

RTextureRecord* Record(int32_t id)
{
    if (id < 0 || size_t(id) >= s_textures.size() || !s_textures[size_t(id)].exists) return nullptr;
    return &s_textures[size_t(id)];
}

}  // namespace

TPlatformDevice* DrawDevice()
{
    return s_device && s_device->Exists() ? s_device : nullptr;
}

void SetDrawDevice(TPlatformDevice* device)
{
    // Both tables are emptied while s_device still names the old device, so TextureTableClear
    // frees the old handles through it if it still exists.
    SurfaceTableClear();
    TextureTableClear();
    s_device = device;
    DrawTextureAddressChanged();
}

int32_t TextureCreate(int32_t w, int32_t h, bool render_target)
{
    TPlatformDevice* device = DrawDevice();
    if (!device || w < 1 || h < 1) return -1;
    const int32_t tw = TPlatformDevice::TextureSide(w), th = TPlatformDevice::TextureSide(h);
    // Beyond what any picture may take the device could accept the size and
    // then fail for memory; such a texture counts as unsupported.
    if (int64_t(tw) * th > kMaxImagePixels) return -1;
    const uint32_t handle = device->CreateTexture(tw, th, render_target);
    if (handle == 0) return -1;
    auto free_slot = std::find_if(s_textures.begin(), s_textures.end(), [](auto& t) { return !t.exists; });
    if (free_slot == s_textures.end()) free_slot = s_textures.insert(s_textures.end(), RTextureRecord{});
    *free_slot = {handle, w, h, tw, th, true};
    return int32_t(free_slot - s_textures.begin());
}

bool TextureFill(int32_t id, const uint32_t* pixels)
{
    RTextureRecord* t = Record(id);
    TPlatformDevice* device = DrawDevice();
    if (!t || !device || !pixels) return false;
    // A 100 × 50 picture in a 128 × 64 texture gives 101 × 51; a 128 × 64 picture filling its
    // texture gives exactly its own size and a direct fill.
    const int32_t pw = std::min(t->width + 1, t->tex_width), ph = std::min(t->height + 1, t->tex_height);
    if (pw == t->width && ph == t->height) return device->FillTexture(t->handle, 0, 0, pw, ph, pixels);
    // The border: each row repeats its last pixel, and the last row is repeated.
    std::vector<uint32_t> block(size_t(pw) * size_t(ph));
    for (int32_t y = 0; y < ph; ++y) {
        // The extra row clamps to the picture's last row.
        const uint32_t* src = pixels + size_t(std::min(y, t->height - 1)) * size_t(t->width);
        uint32_t* dst = block.data() + size_t(y) * size_t(pw);
        std::copy(src, src + t->width, dst);
        // The extra column is written only when the texture has room for it.
        if (pw > t->width) dst[t->width] = src[t->width - 1];
    }
    return device->FillTexture(t->handle, 0, 0, pw, ph, block.data());
}

int32_t TextureFromImage(const TBitmap32& image)
{
    if (image.Empty()) return -1;
    const int32_t id = TextureCreate(image.Width(), image.Height(), false);
    if (id < 0) return -1;
    // A failed fill frees the slot again, so no half-made texture stays in the table.
    if (!TextureFill(id, image.Pixels())) {
        TextureFree(id);
        return -1;
    }
    return id;
}

int32_t TextureFromAlpha(int32_t w, int32_t h, const uint8_t* alpha)
{
    if (w < 1 || h < 1 || !alpha) return -1;
    TBitmap32 image;
    if (!image.SetSize(w, h)) return -1;
    uint32_t* p = image.Pixels();
    // The alpha byte goes to the top byte, and the other three bytes are 0xFF.
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) p[i] = uint32_t(alpha[i]) << 24 | 0xFFFFFFu;
    return TextureFromImage(image);
}

void TextureFree(int32_t id)
{
    RTextureRecord* t = Record(id);
    if (!t) return;
    // Without a device, only the record is cleared.
    if (TPlatformDevice* device = DrawDevice()) device->FreeTexture(t->handle);
    *t = {};
}

bool TextureExists(int32_t id)
{
    return Record(id) != nullptr;
}

int32_t TextureWidth(int32_t id)
{
    const RTextureRecord* t = Record(id);
    return t ? t->width : 0;
}

int32_t TextureHeight(int32_t id)
{
    const RTextureRecord* t = Record(id);
    return t ? t->height : 0;
}

int32_t TextureTexWidth(int32_t id)
{
    const RTextureRecord* t = Record(id);
    return t ? t->tex_width : 0;
}

int32_t TextureTexHeight(int32_t id)
{
    const RTextureRecord* t = Record(id);
    return t ? t->tex_height : 0;
}

double TextureUScale(int32_t id)
{
    const RTextureRecord* t = Record(id);
    // A 100-wide picture in a 128-wide texture gives 0.78125.
    return t ? double(t->width) / double(t->tex_width) : 1.0;
}

double TextureVScale(int32_t id)
{
    const RTextureRecord* t = Record(id);
    return t ? double(t->height) / double(t->tex_height) : 1.0;
}

void TextureBind(int32_t id)
{
    if (TPlatformDevice* device = DrawDevice()) device->BindTexture(TextureHandle(id));
}

uint32_t TextureHandle(int32_t id)
{
    const RTextureRecord* t = Record(id);
    return t ? t->handle : 0;
}

void TextureTableClear()
{
    if (TPlatformDevice* device = DrawDevice())
        for (const RTextureRecord& t : s_textures)
            if (t.exists) device->FreeTexture(t.handle);
    // With the vector empty, the next texture gets id 0 again.
    s_textures.clear();
}
