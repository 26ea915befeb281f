/*
 * Keeps one global engine that owns a table of sample slots: kinds 0..2 hold a voice of the audio
 * layer, kind 3 only holds a file name that a single media player plays from disk. Loading claims
 * a slot through TakeSlot, and every public Sample call looks its slot up through Get, so a free
 * slot or an index outside the table is ignored. Volume is held in millibels and turned into left
 * and right gains by ApplyGains. SoundEngineUpdate moves fades on and, in loopback mode, renders
 * the mix in 10 ms slices, using the rendered frame count as the clock. SoundEngineStart must come
 * before the other calls, and SoundEngineStop frees every slot, the media files and the device.
 */
#include "sound/Sound_Main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "sound/Support_MCI.h"

namespace {

// One loaded sample. Kinds 0..2 hold a voice; kind 3 only the file it plays from.
struct RSample {
    // False marks a free slot: TakeSlot may reuse it and Get refuses it.
    bool in_use = false;
    int32_t kind = SOUND_NORMAL;
    // The handle from VoiceCreate. 0 means no voice, which ApplyGains and SampleLoadMemory test
    // for.
    int32_t voice = 0;
    // Filled only when IsMidiData recognises the loaded bytes.
    std::vector<uint8_t> midi;  // a MIDI sample's file, rendered again when the tempo changes
    std::string file_name;      // kind 3
    // 0 is full volume, since MillibelsToGain(0) is 1. Any value at or below kSilentMillibels is
    // silent.
    double millibels = 0;       // volume now
    // UpdateFades moves millibels from fade_from to fade_to over fade_length, counted from
    // fade_start on the AudioMicros clock.
    double fade_from = 0, fade_to = 0;
    int64_t fade_start = 0, fade_length = 0;  // microseconds; length 0: no fade running
    double pan = 0;
    int32_t effects = 0;
    // One parameter set per effect kind, indexed by EAudioEffect. TakeSlot sets each one to its
    // default, and SampleEffectParams changes them.
    std::array<RAudioEffect, AFX_KINDS> params;
};

// The multimedia player: one file at a time.
struct RMediaPlayer {
    // SampleStop and SampleIsPlaying compare both this and file, so a slot that was freed and then
    // reused for another file does not match the player.
    int32_t sample = -1;
    std::string file;
    // Stays 0 when the file could not be read or decoded.
    int32_t voice = 0;
};

// The single engine state. SoundEngineStart creates it and SoundEngineStop deletes it; a null
// g_engine means the engine is not running.
struct REngine {
    RSoundEngineOptions options;
    // The result of AudioOpen. When it is false, TakeSlot turns every sample into the multimedia
    // kind and SoundEngineUpdate does nothing.
    bool device = false;
    std::vector<RSample> samples;
    int32_t music = -1;  // the background music sample playing, or -1
    RMediaPlayer media;
    // Passed to every DecodeAudio call, so MIDI loaded after a tempo change already plays at the
    // new speed.
    double tempo = 1.0;
    std::string search_folder;
    // The clock at start. In loopback mode AudioMicros counts from here and SoundEngineUpdate
    // measures its render target from here.
    int64_t start_micros = 0;
    int64_t rendered = 0;  // loopback frames mixed so far
    // Interleaved frames appended by AudioRender, only when keep_mix is set or an audio_out path
    // is given.
    std::vector<float> mix;
};

REngine* g_engine = nullptr;
// Lives outside the engine, so the no-device message is shown once per process rather than once
// per start.
bool g_noDeviceShown = false;

constexpr double kSilentMillibels = -10000;

// Gives the slot only when the engine runs, the index is inside the table and the slot is in use;
// otherwise null, which every public Sample call checks before doing anything.
RSample* Get(int32_t index)
{
    if (!g_engine || index < 0 || index >= int32_t(g_engine->samples.size())) return nullptr;
    RSample& s = g_engine->samples[size_t(index)];
    return s.in_use ? &s : nullptr;
}

// In loopback mode time is the rendered frame count turned into microseconds, so fades follow the
// mixed sound rather than the wall clock: 48000 frames rendered at rate 48000 gives start_micros +
// 1000000. Without loopback the wall clock is used.
int64_t AudioMicros()
{
    if (g_engine && g_engine->options.loopback && AudioRate() > 0)
        return g_engine->start_micros + g_engine->rendered * 1000000 / AudioRate();
    return ClockMicros();
}

// A free slot, the first one, or a new one.
int32_t TakeSlot(int32_t kind)
{
    auto& table = g_engine->samples;
    size_t i = 0;
    while (i < table.size() && table[i].in_use) ++i;
    // When every slot is in use the table grows by one. Growing can reallocate the vector, so a
    // pointer from Get taken before a load does not stay valid.
    if (i == table.size()) table.emplace_back();
    // Resets every field, so nothing from the slot's earlier use survives.
    table[i] = RSample{};
    table[i].in_use = true;
    // Without a device every sample goes the multimedia way.
    table[i].kind = g_engine->device ? kind : SOUND_MULTIMEDIA;
    for (int32_t k = 0; k < AFX_KINDS; ++k) table[i].params[size_t(k)] = DefaultAudioEffect(EAudioEffect(k));
    return int32_t(i);
}

// Volume and pan as the two side gains of the voice.
void ApplyGains(const RSample& s)
{
    // Multimedia slots have no voice and are skipped.
    if (!s.voice) return;
    const double gain = MillibelsToGain(s.millibels);
    // Pan is clamped to -1..1 and scaled to millibels. For example, pan 0.5 gives 5000, so left
    // gets MillibelsToGain(-5000) ≈ 0.0032 and right stays 1; a negative pan lowers the right side
    // the same way.
    const double pan = std::nearbyint(std::clamp(s.pan, -1.0, 1.0) * 10000.0);
    const double left = pan > 0 ? MillibelsToGain(-pan) : 1.0;
    const double right = pan < 0 ? MillibelsToGain(pan) : 1.0;
    // 3D voices get equal gains on both sides, so the stored pan has no effect on them.
    if (s.kind == SOUND_3D)
        VoiceGains(s.voice, gain, gain);
    else
        VoiceGains(s.voice, gain * left, gain * right);
}

void UpdateFades(int64_t now)
{
    for (RSample& s : g_engine->samples) {
        if (!s.in_use || s.fade_length <= 0) continue;
        // t is the elapsed share of the fade, clamped to 0..1. For example, a fade from -9600 to 0
        // over 1 s, checked 250 ms in, gives t = 0.25 and millibels = -7200.
        const double t = std::clamp(double(now - s.fade_start) / double(s.fade_length), 0.0, 1.0);
        s.millibels = s.fade_from + (s.fade_to - s.fade_from) * t;
        // At the end fade_length goes back to 0, so later updates skip this slot and millibels
        // stays at fade_to.
        if (t >= 1.0) s.fade_length = 0;
        ApplyGains(s);
    }
}

void StopMedia()
{
    RMediaPlayer& m = g_engine->media;
    if (m.voice) VoiceDestroy(m.voice);
    m = RMediaPlayer{};
}

void PlayMedia(int32_t index, RSample& s, bool loop)
{
    // A name of 127 characters or more is refused before the current media is stopped. A message
    // is shown unless the engine is quiet.
    if (s.file_name.size() >= 127) {
        if (!g_engine->options.quiet) ShowPlainMessage("Music file name too long for player.");
        return;
    }
    // A missing file returns here, before StopMedia, so the media already playing goes on.
    if (!FileExists(s.file_name)) return;
    // The player holds one file at a time, so the previous one is released before this one is
    // taken.
    StopMedia();
    RMediaPlayer& m = g_engine->media;
    m.sample = index;
    m.file = s.file_name;
    std::vector<uint8_t> bytes;
    RAudioPcm pcm;
    // A file that nothing decodes plays nothing, but the player still holds it.
    if (!ReadWholeFile(s.file_name, bytes) || !DecodeAudio(bytes.data(), bytes.size(), pcm, g_engine->tempo))
        return;
    // The second argument is the 3D flag, as in SampleLoadMemory; media files play without 3D
    // placement.
    m.voice = VoiceCreate(pcm, false);
    // Looping restarts the file each time its length has passed.
    VoicePlay(m.voice, loop);
}

// The chain is rebuilt from the flags each time, whatever the order of the bits. For example,
// effects = SE_EQUALIZER | SE_REVERB (80) gives equalizer with the slot's parameters, then reverb,
// then equalizer with default parameters.
std::vector<RAudioEffect> EffectChain(const RSample& s)
{
    // The fixed order of the chain; the equalizer flag puts one before and one after
    // the reverb and the compressor, and only the first gets the game's parameters.
    std::vector<RAudioEffect> chain;
    auto add = [&](int32_t flag, EAudioEffect kind, bool defaults = false) {
        if (s.effects & flag) chain.push_back(defaults ? DefaultAudioEffect(kind) : s.params[size_t(kind)]);
    };
    add(SE_CHORUS, AFX_CHORUS);
    add(SE_ECHO, AFX_ECHO);
    add(SE_FLANGER, AFX_FLANGER);
    add(SE_GARGLE, AFX_GARGLE);
    add(SE_EQUALIZER, AFX_EQUALIZER);
    add(SE_REVERB, AFX_REVERB);
    add(SE_COMPRESSOR, AFX_COMPRESSOR);
    add(SE_EQUALIZER, AFX_EQUALIZER, true);
    add(SE_DISTORTION, AFX_DISTORTION);
    add(SE_ENV_REVERB, AFX_ENV_REVERB);
    return chain;
}

// Gives the flag bit of an effect kind. An unknown kind gives 0, so the flag test in
// SampleEffectParams never passes for it.
int32_t FlagOf(EAudioEffect kind)
{
    switch (kind) {
        case AFX_CHORUS:
            return SE_CHORUS;
        case AFX_ECHO:
            return SE_ECHO;
        case AFX_FLANGER:
            return SE_FLANGER;
        case AFX_GARGLE:
            return SE_GARGLE;
        case AFX_EQUALIZER:
            return SE_EQUALIZER;
        case AFX_REVERB:
            return SE_REVERB;
        case AFX_COMPRESSOR:
            return SE_COMPRESSOR;
        case AFX_DISTORTION:
            return SE_DISTORTION;
        case AFX_ENV_REVERB:
            return SE_ENV_REVERB;
        default:
            return 0;
    }
}

// Null for a slot of any other kind, so the 3D calls do nothing on normal, music and media slots.
RSample* Get3D(int32_t index)
{
    RSample* s = Get(index);
    return s && s->kind == SOUND_3D ? s : nullptr;
}

}  // namespace

