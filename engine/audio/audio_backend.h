// What plays the engine's sound: the null backend by default (silent, and recording for tests),
// an SDL audio device in the window build. Audio sources speak to it by their id.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

using AudioSourceId = std::uint64_t;

// Play delays count samples at this rate, whatever the clip's own rate, as the mobile engine
// the game was designed for does.
inline constexpr double kAudioDelaySampleRate = 44100.0;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Readies a clip whose file has been checked (decodes it, say); false with the reason in
    // `error` when it cannot be played.
    virtual bool Load(const AudioClip& clip, std::string& error) = 0;

    // Plays `clip` once over whatever the source plays, at sourceVolume × volumeScale; it keeps
    // its scale when the source's volume changes.
    virtual void PlayOneShot(AudioSourceId source, const AudioClip& clip, float sourceVolume,
                             float volumeScale) = 0;
    // Replaces the source's own clip: starts `clip` after `delay` samples (kAudioDelaySampleRate).
    virtual void Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop,
                      std::uint64_t delay) = 0;
    // These act on the source's own clip and its one-shots alike.
    virtual void Stop(AudioSourceId source) = 0;
    virtual void Pause(AudioSourceId source) = 0;
    virtual void UnPause(AudioSourceId source) = 0;
    virtual void SetVolume(AudioSourceId source, float volume) = 0;
    // The source's own clip is sounding or waiting out its delay, and not paused.
    virtual bool IsPlaying(AudioSourceId source) const = 0;
    // The source is gone: silence it and forget it.
    virtual void Release(AudioSourceId source) = 0;

    // Called once a frame with the unscaled seconds that passed.
    virtual void Update(float seconds) = 0;
};

}  // namespace engine
