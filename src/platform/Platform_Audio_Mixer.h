#pragma once

// Inside Platform_Audio: the voice record shared by the device code and the effects.

#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

#include "platform/Platform_Audio.h"

// Auxiliary sends asked of the device: one per effect kind, so a voice can carry them all.
constexpr int32_t kMaxSends = 16;

struct RVoiceEffect {
    EAudioEffect kind;
    ALuint effect = 0;
    ALuint slot = 0;
};

struct RVoice {
    bool positional = false;
    ALuint sources[2] = {0, 0};
    int32_t source_count = 0;
    ALuint buffers[2] = {0, 0};
    int32_t buffer_count = 0;
    double seconds = 0;
    float gain[2] = {1.0f, 1.0f};
    std::vector<RVoiceEffect> effects;
    ALuint direct_filter = 0;
};

// Looks up the effects extension of the device; without it effects are ignored.
void LoadEffectFunctions(ALCdevice* device);
// Builds the voice's effects anew from the chain; an empty chain removes them.
void ApplyVoiceEffects(RVoice& voice, const std::vector<RAudioEffect>& chain);
void ClearVoiceEffects(RVoice& voice);
