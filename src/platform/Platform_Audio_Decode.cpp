// Decoding sound files into PCM: libsndfile for sampled formats, FluidSynth for MIDI.

#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/Platform_Audio.h"

namespace {

constexpr int32_t kMidiRate = 44100;
// A MIDI file is rendered whole; one that never ends is cut here.
constexpr int64_t kMidiMaxSeconds = 600;
// Sampled files longer than this (at their own rate) are cut: a bound on memory.
constexpr int64_t kSampleMaxSeconds = 1800;

// libsndfile reading from a block of memory.
struct RMemoryFile {
    const uint8_t* data;
    sf_count_t size;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user)
{
    return static_cast<RMemoryFile*>(user)->size;
}

sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<RMemoryFile*>(user);
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->pos + offset : f->size + offset;
    f->pos = std::clamp<sf_count_t>(to, 0, f->size);
    return f->pos;
}

sf_count_t MemRead(void* out, sf_count_t count, void* user)
{
    auto* f = static_cast<RMemoryFile*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(f->size - f->pos, 0, count);
    std::memcpy(out, f->data + f->pos, size_t(n));
    f->pos += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemTell(void* user)
{
    return static_cast<RMemoryFile*>(user)->pos;
}

bool DecodeSampled(const uint8_t* data, size_t size, RAudioPcm& out)
{
    RMemoryFile file{data, sf_count_t(size)};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) return false;
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(sf, sf_close);
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 1000 || info.samplerate > 384000)
        return false;
    // Formats that mix down to stereo keep their first two channels.
    const int32_t keep = std::min(info.channels, 2);
    const int64_t limit = int64_t(info.samplerate) * kSampleMaxSeconds;
    std::vector<float> block(size_t(4096) * size_t(info.channels));
    out = RAudioPcm{};
    out.rate = info.samplerate;
    out.channels = keep;
    while (out.Frames() < limit) {
        const sf_count_t got = sf_readf_float(sf, block.data(), 4096);
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i)
            for (int32_t c = 0; c < keep; ++c) out.samples.push_back(block[size_t(i * info.channels + c)]);
    }
    // A file cut short gives what it holds; one that holds nothing is not sound.
    return out.Frames() > 0;
}

void QuietLog(int, const char*, void*) {}

// One synthesiser with the soundfont loaded, kept for the whole run: loading the
// soundfont costs far more than rendering a short tune.
struct RSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    bool tried = false;

    ~RSynth()
    {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }

    bool Ready()
    {
        if (tried) return synth != nullptr;
        tried = true;
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, QuietLog, nullptr);
        const std::string font = SoundFontPath();
        if (font.empty()) return false;
        settings = new_fluid_settings();
        if (!settings) return false;
        fluid_settings_setnum(settings, "synth.sample-rate", kMidiRate);
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        fluid_settings_setint(settings, "synth.threadsafe-api", 0);
        // The synthesiser's own reverb and chorus would ring from one tune into the
        // next; the game's effects are applied in the mix instead.
        fluid_settings_setint(settings, "synth.reverb.active", 0);
        fluid_settings_setint(settings, "synth.chorus.active", 0);
        synth = new_fluid_synth(settings);
        if (synth && fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
            delete_fluid_synth(synth);
            synth = nullptr;
        }
        return synth != nullptr;
    }
};

RSynth& Synth()
{
    static RSynth synth;
    return synth;
}

bool RenderMidi(const uint8_t* data, size_t size, RAudioPcm& out, double tempo)
{
    RSynth& s = Synth();
    if (!s.Ready()) return false;
    fluid_synth_system_reset(s.synth);
    fluid_player_t* player = new_fluid_player(s.synth);
    if (!player) return false;
    std::unique_ptr<fluid_player_t, void (*)(fluid_player_t*)> closer(player, delete_fluid_player);
    if (fluid_player_add_mem(player, data, size) != FLUID_OK) return false;
    fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, std::clamp(tempo, 0.01, 100.0));
    if (fluid_player_play(player) != FLUID_OK) return false;
    out = RAudioPcm{};
    out.rate = kMidiRate;
    out.channels = 2;
    constexpr int kBlock = 1024;
    float left[kBlock], right[kBlock];
    const int64_t limit = int64_t(kMidiRate) * kMidiMaxSeconds;
    bool heard = false;
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && out.Frames() < limit) {
        if (fluid_synth_write_float(s.synth, kBlock, left, 0, 1, right, 0, 1) != FLUID_OK) break;
        for (int i = 0; i < kBlock; ++i) {
            out.samples.push_back(left[i]);
            out.samples.push_back(right[i]);
            heard = heard || left[i] != 0.0f || right[i] != 0.0f;
        }
    }
    fluid_player_stop(player);
    // The notes still sounding when the file ends fade out for at most a second.
    for (int64_t n = 0; n < kMidiRate && fluid_synth_get_active_voice_count(s.synth) > 0; n += kBlock) {
        fluid_synth_write_float(s.synth, kBlock, left, 0, 1, right, 0, 1);
        for (int i = 0; i < kBlock; ++i) {
            out.samples.push_back(left[i]);
            out.samples.push_back(right[i]);
        }
    }
    fluid_synth_all_sounds_off(s.synth, -1);
    // A file that plays no event at all (cut before its first track, say) is no tune.
    return heard && out.Frames() > 0;
}

}  // namespace

bool IsMidiData(const uint8_t* data, size_t size)
{
    return size >= 14 && std::memcmp(data, "MThd", 4) == 0;
}

std::string SoundFontPath()
{
    if (const char* own = std::getenv("ORVANA_SOUNDFONT"); own && *own)
        return std::filesystem::is_regular_file(own) ? std::string(own) : std::string();
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

bool DecodeAudio(const uint8_t* data, size_t size, RAudioPcm& out, double tempo)
{
    if (!data || size == 0) return false;
    if (IsMidiData(data, size)) return RenderMidi(data, size, out, tempo);
    return DecodeSampled(data, size, out);
}
