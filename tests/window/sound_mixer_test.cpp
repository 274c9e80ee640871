// The window's sound mixer on plain sample buffers: sums, gains, loops, pauses and the end of a
// voice, with no audio device.
#include "platform/sdl/sound_mixer.h"

#include <gtest/gtest.h>

#include <vector>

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
    // The sums of 1.8 and -1.8 are clamped to 1 and -1.
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<float>{1.0f, -1.0f}));
    EXPECT_EQ(mixer.Start(nullptr, false, 1.0f), 0u);
    EXPECT_EQ(mixer.Start(Frames({0.5f}), true, 1.0f), 0u) << "half a frame never plays";
    const auto odd = mixer.Start(Frames({0.5f, 0.5f, 0.7f}), true, 1.0f);
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}))
        << "a stray last sample is left out, so left and right never swap";
    // 0 is what a refused Start returns, so it can be asked about like any voice.
    EXPECT_FALSE(mixer.Playing(0));
    mixer.SetGain(odd, -1.0f);
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<float>{0.0f, 0.0f})) << "no negative gain";
}

}  // namespace
