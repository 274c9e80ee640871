// The window build's sound through SDL_mixer: decoded clips cached by resource path, a mixer
// channel for each one-shot and one for each source's own clip (so every looping track has its
// own). When no audio device can be opened it logs once and stays silent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
  public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // The device is open and sound can be heard.
    bool open() const { return open_; }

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
    // A channel started by us; it is still ours while its serial matches and it plays.
    struct Voice {
        int channel = -1;
        std::uint64_t serial = 0;
        float scale = 1.0f;
    };
    // The source's own clip, waiting out its delay.
    struct Pending {
        std::string path;
        double secondsLeft = 0.0;
        bool loop = false;
    };
    struct Source {
        float volume = 1.0f;
        bool paused = false;
        Voice main;
        bool hasPending = false;
        Pending pending;
        std::vector<Voice> oneShots;
    };

    Mix_Chunk* Chunk(const std::string& path, const std::filesystem::path& file,
                     std::string* error);
    Voice Start(Mix_Chunk* chunk, bool loop, float volume, float scale);
    bool Owns(const Voice& voice) const;
    void Halt(Voice& voice);
    static int MixVolume(float volume);

    bool open_ = false;
    bool ownsSubsystem_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // by resource path
    std::vector<std::string> failed_;           // reported once each
    std::vector<std::uint64_t> channelSerial_;  // by channel
    std::uint64_t nextSerial_ = 1;
    std::map<AudioSourceId, Source> sources_;
};

}  // namespace engine