// value 1 gives 0, 0.5 gives -4800 and 0 gives -9600; values above 1 give positive millibels.
int32_t VolumeToMillibels(double value)
{
    return int32_t(std::nearbyint(std::clamp(value, -1e6, 1e6) * 9600.0)) - 9600;
}

// value 0 gives -10000 (silent), 10/11 gives 0 and 1 gives 1000. The result is held within
// -10000..1000.
int32_t MasterVolumeToMillibels(double value)
{
    return int32_t(
        std::clamp(std::nearbyint(std::clamp(value, -1e6, 1e6) * 11000.0 - 10000.0), -10000.0, 1000.0));
}

// gain = 10^(millibels / 2000): -2000 gives 0.1, 0 gives 1 and 1000 gives about 3.16. Non-finite
// values and values at or below -10000 give 0.
double MillibelsToGain(double millibels)
{
    if (!std::isfinite(millibels) || millibels <= kSilentMillibels) return 0.0;
    return std::pow(10.0, millibels / 2000.0);
}

void SoundEngineStart(const RSoundEngineOptions& options)
{
    // A second start first releases the samples, media files and device of the running engine.
    SoundEngineStop();
    g_engine = new REngine;
    g_engine->options = options;
    g_engine->device = AudioOpen(options.loopback);
    g_engine->start_micros = ClockMicros();
    // g_noDeviceShown limits the message to the first start that finds no device.
    if (!g_engine->device && !options.quiet && !g_noDeviceShown) {
        g_noDeviceShown = true;
        ShowPlainMessage("No sound device detected. Sounds might not play.");
    }
}

