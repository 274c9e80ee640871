#include "audio/audio_clip_group.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/json_reader.h"
#include "engine/runtime/engine.h"

namespace Common::Audio {
namespace {

// The table names two sounds; a bound keeps a damaged file from building millions of entries.
constexpr std::size_t kMaxEntries = 1000;

// A member read with its type checked; absent or null gives the fallback, a wrong value nullopt.
std::optional<std::string> ReadString(const nlohmann::json& entry, const char* key,
                                      std::string fallback) {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null())
        return fallback;
    if (!it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::optional<int> ReadInt(const nlohmann::json& entry, const char* key, int fallback) {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null())
        return fallback;
    return engine::IntFromJson(*it);
}

std::optional<float> ReadFloat(const nlohmann::json& entry, const char* key, float fallback) {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null())
        return fallback;
    return engine::FloatFromJson(*it);
}

std::optional<bool> ReadBool(const nlohmann::json& entry, const char* key, bool fallback) {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null())
        return fallback;
    if (!it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

// Every entry read, or nullopt with the reason: an entry half read would shift the indices after
// it, so one bad entry spoils the table.
std::optional<std::vector<AudioClipGroup::Entry>> ReadEntries(engine::Engine& engine,
                                                              const nlohmann::json& root,
                                                              std::string& error) {
    auto entries = root.is_object() ? root.find("audioClips") : root.end();
    if (!root.is_object() || entries == root.end() || !entries->is_array()) {
        error = "\"audioClips\" is not a list";
        return std::nullopt;
    }
    if (entries->size() > kMaxEntries) {
        error =
            std::to_string(entries->size()) + " entries, more than " + std::to_string(kMaxEntries);
        return std::nullopt;
    }
    std::vector<AudioClipGroup::Entry> clips;
    for (const auto& e : *entries) {
        const std::string where = "entry " + std::to_string(clips.size());
        if (!e.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        auto name = ReadString(e, "name", "");
        auto id = ReadInt(e, "id", -1);
        auto isMain = ReadBool(e, "isMain", true);
        auto volume = ReadFloat(e, "volume", 1.0f);
        auto clip = ReadString(e, "clip", "");
        if (!name || !id || !isMain || !volume || !clip) {
            error = where + " has a member of the wrong type: " + engine::JsonSnippet(e);
            return std::nullopt;
        }
        auto ref = std::make_shared<AudioClipReference>(*name, *id);
        ref->isMain = *isMain;
        ref->volume = *volume;
        if (!clip->empty())
            ref->audioClip = engine.audio().LoadClip(*clip);
        clips.push_back(std::move(ref));
    }
    return clips;
}

}  // namespace

std::shared_ptr<const AudioClipGroup> AudioClipGroup::Load(engine::Engine& engine,
                                                           std::string_view path) {
    const std::string name(path);
    auto text = engine.resources().LoadText(path, ".json");
    if (!text) {
        engine::log::Error("AudioClipGroup: missing clip table \"" + engine::Excerpt(name) + "\"");
        return nullptr;
    }
    std::string error;
    auto root = engine::ParseJsonText(*text, error);
    auto clips = root ? ReadEntries(engine, *root, error) : std::nullopt;
    if (!clips) {
        // One line for the whole table.
        engine::log::Error("AudioClipGroup: unreadable clip table \"" + engine::Excerpt(name) +
                           "\": " + error);
        return nullptr;
    }
    auto group = std::make_shared<AudioClipGroup>();
    group->audioClips = std::move(*clips);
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
