/*
 * Plays a video file through libmpv's software renderer and turns each frame into opaque
 * 0xAARRGGBB pixels in the caller's memory. Open builds a player and a render context and starts
 * loading the file. Poll drains the player's events to learn the picture size and when playback
 * ends. FrameWaiting latches whether a new frame is ready, and RenderFrame draws into an aligned
 * scratch buffer and copies the result out. All player state lives in RMpv, and destroying it is
 * what Close does.
 */
#include "platform/Platform_Video.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstring>
#include <vector>

// The player renders into memory (its software renderer) rather than into a
// drawing context: a frame is then plain pixels, which the splash paints like
// a picture, with or without a display.
struct TVideoPlayer::RMpv {
    mpv_handle* handle = nullptr;
    mpv_render_context* render = nullptr;
    std::vector<uint8_t> buffer;  // the renderer wants 64-byte aligned rows

    ~RMpv()
    {
        // The render context is freed before the player handle it was created from.
        if (render) mpv_render_context_free(render);
        if (handle) mpv_terminate_destroy(handle);
    }
};

TVideoPlayer::TVideoPlayer() = default;

TVideoPlayer::~TVideoPlayer()
{
    Close();
}

bool TVideoPlayer::Open(const std::string& path, bool loop, bool sound, std::string* error)
{
    // An open player is shut down first. The new one stays in a local pointer until every step has
    // succeeded, so a failure leaves the object closed.
    Close();
    // The player refuses to start unless numbers are written the C way.
    std::setlocale(LC_NUMERIC, "C");
    auto mpv = std::make_unique<RMpv>();
    mpv->handle = mpv_create();
    if (!mpv->handle) {
        if (error) *error = "cannot start the video player";
        return false;
    }
    const char* options[][2] = {
        {"config", "no"},
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"osd-level", "0"},
        {"sid", "no"},
        {"hwdec", "no"},
        {"vo", "libmpv"},
        {"idle", "yes"},
        {"keep-open", "no"},
        {"audio-fallback-to-null", "yes"},
        {"loop-file", loop ? "inf" : "no"},
        {"audio", sound ? "auto" : "no"},
    };
    // The options must be set before mpv_initialize, which then starts the player with them.
    for (const auto& o : options) mpv_set_option_string(mpv->handle, o[0], o[1]);
    if (mpv_initialize(mpv->handle) < 0) {
        if (error) *error = "cannot start the video player";
        return false;
    }
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&mpv->render, mpv->handle, params) < 0) {
        if (error) *error = "the video player cannot draw into memory";
        return false;
    }
    const char* command[] = {"loadfile", path.c_str(), nullptr};
    if (mpv_command(mpv->handle, command) < 0) {
        if (error) *error = "the video player cannot open " + path;
        return false;
    }
    m_mpv = std::move(mpv);
    m_width = m_height = 0;
    m_ended = false;
    m_frame = false;
    return true;
}

void TVideoPlayer::Close()
{
    m_mpv.reset();
    m_width = m_height = 0;
    m_ended = true;
}

bool TVideoPlayer::IsOpen() const
{
    return m_mpv != nullptr;
}

bool TVideoPlayer::Poll(int32_t wait_ms)
{
    if (!m_mpv) return false;
    // Only the first wait blocks, for up to wait_ms; later waits use 0, so queued events are
    // drained and the loop stops at the first MPV_EVENT_NONE.
    double wait = std::max(wait_ms, 0) / 1000.0;
    for (;;) {
        const mpv_event* event = mpv_wait_event(m_mpv->handle, wait);
        wait = 0;
        if (event->event_id == MPV_EVENT_NONE) break;
        switch (event->event_id) {
            case MPV_EVENT_VIDEO_RECONFIG: {
                int64_t w = 0, h = 0;
                mpv_get_property(m_mpv->handle, "dwidth", MPV_FORMAT_INT64, &w);
                mpv_get_property(m_mpv->handle, "dheight", MPV_FORMAT_INT64, &h);
                // The display size is kept within 0..32768. A query that fails leaves 0, which
                // RenderFrame treats as no size yet.
                m_width = int32_t(std::clamp<int64_t>(w, 0, 1 << 15));
                m_height = int32_t(std::clamp<int64_t>(h, 0, 1 << 15));
                break;
            }
            case MPV_EVENT_END_FILE:
            case MPV_EVENT_SHUTDOWN:
                m_ended = true;
                break;
            default:
                break;
        }
    }
    return !m_ended;
}

bool TVideoPlayer::WaitForSize(int32_t timeout_ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (m_width == 0 || m_height == 0) {
        if (!Poll(20)) return false;
        if (std::chrono::steady_clock::now() >= until) return false;
    }
    return true;
}

bool TVideoPlayer::FrameWaiting()
{
    if (!m_mpv) return false;
    // The flag is latched in m_frame, and only a successful RenderFrame clears it.
    if (mpv_render_context_update(m_mpv->render) & MPV_RENDER_UPDATE_FRAME) m_frame = true;
    return m_frame;
}

bool TVideoPlayer::RenderFrame(uint32_t* pixels, int32_t w, int32_t h)
{
    if (!m_mpv || w < 1 || h < 1 || m_width == 0) return false;
    FrameWaiting();
    // Rows are rounded up to 64 bytes: w = 100 gives 400 bytes and a stride of 448. The extra 64
    // bytes in the buffer let its start move up to 63 bytes forward to an aligned address.
    size_t stride = (size_t(w) * 4 + 63) / 64 * 64;
    std::vector<uint8_t>& buffer = m_mpv->buffer;
    buffer.resize(stride * size_t(h) + 64);
    uint8_t* aligned = buffer.data() + (64 - reinterpret_cast<uintptr_t>(buffer.data()) % 64) % 64;
    int size[2] = {w, h};
    char format[] = "bgr0";  // bytes blue, green, red: our pixels once the alpha is set
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, aligned},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(m_mpv->render, params) < 0) return false;
    m_frame = false;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = aligned + stride * size_t(y);
        uint32_t* out = pixels + size_t(y) * size_t(w);
        std::memcpy(out, row, size_t(w) * 4);
        // bgr0 leaves the fourth byte unset. On a little-endian machine each row's bytes read as
        // 0x00RRGGBB, so setting the top byte makes every pixel opaque.
        for (int32_t x = 0; x < w; ++x) out[x] |= 0xFF000000u;
    }
    return true;
}
