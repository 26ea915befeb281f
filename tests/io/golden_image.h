#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Platform_Image.h"

// Compares a picture with tests/io/data/NAME. Each channel may differ by a
// little (typeface rasterisers round differently between versions); a
// mismatch leaves the picture as NAME.actual.png in the working folder. With
// ORVANA_UPDATE_GOLDEN=1 in the environment the picture becomes the golden one.
inline void ExpectMatchesGolden(const RPixelImage& image, const std::string& name)
{
    const std::string path = std::string(ORVANA_TEST_DATA) + "/" + name;
    if (const char* update = std::getenv("ORVANA_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(WriteWholeFile(path, EncodePng(image))) << path;
        return;
    }
    std::vector<uint8_t> bytes;
    RPixelImage golden;
    ASSERT_TRUE(ReadWholeFile(path, bytes) && DecodePng(bytes.data(), bytes.size(), golden)) << path;
    bool same = golden.width == image.width && golden.height == image.height;
    for (size_t i = 0; same && i < image.pixels.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = int(image.pixels[i] >> shift & 0xFF), b = int(golden.pixels[i] >> shift & 0xFF);
            if (std::abs(a - b) > 2) same = false;
        }
    if (!same) WriteWholeFile(name + ".actual.png", EncodePng(image));
    EXPECT_TRUE(same) << name << " differs from the golden picture; see " << name << ".actual.png";
}
