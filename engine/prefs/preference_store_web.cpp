// The preference store of the browser build: the same store, kept as one JSON value in the
// browser's storage under the store's path, written whole at every commit (synchronous, so a
// write that returns is stored). A value that does not read back is set aside as a damaged file
// is, and the game starts from the defaults.
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/log/log.h"
#include "engine/prefs/browser_storage.h"
#include "engine/prefs/preference_store.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kKeyPrefix = "spindle-prefs:";

std::string IntText(int value) {
    return std::to_string(value);
}

// Nine significant digits bring any float back exactly.
std::string FloatText(float value) {
    // The longest result, such as "-1.17549435e-38", takes 15 characters, so it fits with its
    // terminator and is never cut short.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// generic_string() writes forward slashes, so "saves/prefs.db" gives
// "spindle-prefs:saves/prefs.db".
std::string StorageKey(const fs::path& path) {
    return kKeyPrefix + path.generic_string();
}

}  // namespace

// The database handle is ignored: in this build the values live in stored_ and the class has no
// db_ member.
PreferenceStore::PreferenceStore(sqlite3*, fs::path path, std::string label)
    : path_(std::move(path)), label_(std::move(label)) {}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return std::unique_ptr<PreferenceStore>(
        new PreferenceStore(nullptr, {}, "in-memory preference store"));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Fallback(const std::string& label,
                                                           std::string_view why) {
    log::Error(label + ": " + std::string(why) +
               "; using an in-memory store, changes will not be saved");
    std::unique_ptr<PreferenceStore> store(
        new PreferenceStore(nullptr, {}, label + " (in memory)"));
    // With this set, Flush skips the storage but still moves the changes into stored_, so they
    // read back for the session and the write returns true while HadWriteFailure() turns true.
    store->standIn_ = true;
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& path) {
    if (path.empty())
        return Fallback("preference store", "no path given");
    const std::string key = StorageKey(path);
    // The storage key doubles as the label because Flush writes under label_; a different label
    // here would save to another place than Open reads.
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(nullptr, path, key));
    std::optional<std::string> text = browser_storage::Get(key);
    if (!text)
        return store;  // nothing stored yet
    std::string problem;
    // With exceptions off, unparsable text gives a discarded value, which is no object and so
    // fails the next check.
    nlohmann::json stored = nlohmann::json::parse(*text, nullptr, false);
    if (!stored.is_object())
        problem = "stored preferences are damaged (not a JSON object)";
    for (auto it = stored.begin(); problem.empty() && it != stored.end(); ++it) {
        const nlohmann::json& entry = it.value();
        // operator[] on a const object needs the key to exist, so contains() has to come first.
        const nlohmann::json* type =
            entry.is_object() && entry.contains("type") ? &entry["type"] : nullptr;
        const nlohmann::json* value = type && entry.contains("value") ? &entry["value"] : nullptr;
        if (!value || !type->is_string()) {
            // One bad entry condemns the whole value: the loop stops here and nothing of it is
            // used.
            problem = "stored preferences are damaged (entry '" + it.key() + "' is unreadable)";
        } else if (*type == "int" && value->is_number_integer() &&
                   value->get<long long>() >= std::numeric_limits<int>::min() &&
                   value->get<long long>() <= std::numeric_limits<int>::max()) {
            store->stored_.emplace(it.key(), value->get<int>());
        } else if (*type == "float" && value->is_number()) {
            store->stored_.emplace(it.key(), value->get<float>());
        } else if (*type == "string" && value->is_string()) {
            store->stored_.emplace(it.key(), value->get<std::string>());
        } else {
            problem = "stored preferences are damaged (entry '" + it.key() + "' holds no " +
                      type->dump() + ")";
        }
    }
    if (problem.empty())
        return store;
    // Entries ahead of the bad one are already in the map; the fresh store must not keep them.
    store->stored_.clear();
    std::string aside = browser_storage::KeepAside(key, *text);
    if (aside.empty()) {
        log::Error(key + ": " + problem + "; it cannot be kept aside, so it is left as it is");
        return Fallback(key, "the damaged preferences are left untouched");
    }
    log::Error(key + ": " + problem + "; kept aside as " + aside + ", starting with a fresh store");
    store->movedAside_ = fs::path(aside);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const fs::path& path,
                                                               std::string& error) {
    auto store = Open(path);
    if (store->movedAside_ || store->standIn_) {
        error = StorageKey(path) + ": stored preferences are damaged";
        return nullptr;
    }
    // Set only after loading. Save, DeleteKey and DeleteAll check it before they queue anything,
    // so unsaved_ stays empty and Flush has nothing to write.
    store->readOnly_ = true;
    return store;
}

