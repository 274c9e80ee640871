// A component that plays sound from its object: one clip of its own (Play, optionally looping)
// and any number of overlapping one-shots. Template fields: "clip" (resource path), "volume",
// "loop".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/object/component.h"

namespace engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
  public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Used by the next Play; what plays now goes on.
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    // Clamped to 0..1; applies at once to everything the source plays.
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    // Used by the next Play.
    void SetLoop(bool loop) { loop_ = loop; }

    // Plays `clip` once at volume × volumeScale, over whatever else the source plays.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    // Starts the source's clip from its beginning after `delay` samples at 44.1 kHz, replacing
    // what it played before (one-shots go on).
    void Play(std::uint64_t delay = 0);
    // These act on the clip and the one-shots alike.
    void Stop();
    void Pause();
    void UnPause();
    // The source's own clip is sounding or waiting to, and not paused; one-shots do not count.
    bool isPlaying() const;

    AudioSourceId id() const { return id_; }

    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    AudioBackend& backend() const;
    bool CanPlay(const char* what) const;

    std::shared_ptr<const AudioClip> clip_;
    std::string clipPath_;  // from a template; loaded on Awake
    float volume_ = 1.0f;
    bool loop_ = false;
    AudioSourceId id_ = 0;  // given on Awake
};

}  // namespace engine
