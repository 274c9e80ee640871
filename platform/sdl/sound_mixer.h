// Mixes decoded sounds into one stereo stream of floats: the voices the window's sound backend
// starts, each with its gain, loop and pause. Plain data with no device of its own; whoever runs
// Mix on the audio thread keeps the other calls out while it does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class SoundMixer {
  public:
    // Interleaved stereo frames (left, right) at the stream's rate.
    using Sound = std::shared_ptr<const std::vector<float>>;
    using VoiceId = std::uint64_t;  // 0 is no voice
    static constexpr int kChannels = 2;

    // A new voice at the start of `sound`; 0 for an empty sound.
    VoiceId Start(Sound sound, bool loop, float gain);
    void Stop(VoiceId voice);
    void SetGain(VoiceId voice, float gain);
    void SetPaused(VoiceId voice, bool paused);
    // Not stopped and not run to its end (a paused voice still plays, waiting).
    bool Playing(VoiceId voice) const;
    std::size_t voiceCount() const { return voices_.size(); }

    // Writes `frames` stereo frames to `out`: the sum of the unpaused voices, each at its gain.
    // A voice that reaches its end is gone; a looping one starts again. Where the sum would pass
    // kCeiling, a limiter turns the whole mix down, easing into the loud frame within the call's
    // frames and back up over kReleaseFrames, so sounds played together are never clipped: a
    // quieter mix passes untouched.
    void Mix(float* out, std::size_t frames);

    static constexpr float kCeiling = 0.98f;
    // At 44.1 kHz: 1.5 ms down into a peak, 100 ms back to full gain.
    static constexpr std::size_t kAttackFrames = 64;
    static constexpr std::size_t kReleaseFrames = 4410;
    // The limiter's gain on the last frame mixed: 1 when it holds nothing back.
    float limiterGain() const { return gain_; }

  private:
    struct Voice {
        VoiceId id = 0;
        Sound sound;
        std::size_t at = 0;  // next sample (not frame) to play
        bool loop = false;
        bool paused = false;
        float gain = 1.0f;
    };
    Voice* Find(VoiceId voice);

    void Limit(float* out, std::size_t frames);

    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    float gain_ = 1.0f;
    std::vector<float> frameGains_;  // grown to the largest call once, then reused
};

}  // namespace engine
