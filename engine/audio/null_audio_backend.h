// The backend when nothing is to be heard (tests, headless runs): plays nothing, keeps time so
// that clips end when their length has passed, and records the latest plays with their volume so
// tests can assert what would have been heard. A run of hours holds no more than a short one.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
  public:
    // One call that started a sound.
    struct PlayRecord {
        AudioSourceId source = 0;
        std::string clip;     // resource path
        float volume = 0.0f;  // as heard: the source's volume times any one-shot scale
        bool oneShot = false;
        bool loop = false;
        std::uint64_t delay = 0;  // as given to Play
    };
    // A sound that has not ended.
    struct Voice {
        AudioSourceId source = 0;
        std::string clip;
        float scale = 1.0f;  // one-shot volume scale; 1 for the source's own clip
        bool oneShot = false;
        bool loop = false;
        bool paused = false;
        double delayLeft = 0.0;  // seconds before it starts
        double timeLeft = 0.0;   // seconds of sound after the delay (ignored when looping)
    };

    // At least this many of the latest plays are kept, oldest first; at most twice as many.
    static constexpr std::size_t kKeptPlays = 256;

    const std::vector<PlayRecord>& plays() const { return plays_; }
    // Every play of the run, the forgotten ones too.
    std::size_t playCount() const { return playCount_; }
    void ClearPlays() { plays_.clear(); }
    // Sounds of `source` that have not ended, its own clip first.
    std::vector<Voice> VoicesOf(AudioSourceId source) const;
    // The source's volume as last set; 1 for a source never heard of.
    float VolumeOf(AudioSourceId source) const;
    int loadCount() const { return loads_; }

    bool Load(const AudioClip& clip, std::string& error) override;
    void PlayOneShot(AudioSourceId source, const AudioClip& clip, float sourceVolume,
                     float volumeScale) override;
    void Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop,
              std::uint64_t delay) override;
    void Stop(AudioSourceId source) override;
    void Pause(AudioSourceId source) override;
    void UnPause(AudioSourceId source) override;
    void SetVolume(AudioSourceId source, float volume) override;
    bool IsPlaying(AudioSourceId source) const override;
    void Release(AudioSourceId source) override;
    void Update(float seconds) override;

  private:
    struct Source {
        float volume = 1.0f;
        bool hasMain = false;
        Voice main;
        std::vector<Voice> oneShots;
    };

    std::map<AudioSourceId, Source> sources_;
    void Record(PlayRecord play);

    std::vector<PlayRecord> plays_;
    std::size_t playCount_ = 0;
    int loads_ = 0;
};

}  // namespace engine
