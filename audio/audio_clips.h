// The sounds the game plays, taken from the clip table of the running AudioManager on first use
// and kept until that manager goes: the button click, the level-complete chime, and one cue for
// each kind of move (entries 2 to 7, in the order of MoveCue).
#pragma once

#include <memory>

#include "audio/audio_clip_reference.h"
#include "audio/move_cue.h"

class AudioClips {
  public:
    // Entry 0 and entry 1 of the table; nullptr when no AudioManager can be had.
    static std::shared_ptr<const Common::Audio::AudioClipReference> BUTTON_CLICK();
    static std::shared_ptr<const Common::Audio::AudioClipReference> LEVEL_COMPLETE();
    // The entry of `cue`: 2 pick-up, 3 landing, 4 refused, 5 holder complete, 6 undo, 7 hint.
    static std::shared_ptr<const Common::Audio::AudioClipReference> Of(MoveCue cue);
    static constexpr int kFirstCueIndex = 2;
};
