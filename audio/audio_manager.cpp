#include "audio/audio_manager.h"

#include "audio/audio_clips.h"

std::shared_ptr<const Common::Audio::AudioClipReference> AudioManager::GetClipAtIndex(int) const {
    return nullptr;
}

void AudioManager::PlayOneShot(const std::shared_ptr<const Common::Audio::AudioClipReference>&) {}

void AudioManager::Taptic(ImpactFeedback) {}

std::shared_ptr<const Common::Audio::AudioClipReference> AudioClips::BUTTON_CLICK() {
    AudioManager* audio = AudioManager::Instance();
    return audio ? audio->GetClipAtIndex(0) : nullptr;
}

std::shared_ptr<const Common::Audio::AudioClipReference> AudioClips::LEVEL_COMPLETE() {
    AudioManager* audio = AudioManager::Instance();
    return audio ? audio->GetClipAtIndex(1) : nullptr;
}