void SoundEngineStop()
{
    if (!g_engine) return;
    // A last update renders the mix up to now, so the file written below covers the whole run.
    SoundEngineUpdate();
    if (!g_engine->options.audio_out.empty() &&
        !WriteWavFile(g_engine->options.audio_out, g_engine->mix, AudioRate()))
        std::fprintf(stderr, "orvana: cannot write the sound of the run to '%s'\n",
                     g_engine->options.audio_out.c_str());
    // MciCloseAll frees its samples through SampleFree, which looks slots up through g_engine, so
    // it has to run before the engine is deleted. It also clears its alias table, so no alias is
    // left naming a slot of a later engine.
    MciCloseAll();
    // SampleFree skips slots that are already free.
    for (int32_t i = 0; i < int32_t(g_engine->samples.size()); ++i) SampleFree(i);
    // Releases the media player's voice even when it is not tied to a slot freed above.
    StopMedia();
    AudioClose();
    delete g_engine;
    g_engine = nullptr;
}

bool SoundEngineRunning()
{
    return g_engine != nullptr;
}

bool SoundEngineHasDevice()
{
    return g_engine && g_engine->device;
}

// The static empty string lets the reference stay valid while the engine is not running.
const std::string& SoundTempFolder()
{
    static const std::string none;
    return g_engine ? g_engine->options.temp_folder : none;
}