// Finds what a read should see, saved values included: first the queued change, then stored_. A
// queued deletion comes back as monostate, not null, so it hides the saved value: with 3 saved and
// a DeleteKey held back, GetInt finds no int and gives its default. The pointer goes into the maps
// and lasts only until the entry is changed or removed.
const PreferenceStore::Unsaved* PreferenceStore::FindUnsaved(std::string_view key) const {
    if (auto it = unsaved_.find(key); it != unsaved_.end())
        return &it->second;
    // A pending DeleteAll hides everything saved; keys set after it were already found in
    // unsaved_.
    if (deleteAllPending_)
        return nullptr;
    auto it = stored_.find(key);
    return it == stored_.end() ? nullptr : &it->second;
}

// No conversion between types: a key holding the float 1 gives the default here. Holds relies on
// this to notice a change of type.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const Unsaved* found = FindUnsaved(key);
    const int* value = found ? std::get_if<int>(found) : nullptr;
    return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Unsaved* found = FindUnsaved(key);
    const float* value = found ? std::get_if<float>(found) : nullptr;
    return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Unsaved* found = FindUnsaved(key);
    const std::string* value = found ? std::get_if<std::string>(found) : nullptr;
    return value ? *value : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    const Unsaved* found = FindUnsaved(key);
    return found && !std::holds_alternative<std::monostate>(*found);
}

// Builds the complete next state in a copy and adopts it only once the storage took it, so after a
// failure stored_ still matches what is saved and unsaved_ is kept for the next try. Inside a
// Transaction it does nothing; the outermost one calls it again as it ends.
bool PreferenceStore::Flush() {
    if (openTransactions_ > 0 || !HasUnsavedChanges())
        return true;
    // The DeleteAll goes first: with a=1 and b=2 saved, DeleteAll followed by a=5 starts from an
    // empty map and ends with a=5 alone.
    std::map<std::string, Unsaved, std::less<>> next =
        deleteAllPending_ ? std::map<std::string, Unsaved, std::less<>>{} : stored_;
    for (const auto& [key, change] : unsaved_) {
        if (std::holds_alternative<std::monostate>(change))
            next.erase(key);
        else
            next.insert_or_assign(key, change);
    }
    std::optional<std::string> error;
    if (standIn_) {
        hadWriteFailure_ = true;
    } else {
        nlohmann::json stored = nlohmann::json::object();
        for (const auto& [key, value] : next) {
            // Unsaved has monostate at index 0, so a float at index 2 becomes 1, PrefType::Float.
            // The loop above erases deletions, so index 0 never gets here.
            auto type = static_cast<PrefType>(value.index() - 1);
            nlohmann::json entry = {{"type", ToString(type)}};
            if (auto* i = std::get_if<int>(&value))
                entry["value"] = *i;
            else if (auto* f = std::get_if<float>(&value))
                entry["value"] = *f;
            else
                entry["value"] = std::get<std::string>(value);
            stored[key] = std::move(entry);
        }
        std::string why;
        if (!browser_storage::Set(label_, stored.dump(), why))
            error = why;
    }
    // Must come before FlushEnded, which clears unsaved_ on success; otherwise the changes would
    // be in neither map.
    if (!error)
        stored_ = std::move(next);
    return FlushEnded(error, "the storage");
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::map<std::string, Unsaved, std::less<>> all =
        deleteAllPending_ ? std::map<std::string, Unsaved, std::less<>>{} : stored_;
    // Unlike in Flush, deletions are copied in as monostate, where they replace the saved value;
    // the loop below matches no type for them and leaves them out.
    for (const auto& [key, change] : unsaved_)
        all.insert_or_assign(key, change);
    std::vector<Entry> entries;
    // The map's order is the byte order of the keys, so no sort is needed.
    for (const auto& [key, value] : all) {
        if (auto* i = std::get_if<int>(&value))
            entries.push_back({key, PrefType::Int, IntText(*i)});
        else if (auto* f = std::get_if<float>(&value))
            entries.push_back({key, PrefType::Float, FloatText(*f)});
        else if (auto* text = std::get_if<std::string>(&value))
            entries.push_back({key, PrefType::String, *text});
    }
    return entries;
}

}  // namespace engine
