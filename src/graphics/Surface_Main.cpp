/*
 * Keeps a table of drawing surfaces, each a render-target texture from the texture table together
 * with the size asked for. It also moves the device's render target between a surface and whatever
 * was bound before. SurfaceTargetSet saves the previous target and installs the surface's viewport
 * and projection, and SurfaceTargetReset restores that target with the whole drawing area's
 * viewport. s_target and s_saved together record whether a surface is the target, so SurfaceDelete
 * resets drawing before it frees the texture. SurfaceTableClear drops the records without any
 * device call, for when the device changes.
 */
#include "graphics/Surface_Main.h"

#include <algorithm>
#include <vector>

#include "graphics/Draw_Main.h"
#include "graphics/Texture_Main.h"
#include "platform/Platform_Device.h"

namespace {

// width and height are the size asked for; the texture behind it may be larger.
struct RSurface {
    int32_t texture_id = -1;
    int32_t width = 0, height = 0;
    bool exists = false;
};

std::vector<RSurface> s_surfaces;
int32_t s_target = -1;
// The render target drawing returns to; held while a surface is the target.
bool s_saved = false;
uint32_t s_saved_target = 0;

RSurface* Get(int32_t id)
{
    // Deleted slots stay in the vector with exists false, so the ids of other surfaces never
    // shift.
    if (id < 0 || size_t(id) >= s_surfaces.size() || !s_surfaces[size_t(id)].exists) return nullptr;
    return &s_surfaces[size_t(id)];
}

}  // namespace

int32_t SurfaceNew(int32_t w, int32_t h)
{
    const int32_t texture = TextureCreate(w, h, true);
    if (texture < 0) return -1;
    // A new render target's contents are undefined; a game sees transparent
    // black, up to the border that filtering reads.
    const int32_t fw = std::min(w + 1, TextureTexWidth(texture)),
                  fh = std::min(h + 1, TextureTexHeight(texture));
    // The cleared block covers the picture plus one border column and row where the texture has
    // room: a 100 × 50 surface in a 128 × 64 texture clears 101 × 51.
    const std::vector<uint32_t> zero(size_t(fw) * size_t(fh), 0);
    DrawDevice()->FillTexture(TextureHandle(texture), 0, 0, fw, fh, zero.data());
    // The first deleted slot is reused before the table grows, so a freed id can be handed out
    // again.
    auto slot = std::find_if(s_surfaces.begin(), s_surfaces.end(), [](auto& s) { return !s.exists; });
    if (slot == s_surfaces.end()) slot = s_surfaces.insert(s_surfaces.end(), RSurface{});
    *slot = {texture, w, h, true};
    return int32_t(slot - s_surfaces.begin());
}

bool SurfaceExists(int32_t id)
{
    return Get(id) != nullptr;
}

void SurfaceDelete(int32_t id)
{
    RSurface* s = Get(id);
    if (!s) return;
    // Drawing is moved off the surface before its texture is freed.
    if (s_target == id) SurfaceTargetReset();
    TextureFree(s->texture_id);
    *s = {};
}

void SurfaceDeleteAll()
{
    // SurfaceDelete skips ids that do not exist, so free slots are simply passed over.
    for (int32_t id = 0; id < int32_t(s_surfaces.size()); ++id) SurfaceDelete(id);
}

int32_t SurfaceWidth(int32_t id)
{
    const RSurface* s = Get(id);
    return s ? s->width : -1;
}

int32_t SurfaceHeight(int32_t id)
{
    const RSurface* s = Get(id);
    return s ? s->height : -1;
}

int32_t SurfaceTexture(int32_t id)
{
    const RSurface* s = Get(id);
    return s ? s->texture_id : -1;
}

bool SurfaceTargetSet(int32_t id)
{
    TPlatformDevice* device = DrawDevice();
    const RSurface* s = Get(id);
    if (!device || !s) return false;
    // Returning here keeps the saved target from being overwritten by this surface's own handle.
    if (s_target == id) return true;
    const uint32_t handle = TextureHandle(s->texture_id);
    if (handle == 0) return false;
    // Going from one surface to another first restores the earlier target, so the target saved
    // next is the one from before any surface.
    if (s_target >= 0) SurfaceTargetReset();
    const uint32_t previous = device->RenderTarget();
    // On failure nothing is saved.
    if (!device->SetRenderTarget(handle)) return false;
    s_saved = true;
    s_saved_target = previous;
    device->SetViewport(0, 0, s->width, s->height);
    DrawSetProjection(0, 0, s->width, s->height, 0);
    s_target = id;
    return true;
}

