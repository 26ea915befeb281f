// Sound output on OpenAL Soft: the device (a sound card or the loopback renderer),
// voices of one or two sources, and the WAV writer of --audio-out.

#include "platform/Platform_Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/Platform_Audio_Mixer.h"

namespace {

// Rate requested of the loopback renderer, and the fallback when a device reports no usable rate.
constexpr int32_t kLoopbackRate = 44100;

// The one open device; AudioClose resets every field to these defaults.
struct RDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int32_t rate = kLoopbackRate;
    LPALCRENDERSAMPLESSOFT render = nullptr;
} g_device;

// Voices owned by handle. Handles count up from 1 and are not reused, since g_nextVoice is never
// reset, not even by AudioClose.
std::map<int32_t, std::unique_ptr<RVoice>> g_voices;
int32_t g_nextVoice = 1;

RVoice* Find(int32_t voice)
{
    auto it = g_voices.find(voice);
    return it == g_voices.end() ? nullptr : it->second.get();
}

// Converts one channel to 16-bit mono by reading samples[i * stride], so a stride of 2 from
// samples + 1 takes the right channel of interleaved stereo. Values are clamped before scaling:
// 1.5 becomes 32767 and 0.5 becomes 16384.
ALuint MakeBuffer(const float* samples, int64_t frames, int32_t stride, int32_t rate)
{
    std::vector<int16_t> pcm(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        pcm[size_t(i)] = int16_t(std::lround(std::clamp(samples[i * stride], -1.0f, 1.0f) * 32767.0f));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), rate);
    return buffer;
}

// The buffers of a voice: one per channel for a flat voice (a mono sound serves both
// sides), one mono mix for a positional voice.
void FillBuffers(RVoice& v, const RAudioPcm& pcm)
{
    v.buffer_count = 0;
    // The length is set before the empty check, so an empty sound gets length 0 and no buffers;
    // the max guards a zero rate. 88200 frames at 44100 give 2 seconds.
    v.seconds = double(pcm.Frames()) / double(std::max(pcm.rate, 1));
    if (pcm.Frames() == 0) return;
    // A positional voice has one source, so stereo is averaged into one channel.
    if (v.positional && pcm.channels == 2) {
        std::vector<float> mono(size_t(pcm.Frames()));
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = 0.5f * (pcm.samples[2 * i] + pcm.samples[2 * i + 1]);
        v.buffers[v.buffer_count++] = MakeBuffer(mono.data(), pcm.Frames(), 1, pcm.rate);
    } else {
        // A stride equal to the channel count takes a mono sound as is, or the left channel of
        // stereo.
        v.buffers[v.buffer_count++] = MakeBuffer(pcm.samples.data(), pcm.Frames(), pcm.channels, pcm.rate);
        if (!v.positional && pcm.channels == 2)
            v.buffers[v.buffer_count++] = MakeBuffer(pcm.samples.data() + 1, pcm.Frames(), 2, pcm.rate);
    }
    // Source s takes buffer min(s, count - 1): with a mono sound both sides of a flat voice play
    // buffer 0; with stereo source 0 gets left and source 1 right. The empty return above keeps
    // this index from reaching -1.
    for (int32_t s = 0; s < v.source_count; ++s)
        alSourcei(v.sources[s], AL_BUFFER, ALint(v.buffers[std::min(s, v.buffer_count - 1)]));
}

void DropBuffers(RVoice& v)
{
    // Sources are stopped and detached first because OpenAL will not delete a buffer still
    // attached to a source.
    for (int32_t s = 0; s < v.source_count; ++s) {
        alSourceStop(v.sources[s]);
        alSourcei(v.sources[s], AL_BUFFER, 0);
    }
    if (v.buffer_count > 0) alDeleteBuffers(v.buffer_count, v.buffers);
    v.buffer_count = 0;
}

}  // namespace

