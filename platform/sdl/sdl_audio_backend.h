// The window build's sound through an SDL audio device: WAV clips decoded once to the device's
// stereo floats and cached by resource path, a mixer voice for each one-shot and one for each
// source's own clip (so every looping track has its own). When no audio device can be opened it
// logs once and stays silent.
#pragma once

#include <SDL_audio.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "platform/sdl/sound_mixer.h"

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
    // A mixer voice started by us, and the share of the source's volume it plays at.
    struct Voice {
        SoundMixer::VoiceId id = 0;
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

    // Keeps the audio thread out of the mixer while it lives.
    class Locked {
      public:
        explicit Locked(SDL_AudioDeviceID device) : device_(device) {
            if (device_)
                SDL_LockAudioDevice(device_);
        }
        ~Locked() {
            if (device_)
                SDL_UnlockAudioDevice(device_);
        }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

      private:
        SDL_AudioDeviceID device_;
    };

    static void Fill(void* self, Uint8* stream, int bytes);
    SoundMixer::Sound Decoded(const std::string& path, const std::filesystem::path& file,
                              std::string* error);
    Voice Start(const SoundMixer::Sound& sound, bool loop, float volume, float scale);
    bool Owns(const Voice& voice) const;
    void Halt(Voice& voice);

    bool open_ = false;
    bool ownsSubsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec played_{};  // the format the device plays
    SoundMixer mixer_;        // touched by the audio thread: only under Locked
    std::map<std::string, SoundMixer::Sound> sounds_;  // by resource path
    std::vector<std::string> failed_;                  // reported once each
    std::map<AudioSourceId, Source> sources_;
};

}  // namespace engine
