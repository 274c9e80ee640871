// The preference store of the browser build: the same store, kept as one JSON value in the
// browser's storage under the store's path, written whole at every commit (synchronous, so a
// write that returns is stored). A value that does not read back is set aside as a damaged file
// is, and the game starts from the defaults. The value is an object of entries; while messages
// wait in the outbox it is the pair [entries, [[tag, payload], ...]], so that they and the writes
// they came with are one value, stored together or not at all.
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/storage/browser_storage.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kKeyPrefix = "spindle-prefs:";

std::string IntText(int value) {
    return std::to_string(value);
}

// Nine significant digits bring any float back exactly.
std::string FloatText(float value) {
    // The longest results, such as -1.17549435e-38, take 15 characters, so 32 bytes hold them and
    // the NUL. 0.1f gives 0.100000001.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// generic_string writes forward slashes on every platform, so save/prefs is kept under
// spindle-prefs:save/prefs.
std::string StorageKey(const fs::path& path) {
    return kKeyPrefix + path.generic_string();
}

// The outbox of a stored pair, or why it does not read.
std::optional<std::string> ReadOutbox(const nlohmann::json& list,
                                      std::vector<PreferenceStore::OutboxMessage>& outbox) {
    // Messages are appended as they are read, so after a failure outbox may hold those before the
    // bad one; Open clears them.
    if (!list.is_array())
        return "stored preferences are damaged (the outbox is not a list)";
    for (const nlohmann::json& message : list) {
        // The size is tested before the elements are touched, because indexing a const JSON array
        // past its end is undefined.
        if (!message.is_array() || message.size() != 2 || !message[0].is_string() ||
            !message[1].is_string())
            return "stored preferences are damaged (an outbox message is unreadable)";
        outbox.push_back({message[0].get<std::string>(), message[1].get<std::string>()});
    }
    return std::nullopt;
}

}  // namespace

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
    // standIn_ makes Flush skip the browser's storage and set hadWriteFailure_ instead; changes
    // can still be read back for as long as the store lives.
    store->standIn_ = true;
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& path) {
    if (path.empty())
        return Fallback("preference store", "no path given");
    const std::string key = StorageKey(path);
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(nullptr, path, key));
    std::optional<std::string> text = browser_storage::Get(key);
    if (!text)
        return store;  // nothing stored yet
    std::string problem;
    // With exceptions turned off, text that is not JSON comes back as a discarded value, which is
    // neither array nor object and so fails the object test below.
    nlohmann::json stored = nlohmann::json::parse(*text, nullptr, false);
    // Plain entries are an object, so a two-element array can only be the pair with an outbox. An
    // array of another length is left as it is and refused below.
    if (stored.is_array() && stored.size() == 2) {
        if (auto why = ReadOutbox(stored[1], store->storedOutbox_))
            problem = *why;
        nlohmann::json entries = std::move(stored[0]);
        stored = std::move(entries);
    }
    if (problem.empty() && !stored.is_object())
        problem = "stored preferences are damaged (not a JSON object)";
    // One unreadable entry condemns the whole value: the loop ends once problem is set, and does
    // not start if the outbox was bad.
    for (auto it = stored.begin(); problem.empty() && it != stored.end(); ++it) {
        const nlohmann::json& entry = it.value();
        const nlohmann::json* type =
            entry.is_object() && entry.contains("type") ? &entry["type"] : nullptr;
        // A non-null value implies a non-null type, so testing value alone guards both pointers
        // below.
        const nlohmann::json* value = type && entry.contains("value") ? &entry["value"] : nullptr;
        if (!value || !type->is_string()) {
            problem = "stored preferences are damaged (entry '" + it.key() + "' is unreadable)";
        } else if (*type == "int" && value->is_number_integer() &&
                   value->get<long long>() >= std::numeric_limits<int>::min() &&
                   value->get<long long>() <= std::numeric_limits<int>::max()) {
            store->stored_.emplace(it.key(), value->get<int>());
        } else if (*type == "float" && value->is_number() &&
                   std::abs(value->get<double>()) <= std::numeric_limits<float>::max()) {
            // A number past a float's range (1e300) has no float to become.
            store->stored_.emplace(it.key(), static_cast<float>(value->get<double>()));
        } else if (*type == "string" && value->is_string()) {
            store->stored_.emplace(it.key(), value->get<std::string>());
        } else {
            // Also reached when the type is known but the value does not fit it: an int of
            // 3000000000 is above 2147483647, so the message says that the entry holds no "int",
            // with the quotes coming from dump.
            problem = "stored preferences are damaged (entry '" + it.key() + "' holds no " +
                      type->dump() + ")";
        }
    }
    if (problem.empty())
        return store;
    // Entries and messages read before the problem was met are dropped, so the fresh store starts
    // empty rather than half filled.
    store->stored_.clear();
    store->storedOutbox_.clear();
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
    // Such a store would show defaults as if they had been stored, so it is refused. A path with
    // nothing stored under it still gives an empty store.
    if (store->movedAside_ || store->standIn_) {
        error = StorageKey(path) + ": stored preferences are damaged";
        return nullptr;
    }
    store->readOnly_ = true;
    return store;
}

