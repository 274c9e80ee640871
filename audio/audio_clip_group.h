// The clip table: the game's sounds in a fixed order (0 the button click, 1 the level-complete
// sound), read from the data asset "AudioClipGroup" (Resources/AudioClipGroup.json):
//   {"audioClips": [{"name": "ButtonClick", "id": 0, "volume": 1.0, "clip": "Audio/ButtonClick"}]}
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_clip_reference.h"

namespace engine {
class Engine;
}

namespace Common::Audio {

class AudioClipGroup {
  public:
    using Entry = std::shared_ptr<const AudioClipReference>;
    static constexpr const char* kResourcePath = "AudioClipGroup";

    // The table at `path`, its sounds loaded; nullptr with one log line naming the asset when it
    // is missing or unreadable. A missing sound file is reported by the loader and leaves its
    // entry without a clip.
    static std::shared_ptr<const AudioClipGroup> Load(engine::Engine& engine,
                                                      std::string_view path = kResourcePath);

    // Entry i; entry 0 when i is out of range; a new empty entry when the table is empty.
    Entry GetClipAtIndex(int i) const;
    // The first entry named exactly `s`; a new empty entry when none is.
    Entry GetClipFromName(const std::string& s) const;

    std::vector<Entry> audioClips;
};

}  // namespace Common::Audio
