/*
 * Tests the video player on clips written on the spot and opened without display or sound.
 * WriteVideo makes a one-colour YUV4MPEG2 clip; each test then opens it, waits for its size, polls
 * the player until a frame is waiting or playback ends, and scales a frame into a pixel buffer.
 * Files that are not video, or do not exist, still open but never report a size.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Platform_Video.h"

namespace fs = std::filesystem;

namespace {

// A tiny uncompressed video (YUV4MPEG2, 4:2:0): `frames` frames of w × h in
// one colour given as Y, Cb, Cr.
std::string WriteVideo(const std::string& name, int w, int h, int frames, uint8_t y, uint8_t cb, uint8_t cr)
{
    // The process id in the name gives each test process its own file.
    const fs::path path = fs::temp_directory_path() / ("orvana_video_" + std::to_string(::getpid()) + name);
    std::ofstream out(path, std::ios::binary);
    out << "YUV4MPEG2 W" << w << " H" << h << " F25:1 Ip A1:1 C420jpeg\n";
    for (int f = 0; f < frames; ++f) {
        out << "FRAME\n";
        // Each 4:2:0 frame is a full Y plane followed by Cb and Cr planes a quarter its size: for
        // 64×48 that is 3072 + 768 + 768 bytes.
        out << std::string(size_t(w * h), char(y)) << std::string(size_t(w * h / 4), char(cb))
            << std::string(size_t(w * h / 4), char(cr));
    }
    return path.string();
}

}  // namespace

TEST(PlatformVideo, DecodesFramesWithoutADisplayOrSound)
{
    // Pure red is Y 76, Cb 85, Cr 255 in full range.
    const std::string file = WriteVideo("red.y4m", 64, 48, 10, 76, 85, 255);
    TVideoPlayer player;
    std::string error;
    ASSERT_TRUE(player.Open(file, false, false, &error)) << error;
    ASSERT_TRUE(player.WaitForSize(10000));
    EXPECT_EQ(player.Width(), 64);
    EXPECT_EQ(player.Height(), 48);

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!player.FrameWaiting() && std::chrono::steady_clock::now() < until) player.Poll(20);
    // The 64×48 frame is rendered into 32×24, so RenderFrame scales; pixel (16,12) sits
    // mid-picture, and the checks read alpha from the top byte, then red, then green.
    std::vector<uint32_t> pixels(32 * 24);
    ASSERT_TRUE(player.RenderFrame(pixels.data(), 32, 24));
    const uint32_t p = pixels[12 * 32 + 16];
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_GT(p >> 16 & 0xFF, 200u) << std::hex << p;
    EXPECT_LT(p >> 8 & 0xFF, 60u) << std::hex << p;

    // Without looping the video ends by itself.
    const auto end_by = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Poll returns false once playback has ended; the deadline only bounds the wait.
    while (player.Poll(20) && std::chrono::steady_clock::now() < end_by) {
    }
    EXPECT_FALSE(player.Poll());
    fs::remove(file);
}

TEST(PlatformVideo, LoopingVideoKeepsPlaying)
{
    const std::string file = WriteVideo("loop.y4m", 16, 16, 2, 128, 128, 128);
    TVideoPlayer player;
    ASSERT_TRUE(player.Open(file, true, false, nullptr));
    ASSERT_TRUE(player.WaitForSize(10000));
    // Two frames last 80 ms; a second later it still plays.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    bool playing = true;
    while (playing && std::chrono::steady_clock::now() < until) playing = player.Poll(20);
    EXPECT_TRUE(playing);
    fs::remove(file);
}

TEST(PlatformVideo, FilesThatAreNoVideoEndAtOnce)
{
    const fs::path text = fs::temp_directory_path() / ("orvana_video_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(text) << "not a video at all";
    for (const std::string& file : {text.string(), std::string("/no/such/file.avi")}) {
        TVideoPlayer player;
        ASSERT_TRUE(player.Open(file, false, false, nullptr));
        EXPECT_FALSE(player.WaitForSize(10000)) << file;
        EXPECT_EQ(player.Width(), 0);
        std::vector<uint32_t> pixels(4);
        EXPECT_FALSE(player.RenderFrame(pixels.data(), 2, 2));
    }
    fs::remove(text);
}
