/*
 * Checks the synthesized sounds at two levels: the finished files byte for byte against the
 * committed ones, and the raw samples for length, peak, quiet ends, pitch and decay. Because the
 * byte comparison is exact, a change to the synthesis also needs the committed files regenerated.
 * The last test writes each sound out and lets the engine's own WAV reader judge the header.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "audio_test_support.h"
#include "tools/sounds/synth.h"

namespace {

// A file that can't be opened gives an empty string, so a missing sound fails the comparison
// instead of stopping the test.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(SoundGeneratorTest, TheCommittedSoundsAreExactlyWhatTheGeneratorWrites) {
    const auto first = sounds::GameSounds();
    // The second run must match the first, so noise or state carried from call to call would show
    // here.
    const auto again = sounds::GameSounds();
    ASSERT_EQ(first.size(), 2u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].name);
        EXPECT_EQ(first[i].bytes, again[i].bytes);
        const auto committed = ShippedDataRoot() / "Resources" / "Audio" / first[i].name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the message below and not two
        // dumps of binary data.
        EXPECT_TRUE(ReadFile(committed) == first[i].bytes)
            << committed << " is stale: regenerate it with spindle-sounds (tools/sounds/README.md)";
    }
}

TEST(SoundGeneratorTest, SoundsAreShortSoftAndFreeOfClicksAtTheirEnds) {
    struct Case {
        std::vector<double> signal;
        double seconds;
        double peak;
    };
    for (const Case& c :
         {Case{sounds::ButtonClick(), 0.06, 0.5}, Case{sounds::LevelComplete(), 0.8, 0.6}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(c.signal.size(), static_cast<std::size_t>(c.seconds * sounds::kSampleRate));
        double loudest = 0.0;
        for (double s : c.signal)
            loudest = std::max(loudest, std::abs(s));
        EXPECT_NEAR(loudest, c.peak, 1e-9);  // headroom left, nothing clipped
        EXPECT_LT(std::abs(c.signal.front()), 0.01);
        EXPECT_LT(std::abs(c.signal.back()), 0.01);
    }
}

// Zero crossings per second over a window: twice the main pitch for these near-pure tones.
double Pitch(const std::vector<double>& signal, double from, double to) {
    auto begin = static_cast<std::size_t>(from * sounds::kSampleRate);
    auto end = static_cast<std::size_t>(to * sounds::kSampleRate);
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i)
        if ((signal[i - 1] < 0) != (signal[i] < 0))
            ++crossings;
    // Each cycle crosses zero twice. At 523.25 Hz a window of 0.09 s holds about 94 crossings,
    // giving 94 / 2 / 0.09 = 522 Hz; one crossing more or less shifts the result by about 5.6 Hz,
    // well inside the tolerance of 40.
    return crossings / 2.0 / (to - from);
}

TEST(SoundGeneratorTest, TheChimeRisesThroughTheMajorChordAndDecays) {
    const auto chime = sounds::LevelComplete();
    EXPECT_NEAR(Pitch(chime, 0.01, 0.10), 523.25, 40.0);  // C5 alone
    EXPECT_NEAR(Pitch(chime, 0.45, 0.70), 1046.5, 40.0);  // resolving on C6
    auto energy = [&](double from, double to) {
        double sum = 0.0;
        for (auto i = static_cast<std::size_t>(from * sounds::kSampleRate);
             i < static_cast<std::size_t>(to * sounds::kSampleRate); ++i)
            sum += chime[i] * chime[i];
        return sum;
    };
    // Both windows last 0.1 s, so their sums compare directly without dividing by length.
    EXPECT_GT(energy(0.35, 0.45), 2.0 * energy(0.65, 0.75));
}

TEST(SoundGeneratorTest, FilesAre44100HzMono16BitAndReadBack) {
    AudioDataRoot data;
    for (const auto& sound : sounds::GameSounds()) {
        SCOPED_TRACE(sound.name);
        data.Write(sound.name, sound.bytes);
        std::string error;
        auto format = engine::ReadWavFormat(data.path() / "Resources" / sound.name, error);
        ASSERT_TRUE(format) << error;
        EXPECT_EQ(format->frequency, 44100);
        EXPECT_EQ(format->channels, 1);
        EXPECT_EQ(format->bitsPerSample, 16);
        // The 44 bytes are the plain WAV header; each mono 16-bit frame adds two.
        EXPECT_EQ(sound.bytes.size(), 44 + format->frames * 2);
    }
}

}  // namespace
