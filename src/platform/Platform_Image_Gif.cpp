// GIF reading through giflib, record by record rather than slurping the whole
// file, so that every image's size is checked before its pixels are read.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/Platform_Image.h"

namespace {

// Read cursor handed to giflib as UserData; pos never passes size because ReadFromMemory clamps
// every read.
struct RGifSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// giflib's read callback: copies up to count bytes and returns how many it copied, fewer at the
// end of the data, so a truncated file yields short reads instead of reads past the buffer.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count)
{
    auto* src = static_cast<RGifSource*>(gif->UserData);
    // A negative count reads nothing; with size 10, pos 8 and count 5, n is 2.
    size_t n = std::min(size_t(std::max(count, 0)), src->size - src->pos);
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
    return int(n);
}

// Closes the giflib handle on every return from ReadFrames, early failures included; a null handle
// from a failed DGifOpen is skipped.
struct RGifCloser {
    GifFileType* gif;
    ~RGifCloser()
    {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

// Draws one image onto the canvas: rows in file order (interlaced files store
// every 8th row, then the 4th, 2nd and odd rows), clipped to the canvas, the
// transparent index and indices past the colour map leaving the canvas as it is.
bool DrawImage(GifFileType* gif, int transparent, RPixelImage& canvas)
{
    const GifImageDesc& desc = gif->Image;
    // The image's own colour map wins over the global one; with neither, the image is rejected.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    // Each image's size is checked here, before the line buffer is sized from it.
    if (desc.Width < 1 || desc.Height < 1 || desc.Width > kMaxImageSide || desc.Height > kMaxImageSide ||
        !map)
        return false;
    std::vector<GifPixelType> line(size_t(desc.Width));
    std::vector<int> order;
    order.reserve(size_t(desc.Height));
    // For a height of 10, interlaced, the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    if (desc.Interlace) {
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < desc.Height; y += step[pass]) order.push_back(y);
    } else {
        for (int y = 0; y < desc.Height; ++y) order.push_back(y);
    }
    for (int row : order) {
        // Every row is read, even one that falls off the canvas, because giflib hands lines out in
        // sequence; skipping a read would shift all later rows.
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return false;
        int y = desc.Top + row;
        if (y < 0 || y >= canvas.height) continue;
        uint32_t* dst = canvas.pixels.data() + size_t(y) * canvas.width;
        for (int x = 0; x < desc.Width; ++x) {
            int cx = desc.Left + x;
            int index = line[size_t(x)];
            if (cx >= canvas.width || index == transparent || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            // Opaque alpha in the top byte, then red, green and blue.
            dst[cx] = 0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
        }
    }
    return true;
}

// Walks the records in file order, drawing each image over a canvas that starts filled with fill
// and pushing a copy of it as a frame. A graphics control extension sets the transparency and
// disposal for the next image only.
bool ReadFrames(const uint8_t* data, size_t size, uint32_t fill, bool first_only,
                std::vector<RPixelImage>& frames)
{
    frames.clear();
    // Six bytes cover the signature and version.
    if (!data || size < 6 || std::memcmp(data, "GIF", 3) != 0) return false;
    RGifSource src{data, size, 0};
    int error = 0;
    RGifCloser file{DGifOpen(&src, ReadFromMemory, &error)};
    GifFileType* gif = file.gif;
    // The logical screen size is checked before the canvas is allocated.
    if (!gif || !ImageSizeAcceptable(gif->SWidth, gif->SHeight)) return false;
    const size_t canvas_pixels = size_t(gif->SWidth) * size_t(gif->SHeight);
    RPixelImage canvas{gif->SWidth, gif->SHeight, std::vector<uint32_t>(canvas_pixels, fill)};
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK) return false;
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return false;
            // ext[0] is the sub-block's length byte and the payload follows it.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext) DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            // The remaining sub-blocks must be consumed so that the next DGifGetRecordType starts
            // on a record; the loop ends when giflib returns a null block.
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return false;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK) return false;
            // All frames together stay within what one picture may take.
            if ((frames.size() + 1) * canvas_pixels > size_t(kMaxImagePixels)) return false;
            if (!DrawImage(gif, gcb.TransparentColor, canvas)) return false;
            // A copy, so the canvas stays for the next frame to draw over.
            frames.push_back(canvas);
            if (first_only) return true;
            // Any disposal other than DISPOSE_DO_NOT resets the whole canvas to fill, not only the
            // frame's rectangle.
            if (gcb.DisposalMode != DISPOSE_DO_NOT)
                std::fill(canvas.pixels.begin(), canvas.pixels.end(), fill);
            // Reset so that a transparency index does not carry over to the next image.
            gcb = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        }
    }
    // A file that ends without any image fails.
    return !frames.empty();
}

}  // namespace

// Frames decoded before a failure are dropped, so a false return always leaves frames empty.
bool DecodeGifFrames(const uint8_t* data, size_t size, uint32_t canvas, std::vector<RPixelImage>& frames)
{
    if (ReadFrames(data, size, canvas, false, frames)) return true;
    frames.clear();
    return false;
}

bool DecodeGif(const uint8_t* data, size_t size, uint32_t canvas, RPixelImage& out)
{
    out = {};
    std::vector<RPixelImage> frames;
    if (!ReadFrames(data, size, canvas, true, frames)) return false;
    // front() exists because ReadFrames returns true only after pushing a frame.
    out = std::move(frames.front());
    return true;
}
