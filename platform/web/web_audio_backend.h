// Sound through the browser's Web Audio. Browsers start sound only after the player's first
// touch or click (Unlock, from the input handlers); until then, while a clip is still being
// fetched (later_files.h) or decoded, plays are silent but keep their timing, so IsPlaying
// answers as a playing source would.
// A paused source's sounds stop and go on from where they were when it is unpaused.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
  public:
    WebAudioBackend() = default;
    ~WebAudioBackend() override;
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;

    // Starts the browser's sound; call from inside a touch or click handler.
    static void Unlock();
    // Holds every sound where it is while the page is hidden, and lets it go on when shown.
    static void HoldForHiddenPage(bool hold);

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
    // The source's own clip: seconds until it ends (delay included), unless it loops.
    struct Own {
        double remaining = 0.0;
        bool loop = false;
        bool paused = false;
    };
    std::map<AudioSourceId, Own> own_;
    std::set<AudioSourceId> known_;
};

}  // namespace engine
