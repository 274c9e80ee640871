// The event store of the browser build: each event one JSON value in the browser's storage under
// "<store>#<n>", then the count under "<store>#count" (synchronous: an event is stored once Add
// returns). A value that does not read back is set aside, as a damaged file is.
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/log/log.h"
#include "engine/prefs/browser_storage.h"
#include "engine/services/event_store.h"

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

// Strict on purpose: one text field missing or of another type rejects the whole event, and Events
// then leaves it out. With exceptions off, text that is not JSON parses to a discarded value,
// which is no object either.
std::optional<StoredEvent> ParseEvent(const std::string& text) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_object())
        return std::nullopt;
    StoredEvent event;
    for (auto [field, name] : {std::pair{&event.time, "time"}, std::pair{&event.service, "service"},
                               std::pair{&event.kind, "kind"}, std::pair{&event.name, "name"},
                               std::pair{&event.parameters, "parameters"}}) {
        auto it = value.find(name);
        if (it == value.end() || !it->is_string())
            return std::nullopt;
        *field = it->get<std::string>();
    }
    // An absent value and a null one both mean the event has none; anything else must be a number.
    if (auto it = value.find("value"); it != value.end() && !it->is_null()) {
        if (!it->is_number())
            return std::nullopt;
        event.value = it->get<double>();
    }
    return event;
}

// The counterpart of ParseEvent: the field names must match. parameters is stored as a string
// holding JSON, not as a nested object.
std::string EventText(const StoredEvent& event) {
    nlohmann::json value = {{"time", event.time},
                            {"service", event.service},
                            {"kind", event.kind},
                            {"name", event.name},
                            {"parameters", event.parameters}};
    value["value"] = event.value ? nlohmann::json(*event.value) : nlohmann::json(nullptr);
    // Invalid UTF-8 is replaced by U+FFFD; the default handler would throw. A NaN or infinite
    // value is written as null and so reads back as no value.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The connection is ignored, as this build has no db_ member; the parameter only keeps the
// declaration common to both builds.
EventStore::EventStore(sqlite3*, fs::path path, std::string label)
    : path_(std::move(path)), label_(std::move(label)) {}

EventStore::~EventStore() {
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
    // No count means nothing was stored under this path yet, and storedCount_ stays 0.
    if (!count)
        return store;
    nlohmann::json parsed = nlohmann::json::parse(*count, nullptr, false);
    // Accepts "0" or "12", but not "-1", "1.5" or text that is no JSON.
    if (!parsed.is_number_unsigned()) {
        std::string aside = browser_storage::KeepAside(CountKey(label), *count);
        log::Error(label + ": the event count is damaged; kept aside as " +
                   (aside.empty() ? std::string("nothing (it could not be kept)") : aside) +
                   ", starting with a fresh store");
        // Set even when aside is empty, so that having a value at all tells that the count was
        // damaged; OpenReadOnly relies on this.
        store->movedAside_ = fs::path(aside);
        return store;
    }
    store->storedCount_ = parsed.get<long long>();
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
    // Works on a copy, so a failure halfway leaves storedCount_ as it was. With 5 stored and two
    // waiting, the keys are #5 and #6 and the count becomes 7; if #6 is refused the count stays 5,
    // and the next try writes #5 again over itself.
    long long count = storedCount_;
    bool stored = true;
    for (const StoredEvent& event : unsaved_) {
        stored = browser_storage::Set(EventKey(label_, count), EventText(event), why);
        if (!stored)
            break;
        ++count;
    }
    // The count goes last: an event written without it is never read.
    if (stored && count != storedCount_)
        stored = browser_storage::Set(CountKey(label_), std::to_string(count), why);
    if (stored)
        storedCount_ = count;
    return FlushEnded(stored ? std::nullopt : std::optional<std::string>(why));
}

std::vector<StoredEvent> EventStore::Events() const {
    std::vector<StoredEvent> events;
    for (long long i = 0; i < storedCount_; ++i) {
        std::optional<std::string> text = browser_storage::Get(EventKey(label_, i));
        std::optional<StoredEvent> event = text ? ParseEvent(*text) : std::nullopt;
        // One bad event costs only itself: the loop goes on, and storedCount_ is not lowered, so
        // later events keep their keys.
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
