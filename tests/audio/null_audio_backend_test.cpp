// The silent backend keeps only the latest plays: a headless run of any length holds a bounded
// record, while the count still sees every play.
#include "engine/audio/null_audio_backend.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace {

TEST(NullAudioBackend, KeepsTheLatestPlaysInOrderAndCountsEveryOne) {
    NullAudioBackend backend;
    const AudioClip clip("Audio/Tick", "Tick.wav", WavFormat{44100, 1, 16, 441});
    const std::size_t kept = NullAudioBackend::kKeptPlays;
    // Enough plays to wrap the record several times, and an odd count past it; each one's
    // volume scale tells it apart.
    const std::size_t total = 7 * kept + 3;
    std::size_t largest = 0;
    for (std::size_t i = 1; i <= total; ++i) {
        if (i % 2 == 0)
            backend.PlayOneShot(1, clip, 1.0f, static_cast<float>(i));
        else
            backend.Play(2, clip, static_cast<float>(i), false, 0);
        backend.Update(0.001f);
        largest = std::max(largest, backend.plays().size());
    }
    EXPECT_EQ(backend.playCount(), total);
    EXPECT_LE(largest, 2 * kept) << "the record never grows past its bound";
    const auto& plays = backend.plays();
    ASSERT_GE(plays.size(), kept) << "at least the latest ones are kept";
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const std::size_t expected = total - (plays.size() - 1 - i);
        EXPECT_FLOAT_EQ(plays[i].volume, static_cast<float>(expected));
        EXPECT_EQ(plays[i].oneShot, expected % 2 == 0);
    }

    backend.ClearPlays();
    EXPECT_TRUE(backend.plays().empty());
    EXPECT_EQ(backend.playCount(), total) << "clearing the record keeps the count";
}

}  // namespace
}  // namespace engine
