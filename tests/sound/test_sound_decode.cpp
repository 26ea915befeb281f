/*
 * Checks DecodeAudio, which turns a whole file in memory into float samples with their rate and
 * channel count. WAV files give their samples, MIDI is rendered with the soundfont SoundFontPath
 * finds, optionally at a tempo factor, and malformed or empty input is refused. Test files come
 * from the ORVANA_TEST_DATA folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform_Audio.h"
#include "platform/Platform_Files.h"

namespace {

std::vector<uint8_t> DataFile(const std::string& name)
{
    std::vector<uint8_t> bytes;
    // A failed read is accepted only for empty.wav, so that case still runs with an empty buffer.
    EXPECT_TRUE(ReadWholeFile(std::string(ORVANA_TEST_DATA) + "/" + name, bytes) || name == "empty.wav")
        << name;
    return bytes;
}

double Peak(const RAudioPcm& pcm)
{
    double peak = 0;
    // Largest absolute sample over all channels; the tone is expected to peak near 0.25.
    for (float v : pcm.samples) peak = std::max(peak, double(std::abs(v)));
    return peak;
}

TEST(Decode, SampledFilesGiveTheirSamples)
{
    RAudioPcm pcm;
    const std::vector<uint8_t> tone = DataFile("tone.wav");
    ASSERT_TRUE(DecodeAudio(tone.data(), tone.size(), pcm));
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.channels, 1);
    // 11025 frames at 22050 Hz is half a second.
    EXPECT_EQ(pcm.Frames(), 11025);
    EXPECT_NEAR(Peak(pcm), 0.25, 0.01);

    const std::vector<uint8_t> stereo = DataFile("stereo.wav");
    ASSERT_TRUE(DecodeAudio(stereo.data(), stereo.size(), pcm));
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.Frames(), 11025);
}

TEST(Decode, MidiIsRenderedWithTheSoundfont)
{
    // Skipped rather than failed when no soundfont is found.
    if (SoundFontPath().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    RAudioPcm pcm;
    const std::vector<uint8_t> tune = DataFile("tune.mid");
    ASSERT_TRUE(DecodeAudio(tune.data(), tune.size(), pcm));
    EXPECT_EQ(pcm.channels, 2);
    // Three quarter notes at 120 beats a minute: 1.5 s, then the notes ring out (the
    // synthesiser's own command line renders this file as 4.5 s).
    EXPECT_GE(pcm.Frames(), int64_t(1.4 * pcm.rate));
    // The window of 1.4 to 5 seconds leaves room for the notes ringing out.
    EXPECT_LE(pcm.Frames(), int64_t(5.0 * pcm.rate));
    EXPECT_GT(Peak(pcm), 0.01);
    // Twice the tempo, half the tune.
    RAudioPcm fast;
    ASSERT_TRUE(DecodeAudio(tune.data(), tune.size(), fast, 2.0));
    // At tempo factor 2.0 the render must be at least half a second shorter.
    EXPECT_LT(fast.Frames(), pcm.Frames() - int64_t(0.5 * pcm.rate));
}

// Nothing here is sound: each is refused, none crashes. A WAV cut inside its data
// gives the frames it still holds.
TEST(Decode, BadFilesAreRefusedOrCut)
{
    for (const char* name : {"not_audio.wav", "empty.wav", "truncated.mid", "header_only.mid"}) {
        RAudioPcm pcm;
        const std::vector<uint8_t> bytes = DataFile(name);
        EXPECT_FALSE(DecodeAudio(bytes.data(), bytes.size(), pcm)) << name;
    }
    RAudioPcm pcm;
    const std::vector<uint8_t> cut = DataFile("truncated.wav");
    // A cut WAV may be refused or decoded; if it decodes it holds at most 8 frames.
    if (DecodeAudio(cut.data(), cut.size(), pcm)) {
        EXPECT_LE(pcm.Frames(), 8);
    }
    EXPECT_FALSE(DecodeAudio(nullptr, 0, pcm));
}

TEST(Decode, SoundFontCanBeChosenAndMissing)
{
    const std::string path = std::string(ORVANA_TEST_DATA) + "/tone.wav";
    ::setenv("ORVANA_SOUNDFONT", path.c_str(), 1);
    // Any existing file is accepted, even a WAV, and a path to a missing file gives an empty
    // string.
    EXPECT_EQ(SoundFontPath(), path);
    ::setenv("ORVANA_SOUNDFONT", "/no/such/soundfont.sf2", 1);
    EXPECT_EQ(SoundFontPath(), "");
    ::unsetenv("ORVANA_SOUNDFONT");
}

}  // namespace
