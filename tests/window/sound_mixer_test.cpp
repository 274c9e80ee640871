// The window's sound mixer on plain sample buffers: sums, gains, loops, pauses, the end of a
// voice and the limiter that keeps sounds played together from clipping, with no audio device.
#include "platform/sdl/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/sounds/synth.h"

namespace {

using engine::SoundMixer;

// Samples are interleaved, left then right, so four values make two frames. The buffer is shared
// and const, so a voice can hold it without copying.
SoundMixer::Sound Frames(std::vector<float> samples) {
    return std::make_shared<const std::vector<float>>(std::move(samples));
}

std::vector<float> Mixed(SoundMixer& mixer, std::size_t frames) {
    // Filled with a value no mix can give, so the comparisons fail unless Mix overwrites each
    // sample, silence included.
    std::vector<float> out(frames * SoundMixer::kChannels, 99.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(SoundMixer, SumsVoicesAtTheirGainsAndEndsAVoiceWithItsSound) {
    SoundMixer mixer;
    const auto a = mixer.Start(Frames({0.5f, -0.5f, 0.25f, 0.25f}), false, 1.0f);
    const auto b = mixer.Start(Frames({0.2f, 0.2f}), false, 0.5f);
    // The first frame is 0.5 + 0.2 * 0.5 = 0.6 and -0.5 + 0.1 = -0.4; the second has only the
    // first voice.
    EXPECT_EQ(Mixed(mixer, 3), (std::vector<float>{0.6f, -0.4f, 0.25f, 0.25f, 0.0f, 0.0f}))
        << "each voice from its start, silence after the last one ends";
    EXPECT_FALSE(mixer.Playing(a));
    EXPECT_FALSE(mixer.Playing(b));
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(SoundMixer, ALoopStartsAgainAndAPausedVoiceWaitsWhereItWas) {
    SoundMixer mixer;
    const auto loop = mixer.Start(Frames({0.1f, 0.1f, 0.2f, 0.2f}), true, 1.0f);
    // Two frames of sound fill three, so the loop wraps inside one call and stops before its
    // second frame.
    EXPECT_EQ(Mixed(mixer, 3), (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.1f, 0.1f}));
    mixer.SetPaused(loop, true);
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(mixer.Playing(loop)) << "paused is not over";
    mixer.SetPaused(loop, false);
    mixer.SetGain(loop, 2.0f);
    // That frame's 0.2 at gain 2 gives 0.4.
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<float>{0.4f, 0.4f})) << "on from the second frame";
    mixer.Stop(loop);
    EXPECT_FALSE(mixer.Playing(loop));
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<float>{0.0f, 0.0f}));
}

TEST(SoundMixer, KeepsTheSumInRangeAndRefusesWhatCannotPlay) {
    SoundMixer mixer;
    mixer.Start(Frames({0.9f, -0.9f}), false, 1.0f);
    mixer.Start(Frames({0.9f, -0.9f}), false, 1.0f);
    // Turned down to the ceiling, not cut off at full scale.
    const auto loud = Mixed(mixer, 1);
    ASSERT_EQ(loud.size(), 2u);
    EXPECT_FLOAT_EQ(loud[0], SoundMixer::kCeiling);
    EXPECT_FLOAT_EQ(loud[1], -SoundMixer::kCeiling);
    // A fresh mixer: this one's limiter is still coming back up after that.
    mixer = SoundMixer();
    EXPECT_EQ(mixer.Start(nullptr, false, 1.0f), 0u);
    EXPECT_EQ(mixer.Start(Frames({0.5f}), true, 1.0f), 0u) << "half a frame never plays";
    const auto odd = mixer.Start(Frames({0.5f, 0.5f, 0.7f}), true, 1.0f);
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}))
        << "a stray last sample is left out, so left and right never swap";
    EXPECT_FALSE(mixer.Playing(0));
    mixer.SetGain(odd, -1.0f);
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<float>{0.0f, 0.0f})) << "no negative gain";
}

// A generated sound as the backend hands it to the mixer: the same sample on both channels.
SoundMixer::Sound Stereo(const std::vector<double>& mono, std::size_t leadingSilence = 0) {
    std::vector<float> frames(leadingSilence * SoundMixer::kChannels, 0.0f);
    for (double s : mono)
        frames.insert(frames.end(), SoundMixer::kChannels, static_cast<float>(s));
    return Frames(std::move(frames));
}

// Everything the mixer writes until its voices are done, in the audio device's pieces.
std::vector<float> MixedToTheEnd(SoundMixer& mixer, std::size_t piece = 1024) {
    std::vector<float> all;
    while (mixer.voiceCount() > 0) {
        const auto out = Mixed(mixer, piece);
        all.insert(all.end(), out.begin(), out.end());
    }
    return all;
}

float Loudest(const std::vector<float>& samples) {
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::max(loudest, std::abs(s));
    return loudest;
}