void SoundEngineUpdate()
{
    // Without a device there is nothing to mix, and fades are not moved on.
    if (!g_engine || !g_engine->device) return;
    if (!g_engine->options.loopback) {
        UpdateFades(ClockMicros());
        return;
    }
    // Mixed in slices of 10 ms, fades moving between them, up to the clock.
    const int32_t rate = AudioRate();
    // The number of frames due since start. For example, 2.5 s at rate 44100 gives 110250.
    const int64_t target = (ClockMicros() - g_engine->start_micros) * rate / 1000000;
    const bool keep = g_engine->options.keep_mix || !g_engine->options.audio_out.empty();
    std::vector<float> scratch;
    while (g_engine->rendered < target) {
        // Each slice is at most rate/100 frames (441 at 44100), so fades change the gains every 10
        // ms of mixed sound.
        const int32_t frames = int32_t(std::min<int64_t>(target - g_engine->rendered, rate / 100));
        UpdateFades(AudioMicros());
        // Frames go into the kept mix, or into scratch. Scratch is cleared after every slice so it
        // never grows past one slice.
        AudioRender(frames, keep ? g_engine->mix : scratch);
        scratch.clear();
        g_engine->rendered += frames;
    }
}

const std::vector<float>& SoundEngineMix()
{
    static const std::vector<float> none;
    return g_engine ? g_engine->mix : none;
}

int32_t SampleLoadMemory(const std::vector<uint8_t>& data, int32_t kind)
{
    if (!g_engine) return -1;
    const int32_t index = TakeSlot(kind);
    RSample& s = g_engine->samples[size_t(index)];
    RAudioPcm pcm;
    // Slots that TakeSlot made multimedia are not decoded, so they get no voice and are released
    // below.
    if (s.kind != SOUND_MULTIMEDIA && DecodeAudio(data.data(), data.size(), pcm, g_engine->tempo))
        s.voice = VoiceCreate(pcm, s.kind == SOUND_3D);
    // The slot is reset to free and -1 is returned. SampleLoadFile then falls back to a multimedia
    // slot for the same file.
    if (!s.voice) {
        // Not sound these decoders read (or no device): the resource goes the
        // multimedia way instead.
        s = RSample{};
        return -1;
    }
    // The MIDI bytes are kept so MasterTempo can decode them again.
    if (IsMidiData(data.data(), data.size())) s.midi = data;
    // With millibels 0 and pan 0, a new voice starts at full gain on both sides.
    ApplyGains(s);
    return index;
}

