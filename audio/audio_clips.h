// The two sounds the game plays, taken from the clip table on first use.
#pragma once

#include <memory>

#include "audio/audio_clip_reference.h"

class AudioClips {
  public:
    static std::shared_ptr<const Common::Audio::AudioClipReference> BUTTON_CLICK();
    static std::shared_ptr<const Common::Audio::AudioClipReference> LEVEL_COMPLETE();
};
