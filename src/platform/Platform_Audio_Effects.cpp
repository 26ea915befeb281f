// The game's sound effects on OpenAL's effects extension. Each effect of a voice gets
// an effect slot fed by its own auxiliary send, so effects run side by side rather
// than one after the other. Effects that only add to the sound (chorus, echo,
// flanger, the reverbs) keep the dry signal; effects that change the sound itself
// (gargle, equalizer, compressor, distortion) take its place: the direct path is
// muted and they share the level among themselves. docs/sound.md lists every
// parameter's mapping.

#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include "platform/Platform_Audio_Mixer.h"

namespace {

struct REfx {
    LPALGENEFFECTS GenEffects = nullptr;
    LPALDELETEEFFECTS DeleteEffects = nullptr;
    LPALEFFECTI Effecti = nullptr;
    LPALEFFECTF Effectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS GenSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS DeleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI Sloti = nullptr;
    LPALAUXILIARYEFFECTSLOTF Slotf = nullptr;
    LPALGENFILTERS GenFilters = nullptr;
    LPALDELETEFILTERS DeleteFilters = nullptr;
    LPALFILTERI Filteri = nullptr;
    LPALFILTERF Filterf = nullptr;
    int32_t sends = 0;
} g_efx;

template <class F>
void Load(F& f, const char* name)
{
    f = reinterpret_cast<F>(alGetProcAddress(name));
}

double Clamp(double v, double lo, double hi)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}

// Decibels to a gain factor.
double Db(double db)
{
    return std::pow(10.0, db / 20.0);
}

bool Inline(EAudioEffect kind)
{
    return kind == AFX_GARGLE || kind == AFX_EQUALIZER || kind == AFX_COMPRESSOR || kind == AFX_DISTORTION;
}

void Setf(ALuint e, ALenum param, double v, double lo, double hi)
{
    g_efx.Effectf(e, param, float(Clamp(v, lo, hi)));
}

// Chorus and flanger share their parameters: wetdry, depth, feedback, frequency,
// wave (0 triangle, 1 sine), delay in ms, phase (0..4 for -180..180 degrees).
void ModulatedDelay(ALuint e, const RAudioEffect& fx, bool chorus)
{
    const auto& p = fx.params;
    g_efx.Effecti(e, AL_EFFECT_TYPE, chorus ? AL_EFFECT_CHORUS : AL_EFFECT_FLANGER);
    const ALint wave = std::lround(p[4]) == 0 ? AL_CHORUS_WAVEFORM_TRIANGLE : AL_CHORUS_WAVEFORM_SINUSOID;
    g_efx.Effecti(e, chorus ? AL_CHORUS_WAVEFORM : AL_FLANGER_WAVEFORM, wave);
    const ALint phase = ALint(std::clamp<long>(std::lround(Clamp(p[6], 0, 4)), 0, 4) * 90 - 180);
    g_efx.Effecti(e, chorus ? AL_CHORUS_PHASE : AL_FLANGER_PHASE, phase);
    Setf(e, chorus ? AL_CHORUS_DEPTH : AL_FLANGER_DEPTH, p[1] / 100.0, 0, 1);
    Setf(e, chorus ? AL_CHORUS_FEEDBACK : AL_FLANGER_FEEDBACK, p[2] / 100.0, -1, 1);
    Setf(e, chorus ? AL_CHORUS_RATE : AL_FLANGER_RATE, p[3], 0, 10);
    Setf(e, chorus ? AL_CHORUS_DELAY : AL_FLANGER_DELAY, p[5] / 1000.0, 0, chorus ? 0.016 : 0.004);
}