bool SurfaceTargetReset()
{
    TPlatformDevice* device = DrawDevice();
    // s_saved, not s_target, decides whether there is anything to restore.
    if (!device || !s_saved) return false;
    // A saved target that went away leaves the screen.
    if (!device->SetRenderTarget(s_saved_target)) device->SetRenderTarget(0);
    device->SetViewport(0, 0, device->AreaWidth(), device->AreaHeight());
    DrawSetProjection(0, 0, device->AreaWidth(), device->AreaHeight(), 0);
    s_saved = false;
    s_target = -1;
    return true;
}

int32_t SurfaceTarget()
{
    return s_target;
}

TBitmap32 SurfaceToImage(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h)
{
    TPlatformDevice* device = DrawDevice();
    const RSurface* s = Get(id);
    TBitmap32 image;
    if (!device || !s) return image;
    x = std::max(x, 0);
    y = std::max(y, 0);
    // Clipping is done in 64 bits: with a width of 100, x 90 and w 50, w becomes 10. A negative x
    // becomes 0 without shortening w.
    w = int32_t(std::min<int64_t>(w, int64_t(s->width) - x));
    h = int32_t(std::min<int64_t>(h, int64_t(s->height) - y));
    RPixelImage pixels;
    if (w < 1 || h < 1 || !device->ReadPixels(TextureHandle(s->texture_id), x, y, w, h, pixels)) return image;
    if (!image.SetSize(pixels.width, pixels.height)) return image;
    std::copy(pixels.pixels.begin(), pixels.pixels.end(), image.Pixels());
    return image;
}

void SurfaceCopyRect(int32_t dest, int32_t x, int32_t y, int32_t source, int32_t xs, int32_t ys, int32_t ws,
                     int32_t hs)
{
    TPlatformDevice* device = DrawDevice();
    const RSurface* d = Get(dest);
    const RSurface* s = Get(source);
    if (!device || !d || !s) return;
    int64_t dx = x, dy = y, sx = xs, sy = ys, w = ws, h = hs;
    // A negative destination origin moves the source and shrinks the size by the same amount: x
    // -3, xs 10 and ws 20 give dx 0, sx 13 and w 17.
    if (dx < 0) sx -= dx, w += dx, dx = 0;
    if (dy < 0) sy -= dy, h += dy, dy = 0;
    w = std::min(w, d->width - dx);
    h = std::min(h, d->height - dy);
    // A negative source origin moves the destination the same way, after the destination clip.
    if (sx < 0) dx -= sx, w += sx, sx = 0;
    if (sy < 0) dy -= sy, h += sy, sy = 0;
    w = std::min(w, s->width - sx);
    h = std::min(h, s->height - sy);
    if (w < 1 || h < 1) return;
    const uint32_t dest_handle = TextureHandle(d->texture_id), source_handle = TextureHandle(s->texture_id);
    // Equal handles mean the source and destination are the same surface.
    if (dest_handle != source_handle) {
        device->CopyRect(dest_handle, int32_t(dx), int32_t(dy), source_handle, int32_t(sx), int32_t(sy),
                         int32_t(w), int32_t(h));
        return;
    }
    // Within one surface the rectangles may overlap, which a direct copy cannot do.
    RPixelImage pixels;
    // When the read fails, nothing is copied.
    if (device->ReadPixels(source_handle, int32_t(sx), int32_t(sy), int32_t(w), int32_t(h), pixels))
        device->FillTexture(dest_handle, int32_t(dx), int32_t(dy), pixels.width, pixels.height,
                            pixels.pixels.data());
}

void SurfaceTableClear()
{
    s_surfaces.clear();
    s_target = -1;
    s_saved = false;
    s_saved_target = 0;
}
