// Sound effects, the sound and vibration settings, and haptic pulses.
// The clip table, audio sources and haptics back-ends arrive with the window build; until then
// requests are accepted and play nothing.
#pragma once

#include <memory>

#include "audio/audio_clip_reference.h"
#include "audio/impact_feedback.h"
#include "core/mono_singleton.h"

class AudioManager : public MonoSingleton<AudioManager> {
    ENGINE_COMPONENT(AudioManager)
  public:
    std::shared_ptr<const Common::Audio::AudioClipReference> GetClipAtIndex(int i) const;
    void PlayOneShot(const std::shared_ptr<const Common::Audio::AudioClipReference>& clip);
    void Taptic(ImpactFeedback impact = ImpactFeedback::Medium);
};
