#include "audio/audio_clip_group.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace Common::Audio {
namespace {

template <class T>
T Read(const nlohmann::json& entry, const char* key, T fallback) {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null())
        return fallback;
    return it->get<T>();
}

}  // namespace

std::shared_ptr<const AudioClipGroup> AudioClipGroup::Load(engine::Engine& engine,
                                                           std::string_view path) {
    const std::string name(path);
    auto text = engine.resources().LoadText(path, ".json");
    if (!text) {
        engine::log::Error("AudioClipGroup: missing clip table \"" + name + "\"");
        return nullptr;
    }
    auto group = std::make_shared<AudioClipGroup>();
    try {
        auto root = nlohmann::json::parse(*text);
        const auto& entries = root.at("audioClips");
        if (!entries.is_array())
            throw std::runtime_error("\"audioClips\" is not a list");
        for (const auto& e : entries) {
            if (!e.is_object())
                throw std::runtime_error("entry " + std::to_string(group->audioClips.size()) +
                                         " is not an object");
            auto ref = std::make_shared<AudioClipReference>(Read<std::string>(e, "name", ""),
                                                            Read<int>(e, "id", -1));
            ref->isMain = Read<bool>(e, "isMain", true);
            ref->volume = Read<float>(e, "volume", 1.0f);
            if (auto clip = Read<std::string>(e, "clip", ""); !clip.empty())
                ref->audioClip = engine.audio().LoadClip(clip);
            group->audioClips.push_back(std::move(ref));
        }
    } catch (const std::exception& e) {
        // One line for the whole table: an entry half read would shift the indices after it.
        engine::log::Error("AudioClipGroup: unreadable clip table \"" + name + "\": " + e.what());
        return nullptr;
    }
    return group;
}

AudioClipGroup::Entry AudioClipGroup::GetClipAtIndex(int i) const {
    if (audioClips.empty())
        return std::make_shared<const AudioClipReference>();
    if (i >= 0 && i < static_cast<int>(audioClips.size()))
        return audioClips[static_cast<std::size_t>(i)];
    return audioClips.front();
}

AudioClipGroup::Entry AudioClipGroup::GetClipFromName(const std::string& s) const {
    for (const auto& entry : audioClips)
        if (entry->name == s)
            return entry;
    return std::make_shared<const AudioClipReference>();
}

}  // namespace Common::Audio
