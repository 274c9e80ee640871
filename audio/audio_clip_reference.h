// One entry of the clip table: a named sound with its own volume factor.
#pragma once

#include <memory>
#include <string>

namespace Common::Audio {

class AudioClipReference {
  public:
    AudioClipReference() = default;
    AudioClipReference(std::string s, int i) : id(i), isMain(true), name(std::move(s)) {}

    std::string audioClip;  // resource path of the sound; empty when there is none
    int id = -1;
    bool isMain = false;
    std::string name;
    float volume = 1.0f;
};

}  // namespace Common::Audio
