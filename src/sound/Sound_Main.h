#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform_Audio.h"

// The sound engine: a table of loaded samples that the sound resources play through.
// Kinds 0 (normal) and 2 (3D) mix freely, kind 1 (background music) replaces the
// music playing before, kind 3 (multimedia) plays one file at a time from disk.

enum : int32_t { SOUND_NORMAL = 0, SOUND_MUSIC = 1, SOUND_3D = 2, SOUND_MULTIMEDIA = 3 };

// Effect flags of sound_effect_set.
enum : int32_t {
    SE_CHORUS = 1,
    SE_ECHO = 2,
    SE_FLANGER = 4,
    SE_GARGLE = 8,
    SE_REVERB = 16,
    SE_COMPRESSOR = 32,
    SE_EQUALIZER = 64,
    SE_DISTORTION = 128,
    SE_ENV_REVERB = 256,
};

struct RSoundEngineOptions {
    bool loopback = false;    // render into memory instead of a sound card
    bool quiet = false;       // show no message (head-less runs)
    std::string temp_folder;  // where multimedia sounds are written
    bool keep_mix = false;    // keep the loopback mix (SoundEngineMix)
    std::string audio_out;    // --audio-out: the mix of the run is written there
};

// Starts the engine (stopping any previous one); without a device it shows
// "No sound device detected. Sounds might not play." once, unless quiet, and every
// sample becomes a multimedia one that plays nothing.
void SoundEngineStart(const RSoundEngineOptions& options);
// Releases every sample and the device; writes --audio-out first.
void SoundEngineStop();
bool SoundEngineRunning();
bool SoundEngineHasDevice();
const std::string& SoundTempFolder();
// Once per step: fades, and the loopback mix rendered up to the clock.
void SoundEngineUpdate();
// The loopback mix rendered so far (left, right, ...) at AudioRate().
const std::vector<float>& SoundEngineMix();

// The sample table. Every call takes a sample index and does nothing for an index
// outside the table or a free slot.
int32_t SampleLoadMemory(const std::vector<uint8_t>& data, int32_t kind);  // -1 when not sound
int32_t SampleLoadFile(const std::string& path, int32_t kind);             // -1 when no such file
void SampleFree(int32_t index);
int32_t SampleKind(int32_t index);
void SamplePlay(int32_t index, bool loop);
void SampleStop(int32_t index);
void SampleStopAll();
bool SampleIsPlaying(int32_t index);
// For the media commands (kinds 0..2): pause and resume keep the place; places and
// lengths in milliseconds.
void SamplePause(int32_t index);
void SampleResume(int32_t index);
bool SamplePaused(int32_t index);
double SamplePositionMs(int32_t index);
void SampleSeekMs(int32_t index, double ms);
double SampleLengthMs(int32_t index);
void SampleVolume(int32_t index, double value, double duration_ms);
void SamplePan(int32_t index, double value);
void SampleEffects(int32_t index, int32_t flags);
// The parameters of one effect, in the game's order; ignored when the effect is not set.
void SampleEffectParams(int32_t index, EAudioEffect kind, const std::array<double, 8>& params);
void Sample3DPosition(int32_t index, double x, double y, double z);
void Sample3DVelocity(int32_t index, double x, double y, double z);
void Sample3DDistance(int32_t index, double min_distance, double max_distance);
void Sample3DCone(int32_t index, double x, double y, double z, double inside, double outside,
                  double outside_volume);

// round(value × 11000 − 10000) hundredths of a decibel within −10000..1000.
void MasterVolume(double value);
// MIDI speed factor within 0.01..100.
void MasterTempo(double factor);
// Relative file names of SampleLoadFile are looked for there first.
void SearchDirectory(const std::string& path);

// Conversions the engine applies, exposed for tests.
int32_t VolumeToMillibels(double value);        // round(value × 9600) − 9600
int32_t MasterVolumeToMillibels(double value);  // as MasterVolume
double MillibelsToGain(double millibels);
