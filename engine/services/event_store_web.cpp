// The event store of the browser build: each event one JSON value in the browser's storage under
// "<store>#<n>", then the count under "<store>#count" (synchronous: an event is stored once Add
// returns), with the tags of the outbox messages recorded beside it when there are any. A value
// that does not read back is set aside, as a damaged file is.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/services/event_store.h"
#include "engine/storage/browser_storage.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Put before the path to form the label: for "saves/events.db" the first event lies under
// "spindle-events:saves/events.db#0" and the count under "spindle-events:saves/events.db#count".
constexpr const char* kKeyPrefix = "spindle-events:";

std::string EventKey(const std::string& label, long long index) {
    return label + "#" + std::to_string(index);
}

std::string CountKey(const std::string& label) {
    return label + "#count";
}

// The count, and with it the tags of the outbox messages recorded, so that both change together.
std::string CountText(long long count, const std::vector<std::string>& delivered) {
    if (delivered.empty())
        return std::to_string(count);
    return nlohmann::json{{"count", count}, {"delivered", delivered}}.dump();
}

// Reads what CountText wrote; false when it does not read.
bool ReadCount(const nlohmann::json& value, long long& count, std::vector<std::string>& delivered) {
    if (value.is_number_unsigned()) {
        count = value.get<long long>();
        return true;
    }
    if (!value.is_object() || !value.contains("count") || !value.at("count").is_number_unsigned() ||
        !value.contains("delivered") || !value.at("delivered").is_array())
        return false;
    for (const nlohmann::json& tag : value.at("delivered")) {
        if (!tag.is_string())
            return false;
        delivered.push_back(tag.get<std::string>());
    }
    count = value.at("count").get<long long>();
    return true;
}

}  // namespace

// The connection is ignored, as this build has no db_ member; the parameter only keeps the
// declaration common to both builds.
EventStore::EventStore(sqlite3*, fs::path path, std::string label)
    : path_(std::move(path)), label_(std::move(label)) {}

EventStore::~EventStore() {
    LetOutboxGo();
    if (!prunable_.empty() && !readOnly_)
        RecordDelivery({});
    if (!unsaved_.empty() && !readOnly_)
        Flush();
}

std::unique_ptr<EventStore> EventStore::OpenInMemory() {
    // The empty path is what marks a store as in memory; Flush tests for it.
    return std::unique_ptr<EventStore>(new EventStore(nullptr, {}, "event store"));
}

std::unique_ptr<EventStore> EventStore::Fallback(const std::string& label, std::string_view why) {
    log::Error(label + ": " + std::string(why) + "; events of this run are kept in memory only");
    return std::unique_ptr<EventStore>(new EventStore(nullptr, {}, label + " (in memory)"));
}

std::unique_ptr<EventStore> EventStore::Open(const fs::path& path) {
    if (path.empty())
        return OpenInMemory();
    const std::string label = kKeyPrefix + path.generic_string();
    std::unique_ptr<EventStore> store(new EventStore(nullptr, path, label));
    std::optional<std::string> count = browser_storage::Get(CountKey(label));
    if (!count)
        return store;
    nlohmann::json parsed = nlohmann::json::parse(*count, nullptr, false);
    long long stored = 0;
    std::vector<std::string> delivered;
    if (!ReadCount(parsed, stored, delivered)) {
        std::string aside = browser_storage::KeepAside(CountKey(label), *count);
        log::Error(label + ": the event count is damaged; kept aside as " +
                   (aside.empty() ? std::string("nothing (it could not be kept)") : aside) +
                   ", starting with a fresh store");
        store->movedAside_ = fs::path(aside);
        return store;
    }
    store->storedCount_ = stored;
    store->delivered_ = std::move(delivered);
    return store;
}

std::unique_ptr<EventStore> EventStore::OpenReadOnly(const fs::path& path, std::string& error) {
    auto store = Open(path);
    if (store->movedAside_) {
        error = store->label_ + ": the event store is damaged";
        return nullptr;
    }
    // Keeps the destructor from writing.
    store->readOnly_ = true;
    return store;
}

bool EventStore::Flush() {
    if (path_.empty())
        return true;  // in memory: the events stay where Events() finds them
    std::string why;
    long long count = storedCount_;
    bool stored = true;
    for (const StoredEvent& event : unsaved_) {
        stored = browser_storage::Set(EventKey(label_, count), EventPayload(event), why);
        if (!stored)
            break;
        ++count;
    }
    // The count goes last: an event written without it is never read.
    if (stored && count != storedCount_)
        stored = browser_storage::Set(CountKey(label_), CountText(count, delivered_), why);
    if (stored)
        storedCount_ = count;
    return FlushEnded(stored ? std::nullopt : std::optional<std::string>(why));
}

std::optional<std::string> EventStore::RecordDelivery(
    const std::vector<std::pair<std::string, StoredEvent>>& messages) {
    if (messages.empty() && prunable_.empty())
        return std::nullopt;
    std::vector<std::string> delivered;
    for (const std::string& tag : delivered_)
        if (std::find(prunable_.begin(), prunable_.end(), tag) == prunable_.end())
            delivered.push_back(tag);
    std::vector<StoredEvent> fresh;
    for (const auto& [tag, event] : messages) {
        if (std::find(delivered_.begin(), delivered_.end(), tag) != delivered_.end())
            continue;
        delivered.push_back(tag);
        fresh.push_back(event);
    }
    if (path_.empty()) {
        // In memory: the events stay where Events() finds them.
        unsaved_.insert(unsaved_.end(), fresh.begin(), fresh.end());
    } else {
        std::string why;
        long long count = storedCount_;
        for (const StoredEvent& event : fresh) {
            if (!browser_storage::Set(EventKey(label_, count), EventPayload(event), why))
                return why;
            ++count;
        }
        // The count and the tags go last, together: an event written without them is never read.
        if (!browser_storage::Set(CountKey(label_), CountText(count, delivered), why))
            return why;
        storedCount_ = count;
    }
    delivered_ = std::move(delivered);
    prunable_.clear();
    return std::nullopt;
}

bool EventStore::SyncFile() {
    // The browser's storage has nothing to sync.
    return true;
}

std::vector<StoredEvent> EventStore::Events() const {
    std::vector<StoredEvent> events;
    for (long long i = 0; i < storedCount_; ++i) {
        std::optional<std::string> text = browser_storage::Get(EventKey(label_, i));
        std::optional<StoredEvent> event = text ? EventFromPayload(*text) : std::nullopt;
        if (!event) {
            log::Warning(label_ + ": event " + std::to_string(i) + " is " +
                         (text ? "damaged" : "missing") + "; left out");
            continue;
        }
        events.push_back(std::move(*event));
    }
    events.insert(events.end(), unsaved_.begin(), unsaved_.end());
    return events;
}

}  // namespace engine
