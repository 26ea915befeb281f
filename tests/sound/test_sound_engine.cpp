/*
 * Checks the sound engine on a loopback device driven by a virtual clock: each Run advances the
 * clock, lets SoundEngineUpdate mix, and returns the interleaved stereo frames added to the kept
 * mix, so levels can be measured as RMS. The tests cover the conversions between volume,
 * hundredths of a decibel and gain, then volume, fades, pan, 3D distance and cones, effects, freed
 * or unknown samples, and the media command interface that opens files by alias. Master volume
 * 10/11 is 0 dB, so the tone of peak 0.25 is expected at RMS 0.25/√2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Files.h"
#include "sound/Sound_Main.h"
#include "sound/Support_MCI.h"

namespace {

// Unlike the decode tests, every file used here must exist.
std::vector<uint8_t> DataFile(const std::string& name)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadWholeFile(std::string(ORVANA_TEST_DATA) + "/" + name, bytes)) << name;
    return bytes;
}

// The engine on the loopback device, mixing as the virtual clock moves.
class Engine : public ::testing::Test {
  protected:
    void SetUp() override
    {
        SetVirtualClock(true);
        RSoundEngineOptions options;
        options.loopback = true;
        options.quiet = true;
        // keep_mix makes SoundEngineMix hold everything mixed so far, which Run slices.
        options.keep_mix = true;
        SoundEngineStart(options);
        ASSERT_TRUE(SoundEngineHasDevice());
        MasterVolume(10.0 / 11.0);  // 0 dB: levels come out as they go in
    }
    void TearDown() override
    {
        SoundEngineStop();
        SetVirtualClock(false);
    }

    // Moves the clock and mixes; the stereo frames mixed meanwhile. The mixer moves
    // to a new gain over its next slice, so `settle` drops the first 20 ms.
    std::vector<float> Run(double seconds, bool settle = true)
    {
        // Recurses only once, since the inner call passes settle as false.
        if (settle) Run(0.02, false);
        // The size before advancing marks where this call's frames begin in the kept mix.
        const size_t before = SoundEngineMix().size();
        AdvanceClock(int64_t(seconds * 1e6));
        SoundEngineUpdate();
        return std::vector<float>(SoundEngineMix().begin() + long(before), SoundEngineMix().end());
    }

    static double Rms(const std::vector<float>& mix, int channel)
    {
        double sum = 0;
        // Even indices hold the left channel and odd the right; the sum is divided by the frame
        // count, and an empty mix gives 0.
        for (size_t i = size_t(channel); i < mix.size(); i += 2) sum += double(mix[i]) * mix[i];
        return mix.empty() ? 0 : std::sqrt(sum / double(mix.size() / 2));
    }

    static double Difference(const std::vector<float>& a, const std::vector<float>& b)
    {
        double sum = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += double(a[i] - b[i]) * (a[i] - b[i]);
        // RMS of the difference over the shorter length, divided by a's length with at least 1 so
        // an empty a does not divide by zero.
        return std::sqrt(sum / double(std::max<size_t>(1, a.size())));
    }
};

TEST(Levels, VolumeAndMasterVolumeInHundredthsOfADecibel)
{
    EXPECT_EQ(VolumeToMillibels(1), 0);
    EXPECT_EQ(VolumeToMillibels(0.5), -4800);
    EXPECT_EQ(VolumeToMillibels(0), -9600);
    EXPECT_EQ(MasterVolumeToMillibels(1), 1000);  // 10 dB above normal
    EXPECT_EQ(MasterVolumeToMillibels(10.0 / 11.0), 0);
    EXPECT_EQ(MasterVolumeToMillibels(0), -10000);
    // Master volume is held to 0..1: 7 gives the same as 1 and -3 the same as 0.
    EXPECT_EQ(MasterVolumeToMillibels(7), 1000);
    EXPECT_EQ(MasterVolumeToMillibels(-3), -10000);
    EXPECT_NEAR(MillibelsToGain(-2000), 0.1, 1e-12);
    // Gain is 10^(mb/2000), so -2000 gives 0.1, but -10000 and NaN give exactly 0 instead of a
    // tiny or undefined gain.
    EXPECT_EQ(MillibelsToGain(-10000), 0.0);
    EXPECT_EQ(MillibelsToGain(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST_F(Engine, VolumeHalfIsMinus48Decibels)
{
    const int32_t s = SampleLoadMemory(DataFile("tone.wav"), SOUND_NORMAL);
    ASSERT_GE(s, 0);
    SamplePlay(s, true);
    const double full = Rms(Run(0.2), 0);
    EXPECT_NEAR(full, 0.25 / std::sqrt(2.0), 0.01);
    SampleVolume(s, 0.5, 0);
    // -4800 hundredths of a decibel is a gain of 10^(-2.4), about 0.004 of the full level.
    EXPECT_NEAR(Rms(Run(0.2), 0) / full, std::pow(10.0, -4800 / 2000.0), 0.001);
}

TEST_F(Engine, NormalSoundsMixAndMusicReplaces)
{
    const std::vector<uint8_t> tone = DataFile("tone.wav");
    const int32_t a = SampleLoadMemory(tone, SOUND_NORMAL), b = SampleLoadMemory(tone, SOUND_NORMAL);
    SamplePlay(a, true);
    SamplePlay(b, true);
    EXPECT_TRUE(SampleIsPlaying(a) && SampleIsPlaying(b));
    const double both = Rms(Run(0.1), 0);
    // Two copies of the same tone started together add in phase, doubling the RMS.
    EXPECT_NEAR(both, 2 * 0.25 / std::sqrt(2.0), 0.02);
    SampleStopAll();
    const int32_t m1 = SampleLoadMemory(tone, SOUND_MUSIC), m2 = SampleLoadMemory(tone, SOUND_MUSIC);
    SamplePlay(m1, true);
    SamplePlay(m2, true);
    // Starting a second music sample stops the first.
    EXPECT_FALSE(SampleIsPlaying(m1));
    EXPECT_TRUE(SampleIsPlaying(m2));
}

TEST_F(Engine, FadeReachesItsLevelOverItsTime)
{
    const int32_t s = SampleLoadMemory(DataFile("tone.wav"), SOUND_NORMAL);
    SamplePlay(s, true);
    SampleVolume(s, 0, 0);
    // Set to silence at once, then faded to full over 1000 ms.
    SampleVolume(s, 1, 1000);
    EXPECT_LT(Rms(Run(0.1), 0), 0.01);
    Run(0.8);
    // Counting the 20 ms settles, this window runs from about 0.96 to 1.06 s into the fade, so it
    // is loud but not above full.
    const double late = Rms(Run(0.1), 0);
    EXPECT_GT(late, 0.1);
    EXPECT_LT(late, 0.25 / std::sqrt(2.0) + 0.005);
    EXPECT_NEAR(Rms(Run(0.2), 0), 0.25 / std::sqrt(2.0), 0.01);
}

TEST_F(Engine, PanAttenuatesTheOtherSide)
{
    const int32_t s = SampleLoadMemory(DataFile("tone.wav"), SOUND_NORMAL);
    SamplePlay(s, true);
    for (double pan : {-1.0, -0.2, 0.0, 0.3, 1.0}) {
        SamplePan(s, pan);
        const std::vector<float> mix = Run(0.1);
        // The far side loses |pan| × 10000 hundredths of a decibel: pan 0.3 gives -3000, a left
        // gain of 10^(-1.5), about 0.032, while the near side stays full.
        const double attenuated = std::pow(10.0, -std::abs(pan) * 10000 / 2000);
        const double left = pan > 0 ? attenuated : 1.0, right = pan < 0 ? attenuated : 1.0;
        EXPECT_NEAR(Rms(mix, 0), 0.25 / std::sqrt(2.0) * left, 0.005) << pan;
        EXPECT_NEAR(Rms(mix, 1), 0.25 / std::sqrt(2.0) * right, 0.005) << pan;
    }
}

TEST_F(Engine, ThreeDimensionalSoundFallsOffWithDistance)
{
    const int32_t s = SampleLoadMemory(DataFile("tone.wav"), SOUND_3D);
    ASSERT_EQ(SampleKind(s), SOUND_3D);
    SamplePlay(s, true);
    Sample3DDistance(s, 2, 100);
    Sample3DPosition(s, 0, 0, 8);
    const std::vector<float> near = Run(0.2);
    Sample3DPosition(s, 0, 0, 400);  // beyond the maximum: no quieter than at 100
    const std::vector<float> far = Run(0.2);
    const double a = Rms(near, 0) + Rms(near, 1), b = Rms(far, 0) + Rms(far, 1);
    // Level falls as 1/distance past the minimum of 2 and distance is held at the maximum of 100,
    // so 400 sounds like 100, giving 8/100.
    EXPECT_NEAR(b / a, 8.0 / 100.0, 0.01);
    // Facing away with a narrow cone: the outside volume.
    Sample3DPosition(s, 0, 0, 8);
    // Facing +z from z = 8 points away from a listener at the origin, outside the 60-degree outer
    // cone; the outside volume of 0.5 is expected to act as -5000, a gain of 10^(-2.5).
    Sample3DCone(s, 0, 0, 1, 30, 60, 0.5);
    const std::vector<float> behind = Run(0.2);
    const double c = Rms(behind, 0) + Rms(behind, 1);
    EXPECT_NEAR(c / a, std::pow(10.0, -5000 / 2000.0), 0.002);
}

// Each effect changes what is heard; absurd parameters neither crash nor break the mix.
TEST_F(Engine, EveryEffectChangesTheSound)
{
    const std::vector<uint8_t> tone = DataFile("tone.wav");
    const int32_t dry = SampleLoadMemory(tone, SOUND_NORMAL);
    SamplePlay(dry, false);
    // One non-looping play gives the dry reference each effect is compared with.
    const std::vector<float> plain = Run(0.4);
    SampleStop(dry);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct RCase {
        int32_t flag;
        EAudioEffect kind;
        std::array<double, 8> params;
    } cases[] = {
        {SE_CHORUS, AFX_CHORUS, {50, 10, 25, 1.1, 1, 16, 3}},
        {SE_ECHO, AFX_ECHO, {50, 50, 100, 120, 0}},
        {SE_FLANGER, AFX_FLANGER, {50, 100, -50, 0.25, 1, 2, 2}},
        {SE_GARGLE, AFX_GARGLE, {20, 0}},
        {SE_REVERB, AFX_REVERB, {0, 0, 1000, 0.5}},
        {SE_COMPRESSOR, AFX_COMPRESSOR, {-12, 10, 200, -20, 3, 4}},
        {SE_EQUALIZER, AFX_EQUALIZER, {440, 12, -15}},
        {SE_DISTORTION, AFX_DISTORTION, {}},
        {SE_ENV_REVERB, AFX_ENV_REVERB, {}},
        {SE_CHORUS | SE_ECHO | SE_FLANGER | SE_GARGLE | SE_REVERB | SE_COMPRESSOR | SE_EQUALIZER,
         AFX_ECHO,
         {1e308, -1e308, nan, 1e9, -7}},
    };
    for (const RCase& c : cases) {
        const int32_t s = SampleLoadMemory(tone, SOUND_NORMAL);
        SampleEffects(s, c.flag);
        SampleEffectParams(s, c.kind, c.params);
        SamplePlay(s, false);
        const std::vector<float> wet = Run(0.4);
        SampleFree(s);
        // Three seconds let echo and reverb tails end before the next case, so they do not reach
        // its wet window.
        Run(3.0);  // let tails die away
        EXPECT_GT(Difference(plain, wet), 0.005) << "effect " << c.flag;
        for (float v : wet) ASSERT_TRUE(std::isfinite(v)) << "effect " << c.flag;
    }
}

TEST_F(Engine, NotSoundFallsBackAndFreedSamplesAreIgnored)
{
    const std::vector<uint8_t> text(100, 'x');
    EXPECT_EQ(SampleLoadMemory(text, SOUND_NORMAL), -1);
    // Text bytes and an empty buffer are both refused with -1.
    EXPECT_EQ(SampleLoadMemory({}, SOUND_NORMAL), -1);
    const int32_t s = SampleLoadMemory(DataFile("tone.wav"), SOUND_NORMAL);
    SampleFree(s);
    // Every call on the freed handle, and on 12345 which was never loaded, is ignored, so the mix
    // stays silent.
    SamplePlay(s, true);
    SampleVolume(s, 0.3, 100);
    SampleEffects(s, SE_ECHO);
    EXPECT_FALSE(SampleIsPlaying(s));
    EXPECT_EQ(SampleKind(s), -1);
    SamplePlay(12345, false);
    EXPECT_LT(Rms(Run(0.1), 0), 1e-6);
}

}  // namespace

namespace {

TEST_F(Engine, MediaCommandsPlayFilesByAlias)
{
    const std::string file = std::string(ORVANA_TEST_DATA) + "/tone.wav";
    // A successful open replies "1"; the second argument is the reply buffer size.
    EXPECT_EQ(MciSend("open \"" + file + "\" type waveaudio alias Beep", 20), "1");
    // The alias was given as Beep, so beep being taken shows aliases compare without regard to
    // case.
    EXPECT_EQ(MciSend("open \"" + file + "\" alias beep", 20), "");  // the alias is taken
    // Length is in milliseconds: the tone is half a second.
    EXPECT_EQ(MciSend("status beep length", 20), "500");
    EXPECT_EQ(MciSend("status beep mode", 20), "stopped");
    MciSend("play beep from 100", 20);
    EXPECT_EQ(MciSend("status beep mode", 20), "playing");
    EXPECT_GT(Rms(Run(0.1), 0), 0.1);
    const int64_t at = std::atoll(MciSend("status beep position", 20).c_str());
    // Playing from 100 ms, then Run's 0.02 s settle plus 0.1 s, reaches about 220.
    EXPECT_NEAR(double(at), 220, 15);
    MciSend("pause beep", 20);
    EXPECT_EQ(MciSend("status beep mode", 20), "paused");
    EXPECT_LT(Rms(Run(0.1), 0), 1e-6);
    MciSend("resume beep", 20);
    EXPECT_EQ(MciSend("status beep mode", 20), "playing");
    MciSend("seek beep to 300", 20);
    // Seeking leaves the alias stopped, as the next status shows.
    EXPECT_EQ(MciSend("status beep position", 20), "300");
    // A buffer of 4 holds three characters and the terminator, so "stopped" comes back as "sto".
    EXPECT_EQ(MciSend("status beep mode", 4), "sto");  // a reply longer than its buffer is cut
    MciSend("close beep", 20);
    EXPECT_EQ(MciSend("status beep mode", 20), "");
    // The CD device is there, without a disc; unknown devices and words reply nothing.
    EXPECT_EQ(MciSend("open cdaudio", 20), "");
    // Opening cdaudio replies nothing, yet its status still answers that no disc is there.
    EXPECT_EQ(MciSend("status cdaudio media present", 20), "false");
    EXPECT_EQ(MciSend("play nothing", 20), "");
    EXPECT_EQ(MciSend("", 20), "");
    EXPECT_EQ(MciSend("open /no/such/file.wav alias x", 20), "");
}

}  // namespace