bool AudioOpen(bool loopback)
{
    // Closing first destroys every voice, so handles from before a reopen no longer exist.
    AudioClose();
    ALCint attrs[16];
    int n = 0;
    attrs[n++] = ALC_MAX_AUXILIARY_SENDS;
    attrs[n++] = kMaxSends;
    if (loopback) {
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        g_device.render =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        // Without both loopback extension functions no device is opened and false is returned.
        if (!open || !g_device.render) return false;
        g_device.device = open(nullptr);
        attrs[n++] = ALC_FORMAT_CHANNELS_SOFT;
        attrs[n++] = ALC_STEREO_SOFT;
        attrs[n++] = ALC_FORMAT_TYPE_SOFT;
        attrs[n++] = ALC_FLOAT_SOFT;
        attrs[n++] = ALC_FREQUENCY;
        attrs[n++] = kLoopbackRate;
        // Measured output stays linear: no limiter, no head-related filtering.
        attrs[n++] = ALC_OUTPUT_LIMITER_SOFT;
        attrs[n++] = ALC_FALSE;
        attrs[n++] = ALC_HRTF_SOFT;
        attrs[n++] = ALC_FALSE;
    } else {
        g_device.device = alcOpenDevice(nullptr);
    }
    attrs[n] = 0;
    if (!g_device.device) return false;
    g_device.loopback = loopback;
    g_device.context = alcCreateContext(g_device.device, attrs);
    if (!g_device.context || !alcMakeContextCurrent(g_device.context)) {
        AudioClose();
        return false;
    }
    ALCint rate = kLoopbackRate;
    // A sound-card device may run at its own rate, so the rate is read back; a non-positive answer
    // falls back to kLoopbackRate.
    alcGetIntegerv(g_device.device, ALC_FREQUENCY, 1, &rate);
    g_device.rate = rate > 0 ? rate : kLoopbackRate;
    // The game's 3D rules: inverse distance between the minimum and maximum distance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    LoadEffectFunctions(g_device.device);
    return true;
}

void AudioClose()
{
    while (!g_voices.empty()) VoiceDestroy(g_voices.begin()->first);
    if (g_device.context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(g_device.context);
    }
    if (g_device.device) alcCloseDevice(g_device.device);
    g_device = RDevice{};
}

bool AudioIsOpen()
{
    return g_device.context != nullptr;
}

int32_t AudioRate()
{
    return g_device.rate;
}

void AudioRender(int32_t frames, std::vector<float>& out)
{
    // Nothing is appended for a sound-card device, a closed device or frames <= 0. Otherwise out
    // grows by two floats a frame: 512 frames on a vector of 100 floats make it 1124, rendered
    // from index 100.
    if (!g_device.loopback || !g_device.context || frames <= 0) return;
    const size_t at = out.size();
    out.resize(at + size_t(frames) * 2);
    g_device.render(g_device.device, out.data() + at, frames);
}

void AudioMasterGain(double gain)
{
    if (AudioIsOpen()) alListenerf(AL_GAIN, float(std::max(gain, 0.0)));
}

