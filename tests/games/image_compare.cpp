// image_compare EXPECTED.png ACTUAL.png DIFF.png [TOLERANCE]
//
// Compares two pictures pixel by pixel: they match when they have the same
// size and no channel of any pixel differs by more than TOLERANCE (default 8,
// room for the rounding of another rasteriser). On a mismatch it writes
// DIFF.png, the expected picture darkened with every differing pixel in
// magenta, says how many pixels differ and where the first one is, and exits 1.
// Exit 2 when a picture cannot be read.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform_Image.h"

namespace {

bool Load(const char* path, RPixelImage& image)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes) || !DecodePng(bytes.data(), bytes.size(), image)) {
        std::fprintf(stderr, "cannot read the picture %s\n", path);
        return false;
    }
    return true;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
        if (d > worst) worst = d;
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: image_compare EXPECTED.png ACTUAL.png DIFF.png [TOLERANCE]\n");
        return 2;
    }
    const int tolerance = argc > 4 ? std::atoi(argv[4]) : 8;
    RPixelImage expected, actual;
    if (!Load(argv[1], expected) || !Load(argv[2], actual)) return 2;
    if (expected.width != actual.width || expected.height != actual.height) {
        std::printf("size differs: expected %dx%d, got %dx%d\n", expected.width, expected.height,
                    actual.width, actual.height);
        return 1;
    }
    RPixelImage diff = expected;
    long differing = 0;
    int first_x = -1, first_y = -1, worst = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const size_t i = size_t(y) * size_t(expected.width) + size_t(x);
            const int d = ChannelDistance(expected.pixels[i], actual.pixels[i]);
            if (d <= tolerance) {
                // Darkened, so the marks stand out.
                diff.pixels[i] = 0xFF000000u | (expected.pixels[i] >> 2 & 0x3F3F3Fu);
                continue;
            }
            diff.pixels[i] = 0xFFFF00FFu;
            if (differing++ == 0) {
                first_x = x;
                first_y = y;
            }
            if (d > worst) worst = d;
        }
    if (differing == 0) return 0;
    WriteWholeFile(argv[3], EncodePng(diff));
    std::printf(
        "%ld pixels differ by more than %d (at most %d), the first at (%d, %d); differences marked in %s\n",
        differing, tolerance, worst, first_x, first_y, argv[3]);
    return 1;
}
