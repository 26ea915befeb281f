#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Sound output: OpenAL Soft mixes, libsndfile decodes sampled files and FluidSynth
// renders MIDI with a General MIDI soundfont. Nothing above this layer sees their
// types: decoded sound is RAudioPcm, a playing sound is a voice handle.

// Decoded sound: interleaved float samples, 1 or 2 channels.
struct RAudioPcm {
    int32_t rate = 44100;
    int32_t channels = 1;
    std::vector<float> samples;

    int64_t Frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

// True when the bytes begin like a standard MIDI file.
bool IsMidiData(const uint8_t* data, size_t size);
// Decodes WAV, OGG, FLAC, MP3 and the other formats of libsndfile, or renders a MIDI
// file with `tempo` as its speed factor (1 is as written). False for anything that is
// not sound these decoders read, for a file cut short and for an empty one.
bool DecodeAudio(const uint8_t* data, size_t size, RAudioPcm& out, double tempo = 1.0);
// The General MIDI soundfont: $ORVANA_SOUNDFONT when set, else the one Debian installs;
// empty when neither exists.
std::string SoundFontPath();

// Opens the output. `loopback` renders into memory (AudioRender) instead of a sound
// card: head-less runs and --audio-out. False when no device could be opened.
bool AudioOpen(bool loopback);
void AudioClose();
bool AudioIsOpen();
// The output's sample rate (stereo frames a second).
int32_t AudioRate();
// Loopback only: mixes the next `frames` stereo frames, appending them (left, right,
// ...) to `out`.
void AudioRender(int32_t frames, std::vector<float>& out);
// The listener's gain, as a factor (above 1 amplifies).
void AudioMasterGain(double gain);

// Effects a voice can have, with their parameters in the units and order the game
// gives them (see docs/sound.md for how each maps onto the mixer's effects).
enum EAudioEffect : int32_t {
    AFX_CHORUS,
    AFX_ECHO,
    AFX_FLANGER,
    AFX_GARGLE,
    AFX_EQUALIZER,
    AFX_REVERB,
    AFX_COMPRESSOR,
    AFX_DISTORTION,
    AFX_ENV_REVERB,
    AFX_KINDS
};
struct RAudioEffect {
    EAudioEffect kind = AFX_CHORUS;
    std::array<double, 8> params{};
};
// The parameters an effect has before a game sets them.
RAudioEffect DefaultAudioEffect(EAudioEffect kind);

// A voice plays one sound. A flat voice plays each channel from its own side, so
// pan works as attenuation of the other side; a positional voice is mono and placed
// in the 3D scene. Handles start at 1; 0 is no voice.
int32_t VoiceCreate(const RAudioPcm& pcm, bool positional);
void VoiceDestroy(int32_t voice);
// Swaps the sound, keeping the place in it as a fraction of the length (MIDI tempo).
void VoiceReplacePcm(int32_t voice, const RAudioPcm& pcm);
void VoicePlay(int32_t voice, bool loop);
void VoiceStop(int32_t voice);
bool VoicePlaying(int32_t voice);
// Pausing keeps the place; VoicePlay starts again from the beginning.
void VoicePause(int32_t voice);
void VoiceResume(int32_t voice);
bool VoicePaused(int32_t voice);
// The place in the sound and its length, in seconds.
double VoiceOffset(int32_t voice);
void VoiceSeek(int32_t voice, double seconds);
double VoiceLength(int32_t voice);
// Gains as factors: a flat voice's left and right, a positional voice's left only.
void VoiceGains(int32_t voice, double left, double right);
// The chain of effects, in order; empty removes every effect.
void VoiceEffects(int32_t voice, const std::vector<RAudioEffect>& chain);

// 3D (positional voices), in the game's left-handed coordinates (x right, y up, z
// into the screen), distances in its units.
void VoicePosition(int32_t voice, double x, double y, double z);
void VoiceVelocity(int32_t voice, double x, double y, double z);
void VoiceDistance(int32_t voice, double min_distance, double max_distance);
// Cone angles in degrees; outside gain as a factor.
void VoiceCone(int32_t voice, double x, double y, double z, double inside, double outside,
               double outside_gain);

// Writes 16-bit stereo PCM as a WAV file; false when it cannot be written.
bool WriteWavFile(const std::string& path, const std::vector<float>& stereo, int32_t rate);