int32_t VoiceCreate(const RAudioPcm& pcm, bool positional)
{
    if (!AudioIsOpen()) return 0;
    auto v = std::make_unique<RVoice>();
    v->positional = positional;
    v->source_count = positional ? 1 : 2;
    // Clears any pending error so the check below reflects only alGenSources; on failure handle 0
    // is returned.
    alGetError();
    alGenSources(v->source_count, v->sources);
    if (alGetError() != AL_NO_ERROR) return 0;
    for (int32_t s = 0; s < v->source_count; ++s) {
        if (positional) {
            // A fresh 3D buffer sits where the listener is, heard at full level.
            alSourcei(v->sources[s], AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(v->sources[s], AL_REFERENCE_DISTANCE, 1.0f);
            alSourcef(v->sources[s], AL_MAX_DISTANCE, 1.0e9f);
            alSourcef(v->sources[s], AL_ROLLOFF_FACTOR, 1.0f);
            alSourcef(v->sources[s], AL_CONE_OUTER_GAIN, 0.0f);
        } else {
            // Each side's source sits at that side, so its gain is that channel's level.
            alSourcei(v->sources[s], AL_SOURCE_RELATIVE, AL_TRUE);
            // Placed relative to the listener at x -1 or +1, with rolloff 0 so distance never
            // lowers the level.
            alSource3f(v->sources[s], AL_POSITION, s == 0 ? -1.0f : 1.0f, 0.0f, 0.0f);
            alSourcef(v->sources[s], AL_ROLLOFF_FACTOR, 0.0f);
        }
    }
    FillBuffers(*v, pcm);
    // A handle is taken only after the sources exist, so a failed creation never consumes one.
    const int32_t id = g_nextVoice++;
    g_voices[id] = std::move(v);
    return id;
}

void VoiceDestroy(int32_t voice)
{
    RVoice* v = Find(voice);
    if (!v) return;
    // Order: stop and free buffers, remove effects, delete sources, then erase, which frees v;
    // nothing may use v after the erase.
    DropBuffers(*v);
    ClearVoiceEffects(*v);
    alDeleteSources(v->source_count, v->sources);
    g_voices.erase(voice);
}

void VoiceReplacePcm(int32_t voice, const RAudioPcm& pcm)
{
    RVoice* v = Find(voice);
    if (!v) return;
    ALint state = AL_STOPPED;
    alGetSourcei(v->sources[0], AL_SOURCE_STATE, &state);
    ALfloat at = 0;
    alGetSourcef(v->sources[0], AL_SEC_OFFSET, &at);
    // The place is kept as a fraction: 3 s into a 6 s sound becomes 6 s into a 12 s replacement.
    // DropBuffers stops the sources, so a voice that was paused is not resumed here.
    const double fraction = v->seconds > 0 ? double(at) / v->seconds : 0.0;
    DropBuffers(*v);
    FillBuffers(*v, pcm);
    if (state != AL_PLAYING) return;
    for (int32_t s = 0; s < v->source_count; ++s)
        alSourcef(v->sources[s], AL_SEC_OFFSET, float(fraction * v->seconds));
    alSourcePlayv(v->source_count, v->sources);
}

void VoicePlay(int32_t voice, bool loop)
{
    RVoice* v = Find(voice);
    if (!v || v->buffer_count == 0) return;
    // Stopping first makes a voice that is already playing start again from the beginning.
    alSourceStopv(v->source_count, v->sources);
    for (int32_t s = 0; s < v->source_count; ++s)
        alSourcei(v->sources[s], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Both sides of a flat voice start on the same sample.
    alSourcePlayv(v->source_count, v->sources);
}

void VoiceStop(int32_t voice)
{
    if (RVoice* v = Find(voice)) alSourceStopv(v->source_count, v->sources);
}

// The state of a voice's first source (its sources move together); stopped
// for a voice that does not exist.
static ALint VoiceState(int32_t voice)
{
    ALint state = AL_STOPPED;
    if (RVoice* v = Find(voice)) alGetSourcei(v->sources[0], AL_SOURCE_STATE, &state);
    return state;
}

bool VoicePlaying(int32_t voice)
{
    return VoiceState(voice) == AL_PLAYING;
}

void VoicePause(int32_t voice)
{
    // Only a playing voice is paused; VoiceResume likewise acts only on a paused voice, so it
    // never starts a stopped one.
    if (RVoice* v = Find(voice); v && VoicePlaying(voice)) alSourcePausev(v->source_count, v->sources);
}

void VoiceResume(int32_t voice)
{
    if (RVoice* v = Find(voice); v && VoicePaused(voice)) alSourcePlayv(v->source_count, v->sources);
}

bool VoicePaused(int32_t voice)
{
    return VoiceState(voice) == AL_PAUSED;
}

double VoiceOffset(int32_t voice)
{
    RVoice* v = Find(voice);
    if (!v) return 0;
    ALfloat at = 0;
    // Read from the first source only; a missing voice gives 0.
    alGetSourcef(v->sources[0], AL_SEC_OFFSET, &at);
    return at;
}

void VoiceSeek(int32_t voice, double seconds)
{
    RVoice* v = Find(voice);
    if (!v || v->buffer_count == 0) return;
    // Clamped to just under the length: in a 2 s sound, 5 gives 1.999 and -1 gives 0.
    const float at = float(std::clamp(seconds, 0.0, std::max(v->seconds - 0.001, 0.0)));
    for (int32_t s = 0; s < v->source_count; ++s) alSourcef(v->sources[s], AL_SEC_OFFSET, at);
}

double VoiceLength(int32_t voice)
{
    RVoice* v = Find(voice);
    return v ? v->seconds : 0.0;
}

void VoiceGains(int32_t voice, double left, double right)
{
    RVoice* v = Find(voice);
    if (!v) return;
    // Negative gains become 0. A positional voice has one source, so only gain[0] reaches OpenAL.
    v->gain[0] = float(std::max(left, 0.0));
    v->gain[1] = float(std::max(right, 0.0));
    for (int32_t s = 0; s < v->source_count; ++s) alSourcef(v->sources[s], AL_GAIN, v->gain[s]);
}

void VoiceEffects(int32_t voice, const std::vector<RAudioEffect>& chain)
{
    if (RVoice* v = Find(voice)) ApplyVoiceEffects(*v, chain);
}

// The game's z grows into the screen; OpenAL's grows towards the listener.
void VoicePosition(int32_t voice, double x, double y, double z)
{
    RVoice* v = Find(voice);
    // Calls on a flat voice are ignored; it has no place in the scene.
    if (v && v->positional) alSource3f(v->sources[0], AL_POSITION, float(x), float(y), float(-z));
}

void VoiceVelocity(int32_t voice, double x, double y, double z)
{
    RVoice* v = Find(voice);
    if (v && v->positional) alSource3f(v->sources[0], AL_VELOCITY, float(x), float(y), float(-z));
}

void VoiceDistance(int32_t voice, double min_distance, double max_distance)
{
    RVoice* v = Find(voice);
    if (!v || !v->positional) return;
    alSourcef(v->sources[0], AL_REFERENCE_DISTANCE, float(std::max(min_distance, 0.0)));
    alSourcef(v->sources[0], AL_MAX_DISTANCE, float(std::max(max_distance, 0.0)));
}

void VoiceCone(int32_t voice, double x, double y, double z, double inside, double outside,
               double outside_gain)
{
    RVoice* v = Find(voice);
    if (!v || !v->positional) return;
    alSource3f(v->sources[0], AL_DIRECTION, float(x), float(y), float(-z));
    // Angles are clamped to [0, 360] and the outside gain to [0, 1].
    alSourcef(v->sources[0], AL_CONE_INNER_ANGLE, float(std::clamp(inside, 0.0, 360.0)));
    alSourcef(v->sources[0], AL_CONE_OUTER_ANGLE, float(std::clamp(outside, 0.0, 360.0)));
    alSourcef(v->sources[0], AL_CONE_OUTER_GAIN, float(std::clamp(outside_gain, 0.0, 1.0)));
}

bool WriteWavFile(const std::string& path, const std::vector<float>& stereo, int32_t rate)
{
    // The deleter closes the file on every return; only the flush result decides success.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f) return false;
    // Each sample takes 2 bytes, and the sample count is capped so that 36 plus the data size
    // still fits 32 bits. 44100 stereo frames are 88200 samples, 176400 bytes.
    const uint32_t data_bytes = uint32_t(std::min<size_t>(stereo.size(), 0x3FFFFFF0u / 2) * 2);
    auto u32 = [&](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f.get());
    };
    auto u16 = [&](uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f.get());
    };
    std::fwrite("RIFF", 1, 4, f.get());
    // The RIFF size covers everything after this field: 4 bytes of WAVE, 24 of the fmt chunk, 8 of
    // the data header, then the data.
    u32(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f.get());
    u32(16);
    u16(1);  // integer PCM
    u16(2);
    u32(uint32_t(rate));
    // The byte rate is the rate times 2 channels times 2 bytes, so 44100 gives 176400; the 4 that
    // follows is the bytes per frame.
    u32(uint32_t(rate) * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f.get());
    u32(data_bytes);
    std::vector<int16_t> pcm(data_bytes / 2);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
    // WAV is little-endian, as is every machine this runs on.
    std::fwrite(pcm.data(), 2, pcm.size(), f.get());
    return std::fflush(f.get()) == 0;
}
