#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A video player that decodes on its own threads and hands each frame over
// as processor pixels, so a video shows on the same path as every other
// splash (and decodes with no display at all). Sound goes to the default
// device, or nowhere when there is none.
class TVideoPlayer {
  public:
    TVideoPlayer();
    ~TVideoPlayer();
    TVideoPlayer(const TVideoPlayer&) = delete;
    TVideoPlayer& operator=(const TVideoPlayer&) = delete;

    // Starts playing the file from its start, from the start again after its
    // end when `loop` is set; `sound` off plays it silent. False with `error`
    // set when the player cannot be made.
    bool Open(const std::string& path, bool loop, bool sound, std::string* error);
    void Close();
    bool IsOpen() const;
    // Handles what the player reported since the last call; waits up to
    // `wait_ms` for news. False once the video has ended (or did not play).
    bool Poll(int32_t wait_ms = 0);
    // Waits until the picture's size is known: false when the file ended or
    // failed first, or after `timeout_ms`.
    bool WaitForSize(int32_t timeout_ms);
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Draws the current frame scaled into w × h pixels (0xAARRGGBB, opaque);
    // false when there is no frame to draw yet.
    bool RenderFrame(uint32_t* pixels, int32_t w, int32_t h);
    // Whether a new frame waits to be drawn.
    bool FrameWaiting();

  private:
    struct RMpv;
    std::unique_ptr<RMpv> m_mpv;
    int32_t m_width = 0, m_height = 0;
    bool m_ended = false;
    bool m_frame = false;
};
