/*
 * Turns a JSON clip table into a read-only list of sound entries that callers look up by index or
 * by name. Load fetches and parses the text, then ReadEntries runs an EntryReader over each
 * element and asks the engine's audio for the sound it names. One error string passes through
 * these steps, and Load logs it. A table is accepted whole or refused whole, so an entry's index
 * equals its position in the file.
 */
#include "audio/audio_clip_group.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/file_names.h"
#include "engine/resources/json_reader.h"
#include "engine/runtime/engine.h"

namespace Common::Audio {
namespace {

// The table names two sounds; a bound keeps a damaged file from building millions of entries.
constexpr std::size_t kMaxEntries = 1000;

// Reads the members of one entry with their types checked: absent or null keeps the fallback, a
// value of another kind leaves `error` naming the member and what it takes.
class EntryReader {
  public:
    // Keeps references to the entry and the error text, so both must outlive the reader; error
    // must come in empty, since Refuse leaves a text already there untouched.
    EntryReader(const nlohmann::json& entry, std::string where, std::string& error)
        : entry_(entry), where_(std::move(where)), error_(error) {}

    std::string String(const char* key, std::string fallback) {
        const nlohmann::json* value = Find(key);
        if (!value)
            return fallback;
        // The comma operator records the fault and then returns the fallback, so the caller reads
        // on and tests error once after the last member.
        if (!value->is_string())
            return Refuse(key, "a string", *value), fallback;
        return value->get<std::string>();
    }
    int Int(const char* key, int fallback) {
        const nlohmann::json* value = Find(key);
        if (!value)
            return fallback;
        auto x = engine::IntFromJson(*value);
        if (!x)
            return Refuse(key, "a whole number within 32 bits", *value), fallback;
        return *x;
    }
    float Float(const char* key, float fallback) {
        const nlohmann::json* value = Find(key);
        if (!value)
            return fallback;
        auto x = engine::FloatFromJson(*value);
        if (!x)
            return Refuse(key, "a number within float", *value), fallback;
        return *x;
    }
    bool Bool(const char* key, bool fallback) {
        const nlohmann::json* value = Find(key);
        if (!value)
            return fallback;
        if (!value->is_boolean())
            return Refuse(key, "true or false", *value), fallback;
        return value->get<bool>();
    }

  private:
    const nlohmann::json* Find(const char* key) const {
        auto it = entry_.find(key);
        return it == entry_.end() || it->is_null() ? nullptr : &*it;
    }
    // The first fault of the entry is the one named.
    void Refuse(const char* key, const char* wanted, const nlohmann::json& value) {
        // With "name": 5 and "isMain": 3 in the first entry, the message starts as entry 0: "name"
        // must be a string, and the isMain fault is dropped.
        if (error_.empty())
            error_ = where_ + ": \"" + key + "\" must be " + wanted + ", not " +
                     engine::JsonSnippet(value);
    }

    const nlohmann::json& entry_;
    std::string where_;
    std::string& error_;
};

// Every entry read, or nullopt with the reason: an entry half read would shift the indices after
// it, so one bad entry spoils the table.
std::optional<std::vector<AudioClipGroup::Entry>> ReadEntries(engine::Engine& engine,
                                                              const nlohmann::json& root,
                                                              std::string& error) {
    auto entries = root.is_object() ? root.find("audioClips") : root.end();
    // is_object is tested first again so that the end iterator of a root of another kind is never
    // dereferenced.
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
        // Each accepted entry adds exactly one element, so clips.size() is the index of the one
        // being read: after two entries, the next is entry 2.
        const std::string where = "entry " + std::to_string(clips.size());
        if (!e.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        EntryReader read(e, where, error);
        std::string entryName = read.String("name", "");
        const int id = read.Int("id", -1);
        auto ref = std::make_shared<AudioClipReference>(std::move(entryName), id);
        ref->isMain = read.Bool("isMain", true);
        ref->volume = read.Float("volume", 1.0f);
        const std::string clip = read.String("clip", "");
        if (!error.empty())
            return std::nullopt;
        // An entry without a clip name still takes its place in the list, without a sound, so the
        // indices after it hold.
        if (!clip.empty())
            ref->audioClip = engine.audio().LoadClip(clip);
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
    // After a failed parse ReadEntries is skipped, which leaves error as the parser set it.
    auto clips = root ? ReadEntries(engine, *root, error) : std::nullopt;
    if (!clips) {
        // One line for the whole table, naming the file the text came from.
        auto file = engine.resources().Resolve(path, ".json");
        engine::log::Error(
            "AudioClipGroup: unreadable clip table \"" + engine::Excerpt(name) + "\" (" +
            (file ? engine::PathForLog(file->string()) : engine::Excerpt(name)) + "): " + error);
        return nullptr;
    }
    auto group = std::make_shared<AudioClipGroup>();
    group->audioClips = std::move(*clips);
    return group;
}

AudioClipGroup::Entry AudioClipGroup::GetClipAtIndex(int i) const {
    // Handled first because the fallback below calls front, which an empty vector does not allow.
    if (audioClips.empty())
        return std::make_shared<const AudioClipReference>();
    // With two entries, 1 gives the second, while 2 and -1 both fall through to the first.
    if (i >= 0 && i < static_cast<int>(audioClips.size()))
        return audioClips[static_cast<std::size_t>(i)];
    return audioClips.front();
}

// Searches from the front, so among duplicate names the lowest index wins. Each miss makes a
// separate object, so two misses are not the same entry by identity.
AudioClipGroup::Entry AudioClipGroup::GetClipFromName(const std::string& s) const {
    for (const auto& entry : audioClips)
        if (entry->name == s)
            return entry;
    return std::make_shared<const AudioClipReference>();
}

}  // namespace Common::Audio