int32_t SampleLoadFile(const std::string& path, int32_t kind)
{
    if (!g_engine) return -1;
    std::string file = path;
    // A relative path (not starting with a slash or backslash, and with no colon) is first tried
    // inside the search folder. If the file is not there, the path is used as given.
    if (!g_engine->search_folder.empty() && !path.empty() && path[0] != '/' && path[0] != '\\' &&
        path.find(':') == std::string::npos) {
        const std::string there = g_engine->search_folder + "/" + path;
        if (FileExists(there)) file = there;
    }
    if (!FileExists(file)) return -1;
    // The slot holds only the path; the file is not read until PlayMedia.
    if (kind == SOUND_MULTIMEDIA || !g_engine->device) {
        const int32_t index = TakeSlot(SOUND_MULTIMEDIA);
        g_engine->samples[size_t(index)].file_name = file;
        return index;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(file, bytes)) return -1;
    const int32_t index = SampleLoadMemory(bytes, kind);
    if (index >= 0) return index;
    // The file exists but no decoder read it, so it becomes a multimedia slot and PlayMedia tries
    // it again from the file.
    const int32_t media = TakeSlot(SOUND_MULTIMEDIA);
    g_engine->samples[size_t(media)].file_name = file;
    return media;
}

void SampleFree(int32_t index)
{
    RSample* s = Get(index);
    if (!s) return;
    // The voice is stopped before it is destroyed, and the music and media markers are cleared, so
    // no global state keeps naming the freed index.
    SampleStop(index);
    if (s->voice) VoiceDestroy(s->voice);
    if (g_engine->music == index) g_engine->music = -1;
    if (g_engine->media.sample == index) StopMedia();
    *s = RSample{};
}

int32_t SampleKind(int32_t index)
{
    RSample* s = Get(index);
    return s ? s->kind : -1;
}

void SamplePlay(int32_t index, bool loop)
{
    RSample* s = Get(index);
    if (!s) return;
    if (s->kind == SOUND_MULTIMEDIA) {
        PlayMedia(index, *s, loop);
        return;
    }
    if (s->kind == SOUND_MUSIC) {
        // The background music is one: the new one replaces the one before.
        if (g_engine->music >= 0 && g_engine->music != index) SampleStop(g_engine->music);
        g_engine->music = index;
    }
    VoicePlay(s->voice, loop);
}

void SampleStop(int32_t index)
{
    RSample* s = Get(index);
    if (!s) return;
    if (s->kind == SOUND_MULTIMEDIA) {
        // The player is stopped only while it still holds this slot and this slot's file.
        if (g_engine->media.sample == index && g_engine->media.file == s->file_name) StopMedia();
        return;
    }
    VoiceStop(s->voice);
}

void SampleStopAll()
{
    if (!g_engine) return;
    for (int32_t i = 0; i < int32_t(g_engine->samples.size()); ++i) SampleStop(i);
}

bool SampleIsPlaying(int32_t index)
{
    RSample* s = Get(index);
    if (!s) return false;
    // A multimedia slot counts as playing only while the player holds its file and the player's
    // voice plays.
    if (s->kind == SOUND_MULTIMEDIA)
        return g_engine->media.sample == index && g_engine->media.file == s->file_name &&
               VoicePlaying(g_engine->media.voice);
    return VoicePlaying(s->voice);
}

void SamplePause(int32_t index)
{
    if (RSample* s = Get(index)) VoicePause(s->voice);
}

void SampleResume(int32_t index)
{
    if (RSample* s = Get(index)) VoiceResume(s->voice);
}

bool SamplePaused(int32_t index)
{
    RSample* s = Get(index);
    return s && VoicePaused(s->voice);
}

double SamplePositionMs(int32_t index)
{
    RSample* s = Get(index);
    // The voice layer works in seconds; this reports milliseconds.
    return s ? VoiceOffset(s->voice) * 1000.0 : 0.0;
}

void SampleSeekMs(int32_t index, double ms)
{
    RSample* s = Get(index);
    // A non-finite position is ignored.
    if (s && std::isfinite(ms)) VoiceSeek(s->voice, ms / 1000.0);
}

double SampleLengthMs(int32_t index)
{
    RSample* s = Get(index);
    return s ? VoiceLength(s->voice) * 1000.0 : 0.0;
}

