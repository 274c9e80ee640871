/*
 * Checks the synthesised game sounds from several sides: their exact bytes, their length and
 * loudness, their pitch, and the WAV files they become. The byte and format tests take the
 * finished files from GameSounds(), while the others call the functions that return raw samples
 * and measure those directly. Two helpers estimate pitch: Pitch counts sign changes in a time
 * window, which suits a chime whose note changes, and DominantFrequency scans the whole signal for
 * its strongest tone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "audio_test_support.h"
#include "tools/sounds/synth.h"

namespace {

// A file that cannot be opened gives an empty string rather than an error, so a missing sound
// shows up as a failed comparison.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(SoundGeneratorTest, TheCommittedSoundsAreExactlyWhatTheGeneratorWrites) {
    const auto first = sounds::GameSounds();
    const auto again = sounds::GameSounds();
    ASSERT_EQ(first.size(), 8u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].name);
        // Two runs must agree first; otherwise a generator that varies between calls would look
        // like a stale file.
        EXPECT_EQ(first[i].bytes, again[i].bytes);
        const auto committed = ShippedDataRoot() / "Resources" / "Audio" / first[i].name;
        // Comparing inside EXPECT_TRUE keeps a failure from printing both files' bytes.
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
         {Case{sounds::ButtonClick(), 0.06, 0.5}, Case{sounds::LevelComplete(), 0.8, 0.6},
          Case{sounds::PickUp(), 0.09, 0.45}, Case{sounds::Land(), 0.12, 0.5},
          Case{sounds::Refused(), 0.24, 0.45}, Case{sounds::HolderComplete(), 0.28, 0.5},
          Case{sounds::Undo(), 0.16, 0.4}, Case{sounds::Hint(), 0.26, 0.35}}) {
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
    // Each cycle crosses zero twice. At 523.25 Hz a 0.09 s window holds about 94 crossings, giving
    // 94 / 2 / 0.09 = 522 Hz; one crossing more or less shifts that by under 6 Hz, well inside the
    // 40 Hz tolerance.
    return crossings / 2.0 / (to - from);
}

TEST(SoundGeneratorTest, TheChimeRisesThroughTheMajorChordAndDecays) {
    const auto chime = sounds::LevelComplete();
    EXPECT_NEAR(Pitch(chime, 0.01, 0.10), 523.25, 40.0);  // C5 alone
    EXPECT_NEAR(Pitch(chime, 0.45, 0.70), 1046.5, 40.0);  // resolving on C6
    // Sums of squares are comparable here only because both windows last 0.1 s.
    auto energy = [&](double from, double to) {
        double sum = 0.0;
        for (auto i = static_cast<std::size_t>(from * sounds::kSampleRate);
             i < static_cast<std::size_t>(to * sounds::kSampleRate); ++i)
            sum += chime[i] * chime[i];
        return sum;
    };
    EXPECT_GT(energy(0.35, 0.45), 2.0 * energy(0.65, 0.75));
}

// The strongest frequency of the whole sound, over a grid of 1/48 octave from 80 Hz to 8 kHz.
double DominantFrequency(const std::vector<double>& signal) {
    double best = 0.0, at = 0.0;
    // Steps are equal ratios, so the grid error is at most 1/96 octave at low and high pitches
    // alike, finer than the 1/24 octave the cue test allows.
    for (double f = 80.0; f < 8000.0; f *= std::pow(2.0, 1.0 / 48.0)) {
        double re = 0.0, im = 0.0;
        for (std::size_t i = 0; i < signal.size(); ++i) {
            const double w = 2.0 * sounds::kPi * f * static_cast<double>(i) / sounds::kSampleRate;
            re += signal[i] * std::cos(w);
            im += signal[i] * std::sin(w);
        }
        // Combining the cosine and sine sums makes the strength independent of the tone's phase. A
        // silent signal never beats 0 and returns 0.
        if (std::hypot(re, im) > best) {
            best = std::hypot(re, im);
            at = f;
        }
    }
    return at;
}

TEST(SoundGeneratorTest, EachMoveHasAShortSoftCueOfItsOwnPitch) {
    struct Case {
        const char* what;
        std::vector<double> signal;
        double pitch;  // Hz, the note it is heard at
    } cases[] = {
        {"landing: a low knock", sounds::Land(), 180.0},
        {"refused: E4 then B3", sounds::Refused(), 329.6},
        {"pick-up: G4 up to D5", sounds::PickUp(), 440.0},
        {"undo: D6 down to D5", sounds::Undo(), 587.3},
        {"holder complete: G5 and D6", sounds::HolderComplete(), 784.0},
        {"hint: A6", sounds::Hint(), 1760.0},
    };
    // Kept in the order of cases, so one index serves both in the pairwise check. The closest
    // expected notes, such as 329.6 and 440 Hz, are about 0.42 octave apart.
    std::vector<double> pitches;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.signal.size(), static_cast<std::size_t>(0.3 * sounds::kSampleRate));
        double loudest = 0.0;
        for (double s : c.signal)
            loudest = std::max(loudest, std::abs(s));
        // A soft attack: the first millisecond stays under a third of the peak, so no cue
        // starts with a click.
        for (int i = 0; i < sounds::kSampleRate / 1000; ++i)
            ASSERT_LT(std::abs(c.signal[static_cast<std::size_t>(i)]), loudest / 3.0) << i;
        const double pitch = DominantFrequency(c.signal);
        // Half a semitone either way: 440 Hz accepts roughly 427.5 to 452.9 Hz.
        EXPECT_NEAR(std::log2(pitch / c.pitch), 0.0, 1.0 / 24.0) << pitch << " Hz";
        pitches.push_back(pitch);
    }
    // Told apart by ear: every two cues at least a major third apart.
    for (std::size_t i = 0; i < pitches.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(std::abs(std::log2(pitches[i] / pitches[j])), 1.0 / 3.0)
                << cases[i].what << " and " << cases[j].what;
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
        // A 44-byte header, then two bytes per mono frame and nothing after: 2646 frames make 5336
        // bytes.
        EXPECT_EQ(sound.bytes.size(), 44 + format->frames * 2);
    }
}

}  // namespace
