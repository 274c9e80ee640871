// The engine's sound: the backend that plays it (the null backend unless the window build sets
// another) and the clips loaded so far, by resource path.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"

namespace engine {

class Resources;

class Audio {
  public:
    explicit Audio(Resources& resources);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    AudioBackend& backend() { return *backend_; }
    // Replaces the backend (null restores the null backend); what the old one played stops.
    // Loaded clips stay valid: a backend readies a clip it has not seen when it first plays it.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    // The clip of the .wav file at a resource path ("Audio/ButtonClick"); cached. A missing or
    // unreadable file gives nullptr and one log line naming it, on the first attempt only.
    std::shared_ptr<const AudioClip> LoadClip(std::string_view path);

    AudioSourceId NewSourceId() { return nextSource_++; }
    void Update(float unscaledSeconds) { backend_->Update(unscaledSeconds); }

  private:
    Resources& resources_;
    std::unique_ptr<AudioBackend> backend_;
    // A null entry remembers a path that failed, so that it is reported once.
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    AudioSourceId nextSource_ = 1;
};

}  // namespace engine
