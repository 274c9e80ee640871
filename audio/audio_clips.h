// The two sounds the game plays, taken from the clip table of the running AudioManager on first
// use and kept until that manager goes.
#pragma once

#include <memory>

#include "audio/audio_clip_reference.h"

class AudioClips {
  public:
    // Entry 0 and entry 1 of the table; nullptr when no AudioManager can be had.
    static std::shared_ptr<const Common::Audio::AudioClipReference> BUTTON_CLICK();
    static std::shared_ptr<const Common::Audio::AudioClipReference> LEVEL_COMPLETE();
};