// Looks in the gathered changes first, then in the last commit. A pending delete comes back as a
// pointer to monostate, an absent key as null. After DeleteAll and SetInt("a", 1) in one
// transaction, "a" is found in unsaved_, while the other committed keys are hidden by
// deleteAllPending_ though still in stored_.
const PreferenceStore::Unsaved* PreferenceStore::FindUnsaved(std::string_view key) const {
    if (auto it = unsaved_.find(key); it != unsaved_.end())
        return &it->second;
    if (deleteAllPending_)
        return nullptr;
    auto it = stored_.find(key);
    return it == stored_.end() ? nullptr : &it->second;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const Unsaved* found = FindUnsaved(key);
    // get_if gives null for a pending delete and for a value of another type, so a key stored as a
    // float reads as the default here, unconverted.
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

bool PreferenceStore::Flush() {
    // Inside a transaction the changes stay gathered, and true does not mean that they are stored;
    // the outermost Transaction calls Flush again when it ends.
    if (openTransactions_ > 0 || !HasUnsavedChanges())
        return true;
    // The next state is built beside the current one, so a failed write leaves stored_ and the
    // gathered changes as they were for another try.
    std::map<std::string, Unsaved, std::less<>> next =
        deleteAllPending_ ? std::map<std::string, Unsaved, std::less<>>{} : stored_;
    for (const auto& [key, change] : unsaved_) {
        if (std::holds_alternative<std::monostate>(change))
            next.erase(key);
        else
            next.insert_or_assign(key, change);
    }
    // Waiting messages come first and newly posted ones after them, which keeps the order of
    // posting. Leaving out the taken ones makes their removal part of this same write.
    std::vector<OutboxMessage> outbox;
    for (const OutboxMessage& message : storedOutbox_)
        if (taken_.find(message.tag) == taken_.end())
            outbox.push_back(message);
    outbox.insert(outbox.end(), posted_.begin(), posted_.end());
    std::optional<std::string> error;
    if (standIn_) {
        hadWriteFailure_ = true;
    } else {
        nlohmann::json stored = nlohmann::json::object();
        for (const auto& [key, value] : next) {
            // The subtraction skips monostate, which does not get into next, and relies on
            // PrefType following the order of the variant's other types.
            auto type = static_cast<PrefType>(value.index() - 1);
            // The nested braces make an object, {"type": "int"}, to which the value is added.
            // Widening a float to double loses nothing, so the cast in Open brings back the same
            // float.
            nlohmann::json entry = {{"type", ToString(type)}};
            if (auto* i = std::get_if<int>(&value))
                entry["value"] = *i;
            else if (auto* f = std::get_if<float>(&value))
                entry["value"] = *f;
            else
                entry["value"] = std::get<std::string>(value);
            stored[key] = std::move(entry);
        }
        if (!outbox.empty()) {
            nlohmann::json messages = nlohmann::json::array();
            for (const OutboxMessage& message : outbox)
                messages.push_back({message.tag, message.payload});
            stored = nlohmann::json::array({std::move(stored), std::move(messages)});
        }
        std::string why;
        // The false result decides, so error is set even if why stays empty. The replace handler
        // writes U+FFFD for bytes that are not UTF-8, where the default would throw in the middle
        // of the commit.
        if (!browser_storage::Set(
                label_, stored.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), why))
            error = why;
    }
    // The committed state must be in place before FlushEnded, which may call the outbox listener;
    // that can read Outbox or write again through a nested Flush.
    if (!error) {
        stored_ = std::move(next);
        storedOutbox_ = std::move(outbox);
    }
    return FlushEnded(error, "the storage");
}

// A posted message appears here only after the flush that stores it; a taken one disappears at
// once, even while its removal is unwritten.
std::vector<PreferenceStore::OutboxMessage> PreferenceStore::Outbox() const {
    std::vector<OutboxMessage> messages;
    for (const OutboxMessage& message : storedOutbox_)
        if (taken_.find(message.tag) == taken_.end())
            messages.push_back(message);
    return messages;
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::map<std::string, Unsaved, std::less<>> all =
        deleteAllPending_ ? std::map<std::string, Unsaved, std::less<>>{} : stored_;
    // Unlike in Flush, a pending delete stays in the map as monostate; it matches no branch below
    // and so is not listed. The map gives the entries in key order.
    for (const auto& [key, change] : unsaved_)
        all.insert_or_assign(key, change);
    std::vector<Entry> entries;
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