// Sets the effect's type and parameters; the gain its slot feeds into the mix.
double Configure(ALuint e, const RAudioEffect& fx)
{
    const auto& p = fx.params;
    switch (fx.kind) {
        case AFX_CHORUS:
        case AFX_FLANGER:
            ModulatedDelay(e, fx, fx.kind == AFX_CHORUS);
            return Clamp(p[0], 0, 100) / 100.0;
        case AFX_ECHO: {
            // wetdry, feedback, left delay, right delay (ms), pan delay.
            g_efx.Effecti(e, AL_EFFECT_TYPE, AL_EFFECT_ECHO);
            const double left = Clamp(p[2], 1, 2000), right = Clamp(p[3], 1, 2000);
            Setf(e, AL_ECHO_DELAY, std::min(left, right) / 1000.0, 0, 0.207);
            Setf(e, AL_ECHO_LRDELAY, std::abs(right - left) / 1000.0, 0, 0.404);
            Setf(e, AL_ECHO_FEEDBACK, p[1] / 100.0, 0, 1);
            Setf(e, AL_ECHO_DAMPING, 0, 0, 0.99);
            // The first tap comes from the side with the shorter delay; pan delay
            // swaps the sides on every repeat, which the spread of both sides gives.
            const double spread = std::lround(p[4]) != 0 ? 0.0
                                  : left < right         ? -1.0
                                  : left > right         ? 1.0
                                                         : 0.0;
            Setf(e, AL_ECHO_SPREAD, spread, -1, 1);
            return Clamp(p[0], 0, 100) / 100.0;
        }
        case AFX_GARGLE:
            // rate in Hz, wave (0 triangle, 1 square): amplitude modulation.
            g_efx.Effecti(e, AL_EFFECT_TYPE, AL_EFFECT_RING_MODULATOR);
            Setf(e, AL_RING_MODULATOR_FREQUENCY, p[0], 1, 1000);
            g_efx.Effectf(e, AL_RING_MODULATOR_HIGHPASS_CUTOFF, 0.0f);
            g_efx.Effecti(e, AL_RING_MODULATOR_WAVEFORM, std::lround(p[1]) == 1 ? 2 : 0);
            return 1.0;
        case AFX_EQUALIZER: {
            // centre in Hz, bandwidth in semitones, gain in dB: one peaking band,
            // the lower or the upper middle band of the mixer's four.
            g_efx.Effecti(e, AL_EFFECT_TYPE, AL_EFFECT_EQUALIZER);
            const double centre = Clamp(p[0], 80, 16000);
            const double width = Clamp(p[1], 1, 36) / 12.0;
            const double gain = Db(Clamp(p[2], -15, 15));
            const bool low = centre < 2000;
            Setf(e, low ? AL_EQUALIZER_MID1_CENTER : AL_EQUALIZER_MID2_CENTER, centre, low ? 200 : 1000,
                 low ? 3000 : 8000);
            Setf(e, low ? AL_EQUALIZER_MID1_WIDTH : AL_EQUALIZER_MID2_WIDTH, width, 0.01, 1);
            Setf(e, low ? AL_EQUALIZER_MID1_GAIN : AL_EQUALIZER_MID2_GAIN, gain, 0.126, 7.943);
            Setf(e, low ? AL_EQUALIZER_MID2_GAIN : AL_EQUALIZER_MID1_GAIN, 1, 0.126, 7.943);
            g_efx.Effectf(e, AL_EQUALIZER_LOW_GAIN, 1.0f);
            g_efx.Effectf(e, AL_EQUALIZER_HIGH_GAIN, 1.0f);
            return 1.0;
        }
        case AFX_REVERB:
            // input gain (dB), reverb mix (dB), reverb time (ms), high-frequency time ratio.
            g_efx.Effecti(e, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
            Setf(e, AL_REVERB_DECAY_TIME, p[2] / 1000.0, 0.1, 20);
            // Below 0.2 the mixer's reverb fails on some decay times; the game's
            // smaller ratios sound alike there anyway.
            Setf(e, AL_REVERB_DECAY_HFRATIO, p[3], 0.2, 2);
            Setf(e, AL_REVERB_GAIN, Db(Clamp(p[1], -96, 0)), 0, 1);
            g_efx.Effectf(e, AL_REVERB_DIFFUSION, 1.0f);
            g_efx.Effectf(e, AL_REVERB_DENSITY, 1.0f);
            return Db(Clamp(p[0], -96, 0));
        case AFX_COMPRESSOR:
            // gain (dB), attack, release, threshold, ratio, delay. The mixer's
            // compressor is an automatic level control that is only on or off: on
            // for a ratio above 1; the gain is applied after it.
            g_efx.Effecti(e, AL_EFFECT_TYPE, AL_EFFECT_COMPRESSOR);
            g_efx.Effecti(e, AL_COMPRESSOR_ONOFF, Clamp(p[4], 1, 100) > 1.0 ? 1 : 0);
            return Db(Clamp(p[0], -60, 60));
        case AFX_DISTORTION:
            // Fixed settings: gain -18 dB, edge 15 %, post-EQ at 2400 Hz with
            // 2400 Hz bandwidth, lowpass before it at 8000 Hz.
            g_efx.Effecti(e, AL_EFFECT_TYPE, AL_EFFECT_DISTORTION);
            g_efx.Effectf(e, AL_DISTORTION_EDGE, 0.15f);
            g_efx.Effectf(e, AL_DISTORTION_GAIN, float(Db(-18)));
            g_efx.Effectf(e, AL_DISTORTION_LOWPASS_CUTOFF, 8000.0f);
            g_efx.Effectf(e, AL_DISTORTION_EQCENTER, 2400.0f);
            g_efx.Effectf(e, AL_DISTORTION_EQBANDWIDTH, 2400.0f);
            return 1.0;
        case AFX_ENV_REVERB:
            // The standard environmental reverb's defaults, from millibels and seconds.
            g_efx.Effecti(e, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
            g_efx.Effectf(e, AL_REVERB_GAIN, float(Db(-10.0)));
            g_efx.Effectf(e, AL_REVERB_GAINHF, float(Db(-1.0)));
            g_efx.Effectf(e, AL_REVERB_DECAY_TIME, 1.49f);
            g_efx.Effectf(e, AL_REVERB_DECAY_HFRATIO, 0.83f);
            g_efx.Effectf(e, AL_REVERB_REFLECTIONS_GAIN, float(Db(-26.02)));
            g_efx.Effectf(e, AL_REVERB_REFLECTIONS_DELAY, 0.007f);
            g_efx.Effectf(e, AL_REVERB_LATE_REVERB_GAIN, float(Db(2.0)));
            g_efx.Effectf(e, AL_REVERB_LATE_REVERB_DELAY, 0.011f);
            g_efx.Effectf(e, AL_REVERB_DIFFUSION, 1.0f);
            g_efx.Effectf(e, AL_REVERB_DENSITY, 1.0f);
            return 1.0;
        default:
            return 0.0;
    }
}

void SetSend(const RVoice& v, ALuint slot, int32_t send)
{
    for (int32_t s = 0; s < v.source_count; ++s)
        alSource3i(v.sources[s], AL_AUXILIARY_SEND_FILTER, ALint(slot), send, AL_FILTER_NULL);
}

void DirectGain(RVoice& v, double gain)
{
    if (!v.direct_filter) {
        g_efx.GenFilters(1, &v.direct_filter);
        g_efx.Filteri(v.direct_filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    }
    g_efx.Filterf(v.direct_filter, AL_LOWPASS_GAIN, float(Clamp(gain, 0, 1)));
    g_efx.Filterf(v.direct_filter, AL_LOWPASS_GAINHF, 1.0f);
    for (int32_t s = 0; s < v.source_count; ++s)
        alSourcei(v.sources[s], AL_DIRECT_FILTER, ALint(v.direct_filter));
}

}  // namespace

RAudioEffect DefaultAudioEffect(EAudioEffect kind)
{
    RAudioEffect fx;
    fx.kind = kind;
    switch (kind) {
        case AFX_CHORUS:
            fx.params = {50, 10, 25, 1.1, 1, 16, 3};
            break;
        case AFX_FLANGER:
            fx.params = {50, 100, -50, 0.25, 1, 2, 2};
            break;
        case AFX_ECHO:
            fx.params = {50, 50, 500, 500, 0};
            break;
        case AFX_GARGLE:
            fx.params = {20, 0};
            break;
        case AFX_EQUALIZER:
            fx.params = {8000, 12, 0};
            break;
        case AFX_REVERB:
            fx.params = {0, 0, 1000, 0.001};
            break;
        case AFX_COMPRESSOR:
            fx.params = {0, 10, 200, -20, 3, 4};
            break;
        default:
            break;
    }
    return fx;
}

void LoadEffectFunctions(ALCdevice* device)
{
    g_efx = REfx{};
    if (!alcIsExtensionPresent(device, "ALC_EXT_EFX")) return;
    Load(g_efx.GenEffects, "alGenEffects");
    Load(g_efx.DeleteEffects, "alDeleteEffects");
    Load(g_efx.Effecti, "alEffecti");
    Load(g_efx.Effectf, "alEffectf");
    Load(g_efx.GenSlots, "alGenAuxiliaryEffectSlots");
    Load(g_efx.DeleteSlots, "alDeleteAuxiliaryEffectSlots");
    Load(g_efx.Sloti, "alAuxiliaryEffectSloti");
    Load(g_efx.Slotf, "alAuxiliaryEffectSlotf");
    Load(g_efx.GenFilters, "alGenFilters");
    Load(g_efx.DeleteFilters, "alDeleteFilters");
    Load(g_efx.Filteri, "alFilteri");
    Load(g_efx.Filterf, "alFilterf");
    ALCint sends = 0;
    alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    const bool all = g_efx.GenEffects && g_efx.DeleteEffects && g_efx.Effecti && g_efx.Effectf &&
                     g_efx.GenSlots && g_efx.DeleteSlots && g_efx.Sloti && g_efx.Slotf && g_efx.GenFilters &&
                     g_efx.DeleteFilters && g_efx.Filteri && g_efx.Filterf;
    g_efx.sends = all ? sends : 0;
}

void ClearVoiceEffects(RVoice& v)
{
    if (g_efx.sends == 0) return;
    for (size_t i = 0; i < v.effects.size(); ++i) SetSend(v, AL_EFFECTSLOT_NULL, int32_t(i));
    for (RVoiceEffect& fx : v.effects) {
        g_efx.DeleteSlots(1, &fx.slot);
        g_efx.DeleteEffects(1, &fx.effect);
    }
    v.effects.clear();
    for (int32_t s = 0; s < v.source_count; ++s) alSourcei(v.sources[s], AL_DIRECT_FILTER, AL_FILTER_NULL);
    if (v.direct_filter) g_efx.DeleteFilters(1, &v.direct_filter);
    v.direct_filter = 0;
}

void ApplyVoiceEffects(RVoice& v, const std::vector<RAudioEffect>& chain)
{
    ClearVoiceEffects(v);
    if (g_efx.sends == 0 || chain.empty()) return;
    int32_t inline_count = 0;
    double dry = 1.0;
    for (const RAudioEffect& fx : chain) {
        if (Inline(fx.kind)) ++inline_count;
        // Effects with a wet/dry mix take that much of the dry signal.
        if (fx.kind == AFX_CHORUS || fx.kind == AFX_FLANGER || fx.kind == AFX_ECHO)
            dry = std::min(dry, 1.0 - Clamp(fx.params[0], 0, 100) / 100.0);
    }
    alGetError();
    for (const RAudioEffect& fx : chain) {
        if (int32_t(v.effects.size()) >= g_efx.sends) break;  // the device has no more sends
        RVoiceEffect made{fx.kind};
        g_efx.GenEffects(1, &made.effect);
        g_efx.GenSlots(1, &made.slot);
        if (alGetError() != AL_NO_ERROR) {
            // Out of effect slots: the device refuses, and the sound plays without it.
            if (made.slot) g_efx.DeleteSlots(1, &made.slot);
            if (made.effect) g_efx.DeleteEffects(1, &made.effect);
            break;
        }
        double gain = Configure(made.effect, fx);
        if (Inline(fx.kind)) gain *= dry / inline_count;
        // Both sources of a flat voice feed the slot, which mixes them into one.
        gain /= v.source_count;
        // Equal left and right delays put the mixer's two echo taps on the same
        // sample; they sound as one echo of the game's level.
        if (fx.kind == AFX_ECHO && std::abs(fx.params[2] - fx.params[3]) < 1.0) gain *= 0.5;
        g_efx.Sloti(made.slot, AL_EFFECTSLOT_EFFECT, ALint(made.effect));
        g_efx.Slotf(made.slot, AL_EFFECTSLOT_GAIN, float(Clamp(gain, 0, 1)));
        SetSend(v, made.slot, int32_t(v.effects.size()));
        v.effects.push_back(made);
    }
    bool any_inline = false;
    for (const RVoiceEffect& fx : v.effects) any_inline = any_inline || Inline(fx.kind);
    DirectGain(v, any_inline ? 0.0 : dry);
}