void SampleVolume(int32_t index, double value, double duration_ms)
{
    RSample* s = Get(index);
    if (!s || s->kind == SOUND_MULTIMEDIA) return;
    const double target = VolumeToMillibels(value);
    // Zero, negative and NaN durations all set the volume at once and cancel any running fade.
    if (!(duration_ms > 0)) {
        s->millibels = target;
        s->fade_length = 0;
        ApplyGains(*s);
        return;
    }
    // A new fade starts from the current volume, even halfway through an earlier fade, and
    // replaces that fade.
    s->fade_from = s->millibels;
    s->fade_to = target;
    s->fade_start = AudioMicros();
    // The duration is capped at 3.6e9 ms before it is turned into microseconds; 500 ms gives
    // 500000. The gain first changes at the next UpdateFades.
    s->fade_length = int64_t(std::min(duration_ms, 3.6e9) * 1000.0);
}

void SamplePan(int32_t index, double value)
{
    RSample* s = Get(index);
    // A non-finite pan is ignored. A finite value is stored as given, and ApplyGains clamps it.
    if (!s || s->kind == SOUND_MULTIMEDIA || !std::isfinite(value)) return;
    s->pan = value;
    ApplyGains(*s);
}

void SampleEffects(int32_t index, int32_t flags)
{
    RSample* s = Get(index);
    if (!s || s->kind == SOUND_MULTIMEDIA) return;
    // Replaces the whole flag set; the kept parameters of effects that are switched off stay in
    // params.
    s->effects = flags;
    VoiceEffects(s->voice, EffectChain(*s));
}

void SampleEffectParams(int32_t index, EAudioEffect kind, const std::array<double, 8>& params)
{
    RSample* s = Get(index);
    // Parameters are stored only while that effect's flag is on, so values sent before
    // SampleEffects switches the effect on are dropped.
    if (!s || s->kind == SOUND_MULTIMEDIA || !(s->effects & FlagOf(kind))) return;
    s->params[size_t(kind)].params = params;
    VoiceEffects(s->voice, EffectChain(*s));
}

void Sample3DPosition(int32_t index, double x, double y, double z)
{
    if (RSample* s = Get3D(index)) VoicePosition(s->voice, x, y, z);
}

void Sample3DVelocity(int32_t index, double x, double y, double z)
{
    if (RSample* s = Get3D(index)) VoiceVelocity(s->voice, x, y, z);
}

void Sample3DDistance(int32_t index, double min_distance, double max_distance)
{
    // A negative minimum distance is raised to 0.
    if (RSample* s = Get3D(index)) VoiceDistance(s->voice, std::max(min_distance, 0.0), max_distance);
}

void Sample3DCone(int32_t index, double x, double y, double z, double inside, double outside,
                  double outside_volume)
{
    RSample* s = Get3D(index);
    if (!s) return;
    // outside_volume is scaled like a 0..1 volume onto -10000..0: 0.5 gives -5000, a gain of about
    // 0.0032, and 0 gives -10000, which is silent.
    const double millibels = std::nearbyint(std::clamp(outside_volume, -1e6, 1e6) * 10000.0 - 10000.0);
    VoiceCone(s->voice, x, y, z, inside, outside, MillibelsToGain(millibels));
}

void MasterVolume(double value)
{
    // For example, value 1 gives 1000 millibels, a gain of about 3.16.
    AudioMasterGain(MillibelsToGain(MasterVolumeToMillibels(value)));
}

void MasterTempo(double factor)
{
    if (!g_engine) return;
    // Non-finite factors reset the tempo to 1; other factors are clamped to 0.01..100. An
    // unchanged tempo skips the decoding below.
    const double tempo = std::isfinite(factor) ? std::clamp(factor, 0.01, 100.0) : 1.0;
    if (tempo == g_engine->tempo) return;
    g_engine->tempo = tempo;
    // Only MIDI has a tempo: its samples are rendered again at the new speed and go
    // on from the same place in the tune.
    for (RSample& s : g_engine->samples) {
        RAudioPcm pcm;
        // Only voices that have kept MIDI bytes are decoded again. If a decode fails, the voice
        // keeps the sound it had.
        if (s.in_use && s.voice && !s.midi.empty() && DecodeAudio(s.midi.data(), s.midi.size(), pcm, tempo))
            VoiceReplacePcm(s.voice, pcm);
    }
}

void SearchDirectory(const std::string& path)
{
    // Ignored while the engine is not running. A later start creates a new engine with no search
    // folder.
    if (g_engine) g_engine->search_folder = NativePath(path);
}