TEST(SoundMixerLimiter, EveryGameSoundAtOnceStaysBelowTheCeiling) {
    // The worst a busy moment can bring: every sound started together at full volume, and
    // again with the starts spread over a few pieces so that peaks meet in other places.
    for (const std::size_t spread : {0u, 300u, 1500u}) {
        SCOPED_TRACE(spread);
        SoundMixer mixer;
        std::vector<float> unlimited;
        const std::vector<std::vector<double>> all = {
            sounds::ButtonClick(), sounds::LevelComplete(),  sounds::PickUp(), sounds::Land(),
            sounds::Refused(),     sounds::HolderComplete(), sounds::Undo(),   sounds::Hint()};
        ASSERT_EQ(all.size(), sounds::GameSounds().size()) << "a sound of the game is missing";
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto sound = Stereo(all[i], i * spread);
            if (unlimited.size() < sound->size())
                unlimited.resize(sound->size(), 0.0f);
            for (std::size_t k = 0; k < sound->size(); ++k)
                unlimited[k] += (*sound)[k];
            mixer.Start(sound, false, 1.0f);
        }
        ASSERT_GT(Loudest(unlimited), 1.0f) << "the plain sum must clip, or this shows nothing";
        const auto mixed = MixedToTheEnd(mixer);
        EXPECT_LE(Loudest(mixed), SoundMixer::kCeiling);
        EXPECT_FLOAT_EQ(mixer.limiterGain(), 1.0f) << "back to full gain once it is quiet";
    }
}

TEST(SoundMixerLimiter, ASoundAloneOrTwoQuietOnesPassUntouched) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> sounds;
    } cases[] = {
        {"the landing alone", {sounds::Land()}},
        {"pick-up and hint together", {sounds::PickUp(), sounds::Hint()}},
        {"the level-complete chime", {sounds::LevelComplete()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundMixer mixer;
        std::vector<float> expected;
        for (const auto& mono : c.sounds) {
            const auto sound = Stereo(mono);
            if (expected.size() < sound->size())
                expected.resize(sound->size(), 0.0f);
            for (std::size_t k = 0; k < sound->size(); ++k)
                expected[k] += (*sound)[k];
            mixer.Start(sound, false, 1.0f);
        }
        ASSERT_LE(Loudest(expected), SoundMixer::kCeiling);
        auto mixed = MixedToTheEnd(mixer, 512);
        mixed.resize(expected.size());
        EXPECT_EQ(mixed, expected);
    }
}

TEST(SoundMixerLimiter, EasesDownBeforeALoudPassageAndBackUpSlowlyAfterIt) {
    // A steady 0.5 under a burst that lifts the sum to 1.3: the gain is the output over the
    // input, frame by frame.
    constexpr std::size_t kFrames = 12000, kBurstFrom = 700, kBurstTo = 900;
    SoundMixer mixer;
    mixer.Start(Frames(std::vector<float>(kFrames * 2, 0.5f)), false, 1.0f);
    std::vector<float> burst(kBurstTo * 2, 0.0f);
    std::fill(burst.begin() + kBurstFrom * 2, burst.end(), 0.8f);
    mixer.Start(Frames(burst), false, 1.0f);
    const auto mixed = MixedToTheEnd(mixer, 1024);
    std::vector<float> gain(kFrames);
    for (std::size_t f = 0; f < kFrames; ++f) {
        const float in = f >= kBurstFrom && f < kBurstTo ? 1.3f : 0.5f;
        gain[f] = mixed[f * 2] / in;
        ASSERT_FLOAT_EQ(mixed[f * 2], mixed[f * 2 + 1]) << "both channels alike at " << f;
    }
    EXPECT_FLOAT_EQ(gain[kBurstFrom - SoundMixer::kAttackFrames - 1], 1.0f)
        << "untouched until it must ease down";
    for (std::size_t f = kBurstFrom; f < kBurstTo; ++f)
        ASSERT_LE(mixed[f * 2], SoundMixer::kCeiling + 1e-6f) << f;
    for (std::size_t f = 1; f < kFrames; ++f) {
        const float step = gain[f] - gain[f - 1];
        ASSERT_GE(step, -1.0f / SoundMixer::kAttackFrames - 1e-5f) << "a jump down at " << f;
        ASSERT_LE(step, 1.0f / SoundMixer::kReleaseFrames + 1e-5f) << "a jump up at " << f;
    }
    // From the burst's gain back to 1 at the release's pace.
    const auto back = static_cast<std::size_t>((1.0f - SoundMixer::kCeiling / 1.3f) *
                                               static_cast<float>(SoundMixer::kReleaseFrames));
    EXPECT_LT(gain[kBurstTo + back / 2], 0.99f) << "still coming back";
    EXPECT_FLOAT_EQ(gain[kBurstTo + back + 2], 1.0f) << "back in full";
}

}  // namespace
