/*
 * Implements the sound_* script functions over the g_Sounds resource list and the sample layer.
 * Playback, volume, effect and 3D handlers turn the sound index into a sample through SampleArg,
 * which loads the sample on first use and reports "Sound does not exist." for a bad index, then
 * pass that sample on. The resource handlers work on CSound entries directly. One template handler
 * serves every effect function, and the registration table fixes each effect's parameter count and
 * which of its parameters are integers.
 */
#include "sound/Function_Sound.h"

#include <memory>

#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"

namespace {

// The sample of an existing sound, loaded on first use; -1 after "Sound does not
// exist." for a missing one (and for one whose sample could not be loaded).
int32_t SampleArg(const RValue& v, bool& exists)
{
    // Get gives null for an index with no sound.
    CSound* s = g_Sounds.Get(ArgInt(v));
    exists = s != nullptr;
    if (!s) {
        ShowError("Sound does not exist.", false);
        return -1;
    }
    // Sample() prepares the sample if needed and can still return -1.
    return s->Sample();
}

int32_t SampleArg(const RValue& v)
{
    bool exists;
    return SampleArg(v, exists);
}

BUILTIN(F_SoundPlay)
{
    SamplePlay(SampleArg(args[0]), false);
}

BUILTIN(F_SoundLoop)
{
    SamplePlay(SampleArg(args[0]), true);
}

BUILTIN(F_SoundStop)
{
    SampleStop(SampleArg(args[0]));
}

BUILTIN(F_SoundStopAll)
{
    SampleStopAll();
}

// A missing sound is simply not playing.
BUILTIN(F_SoundIsPlaying)
{
    CSound* s = g_Sounds.Get(ArgInt(args[0]));
    // Skips SampleArg, so a bad index shows no error.
    result.SetReal(s && SampleIsPlaying(s->Sample()) ? 1 : 0);
}

BUILTIN(F_SoundVolume)
{
    // A plain volume change is a fade over time 0.
    SampleVolume(SampleArg(args[0]), args[1].real, 0);
}

BUILTIN(F_SoundFade)
{
    SampleVolume(SampleArg(args[0]), args[1].real, args[2].real);
}

BUILTIN(F_SoundPan)
{
    SamplePan(SampleArg(args[0]), args[1].real);
}

BUILTIN(F_SoundBackgroundTempo)
{
    MasterTempo(args[0].real);
}

BUILTIN(F_SoundGlobalVolume)
{
    MasterVolume(args[0].real);
}

BUILTIN(F_SoundSetSearchDirectory)
{
    SearchDirectory(ArgText(args[0]));
}

BUILTIN(F_SoundEffectSet)
{
    SampleEffects(SampleArg(args[0]), ArgInt(args[1]));
}

// The parameters after the sound, as reals; `whole` marks those the effect takes
// as integers.
template <EAudioEffect Kind, int Count, unsigned Whole = 0>
BUILTIN(F_SoundEffect)
{
    // Eight slots cover the largest count in the table (7). Unused slots stay 0.
    std::array<double, 8> params{};
    for (int i = 0; i < Count; ++i)
        params[size_t(i)] = (Whole >> i) & 1u ? double(ArgInt(args[i + 1])) : args[i + 1].real;
    SampleEffectParams(SampleArg(args[0]), Kind, params);
}

BUILTIN(F_Sound3DPosition)
{
    Sample3DPosition(SampleArg(args[0]), args[1].real, args[2].real, args[3].real);
}

BUILTIN(F_Sound3DVelocity)
{
    Sample3DVelocity(SampleArg(args[0]), args[1].real, args[2].real, args[3].real);
}

BUILTIN(F_Sound3DDistance)
{
    Sample3DDistance(SampleArg(args[0]), args[1].real, args[2].real);
}

BUILTIN(F_Sound3DCone)
{
    Sample3DCone(SampleArg(args[0]), args[1].real, args[2].real, args[3].real, args[4].real, args[5].real,
                 args[6].real);
}

// ---- Resources ---------------------------------------------------------------------

BUILTIN(F_SoundExists)
{
    result.SetReal(g_Sounds.Exists(ArgInt(args[0])) ? 1 : 0);
}

BUILTIN(F_SoundName)
{
    result.SetString(RString(g_Sounds.Name(ArgInt(args[0]))));
}

BUILTIN(F_SoundGetKind)
{
    const CSound* s = g_Sounds.Get(ArgInt(args[0]));
    // -1 for a missing sound, otherwise the stored kind.
    result.SetReal(s ? s->kind : -1);
}

BUILTIN(F_SoundGetPreload)
{
    const CSound* s = g_Sounds.Get(ArgInt(args[0]));
    // 1 or 0 for the preload flag, -1 for a missing sound.
    result.SetReal(s ? (s->preload ? 1 : 0) : -1);
}

BUILTIN(F_SoundDiscard)
{
    // A missing sound is ignored without any error.
    if (CSound* s = g_Sounds.Get(ArgInt(args[0]))) s->Discard();
}

BUILTIN(F_SoundRestore)
{
    if (CSound* s = g_Sounds.Get(ArgInt(args[0]))) s->Prepare();
}

// A sound that fails to load takes no slot: the next add gets the same index.
BUILTIN(F_SoundAdd)
{
    // If the load fails, the unique_ptr frees the half-built sound.
    auto s = std::make_unique<CSound>();
    if (!s->LoadFromFile(ArgText(args[0]), ArgInt(args[1]), ArgFlag(args[2]))) {
        result.SetReal(-1);
        return;
    }
    // The list takes ownership; the index it returns is the result.
    result.SetReal(g_Sounds.Add(std::move(s)));
}

BUILTIN(F_SoundReplace)
{
    CSound* s = g_Sounds.Get(ArgInt(args[0]));
    if (!s) {
        ShowError("Trying to replace non-existing sound.", false);
        return;
    }
    // If the file cannot be read, LoadFromFile returns before it discards anything, so the old
    // sound stays as it was and the result is untouched.
    if (s->LoadFromFile(ArgText(args[1]), ArgInt(args[2]), ArgFlag(args[3]))) result.SetReal(1);
}

BUILTIN(F_SoundDelete)
{
    const int32_t index = ArgInt(args[0]);
    if (!g_Sounds.Exists(index)) {
        ShowError("Trying to delete non-existing sound.", false);
        return;
    }
    g_Sounds.Delete(index);
    result.SetReal(1);
}

// Chorus and flanger: wave and phase are whole numbers.
constexpr unsigned kWaveAndPhase = (1u << 4) | (1u << 6);

// Each argument count is the effect's parameter count plus one for the sound index. sound_name and
// sound_get_name share a handler.
const RFunctionEntry kSoundFunctions[] = {
    {"sound_play", F_SoundPlay, 1},
    {"sound_loop", F_SoundLoop, 1},
    {"sound_stop", F_SoundStop, 1},
    {"sound_stop_all", F_SoundStopAll, 0},
    {"sound_isplaying", F_SoundIsPlaying, 1},
    {"sound_volume", F_SoundVolume, 2},
    {"sound_fade", F_SoundFade, 3},
    {"sound_pan", F_SoundPan, 2},
    {"sound_background_tempo", F_SoundBackgroundTempo, 1},
    {"sound_global_volume", F_SoundGlobalVolume, 1},
    {"sound_set_search_directory", F_SoundSetSearchDirectory, 1},
    {"sound_effect_set", F_SoundEffectSet, 2},
    {"sound_effect_chorus", F_SoundEffect<AFX_CHORUS, 7, kWaveAndPhase>, 8},
    {"sound_effect_compressor", F_SoundEffect<AFX_COMPRESSOR, 6>, 7},
    {"sound_effect_echo", F_SoundEffect<AFX_ECHO, 5, 1u << 4>, 6},
    {"sound_effect_flanger", F_SoundEffect<AFX_FLANGER, 7, kWaveAndPhase>, 8},
    {"sound_effect_gargle", F_SoundEffect<AFX_GARGLE, 2, 3u>, 3},
    {"sound_effect_equalizer", F_SoundEffect<AFX_EQUALIZER, 3>, 4},
    {"sound_effect_reverb", F_SoundEffect<AFX_REVERB, 4>, 5},
    {"sound_3d_set_sound_position", F_Sound3DPosition, 4},
    {"sound_3d_set_sound_velocity", F_Sound3DVelocity, 4},
    {"sound_3d_set_sound_distance", F_Sound3DDistance, 3},
    {"sound_3d_set_sound_cone", F_Sound3DCone, 7},
    {"sound_exists", F_SoundExists, 1},
    {"sound_name", F_SoundName, 1},
    {"sound_get_name", F_SoundName, 1},
    {"sound_get_kind", F_SoundGetKind, 1},
    {"sound_get_preload", F_SoundGetPreload, 1},
    {"sound_discard", F_SoundDiscard, 1},
    {"sound_restore", F_SoundRestore, 1},
    {"sound_add", F_SoundAdd, 3},
    {"sound_replace", F_SoundReplace, 4},
    {"sound_delete", F_SoundDelete, 1},
};

}  // namespace

// Registers every entry of the table above.
void RegisterSoundFunctions()
{
    RegisterFamily(kSoundFunctions);
}
