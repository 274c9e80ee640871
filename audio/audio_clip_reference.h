// One entry of the clip table: a named sound with its own volume factor. Entries are handed
// around as shared pointers and told apart by identity (a looping track keys its source by it).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace Common::Audio {

class AudioClipReference {
  public:
    AudioClipReference() = default;
    AudioClipReference(std::string s, int i) : id(i), isMain(true), name(std::move(s)) {}

    std::shared_ptr<const engine::AudioClip> audioClip;  // none: the entry is not played
    int id = -1;
    bool isMain = false;
    std::string name;
    float volume = 1.0f;
};

}  // namespace Common::Audio
