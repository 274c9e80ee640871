// What both builds' event stores share: the time stamp, the printed line and the JSON text of an
// event, taking an event in to be stored, and the delivery of the preference store's outbox.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <version>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/prefs/preference_store.h"
#include "engine/services/event_store.h"

#if defined(__cpp_lib_to_chars)
#include <charconv>
#endif

namespace engine {
namespace {

// The shortest text that reads back as `value`.
std::string NumberText(double value) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#else
    // libc++ 14 has no floating-point to_chars.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return buffer;
#endif
}

// Printable leaves TABs alone, which here would split a field.
std::string Field(std::string_view text) {
    std::string printable = Printable(text);
    std::string out;
    out.reserve(printable.size());
    for (char c : printable)
        out += c == '\t' ? std::string("\\x09") : std::string(1, c);
    return out;
}

}  // namespace

std::string UtcTimestampNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[40];
    std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(stamp + length, sizeof stamp - length, ".%03dZ",
                  static_cast<int>(millis < 0 ? millis + 1000 : millis));
    return stamp;
}

std::string EventLine(const StoredEvent& event) {
    std::string line = Field(event.time);
    for (const std::string* field : {&event.service, &event.kind, &event.name}) {
        line += '\t';
        line += Field(*field);
    }
    line += '\t';
    if (event.value)
        line += NumberText(*event.value);
    line += '\t';
    line += Field(event.parameters);
    return line;
}

std::string EventPayload(const StoredEvent& event) {
    nlohmann::json value = {{"time", event.time},
                            {"service", event.service},
                            {"kind", event.kind},
                            {"name", event.name},
                            {"parameters", event.parameters}};
    value["value"] = event.value ? nlohmann::json(*event.value) : nlohmann::json(nullptr);
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<StoredEvent> EventFromPayload(std::string_view text) {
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
    if (auto it = value.find("value"); it != value.end() && !it->is_null()) {
        if (!it->is_number())
            return std::nullopt;
        event.value = it->get<double>();
    }
    return event;
}

bool EventStore::Recorded(const std::optional<std::string>& error) {
    if (error) {
        hadWriteFailure_ = true;
        if (!failing_)
            log::Error(label_ + ": could not record an event (" + *error +
                       "); keeping it and retrying with the next one");
        failing_ = true;
        return false;
    }
    if (failing_)
        log::Info(label_ + ": events are recorded again");
    failing_ = false;
    return true;
}

bool EventStore::FlushEnded(const std::optional<std::string>& error) {
    if (!Recorded(error))
        return false;
    unsaved_.clear();
    return true;
}

void EventStore::UseOutbox(PreferenceStore& prefs) {
    if (readOnly_)
        return;
    outbox_ = &prefs;
    prefs.SetOutboxListener([this] { Deliver(); });
    // What a run killed before it could deliver left behind.
    Deliver();
}

void EventStore::ReleaseTaken() {
    std::erase_if(taking_, [&](const std::string& tag) {
        if (outbox_->Taking(tag))
            return false;
        prunable_.push_back(tag);
        return true;
    });
}

void EventStore::TakeSynced() {
    if (unsynced_.empty() && unsyncedEvents_ == 0)
        return;
    if (!SyncFile())
        return;
    unsyncedEvents_ = 0;
    if (!outbox_ || unsynced_.empty())
        return;
    if (outbox_->Take(unsynced_))
        taking_.insert(taking_.end(), unsynced_.begin(), unsynced_.end());
    unsynced_.clear();
}

void EventStore::LetOutboxGo() {
    if (!outbox_)
        return;
    outbox_->SetOutboxListener({});
    if (readOnly_)
        return;
    TakeSynced();
    // An empty transaction commits what waits: the takes reach the preference file now, so
    // that their marks here can go before this file closes.
    { PreferenceStore::Transaction takes(*outbox_); }
    ReleaseTaken();
    if (!prunable_.empty())
        RecordDelivery({});
}

bool EventStore::Deliver() {
    if (!outbox_ || readOnly_)
        return true;
    ReleaseTaken();
    std::vector<PreferenceStore::OutboxMessage> messages = outbox_->Outbox();
    // Those recorded already wait only for the sync.
    std::erase_if(messages, [&](const PreferenceStore::OutboxMessage& message) {
        return std::find(unsynced_.begin(), unsynced_.end(), message.tag) != unsynced_.end();
    });
    if (messages.empty())
        return true;
    std::vector<std::pair<std::string, StoredEvent>> events;
    std::vector<std::string> tags;
    for (const PreferenceStore::OutboxMessage& message : messages) {
        tags.push_back(message.tag);
        std::optional<StoredEvent> event = EventFromPayload(message.payload);
        if (!event) {
            // Only a damaged preference file holds one; taking it out ends the matter.
            log::Warning(label_ + ": an outbox message is not an event (" +
                         Printable(message.payload.substr(0, 200)) + "); left out");
            continue;
        }
        events.emplace_back(message.tag, std::move(*event));
    }
    if (!Recorded(RecordDelivery(events)))
        return false;
    unsynced_.insert(unsynced_.end(), tags.begin(), tags.end());
    SyncNowAndThen();
    return true;
}

void EventStore::SyncNowAndThen() {
    // In memory there is no disk to wait for.
    if (unsynced_.size() + unsyncedEvents_ >= kUnsyncedMessages || path_.empty())
        TakeSynced();
}

bool EventStore::Add(std::string_view service, std::string_view kind, std::string_view name,
                     std::optional<double> value, const nlohmann::ordered_json& parameters) {
    StoredEvent event;
    event.time = UtcTimestampNow();
    event.service = service;
    event.kind = kind;
    event.name = name;
    event.value = value;
    // Texts from outside may hold any bytes; a bad sequence must not lose the event.
    event.parameters =
        parameters.is_object()
            ? parameters.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            : "{}";
    return Add(std::move(event));
}

bool EventStore::Add(StoredEvent event) {
    if (readOnly_) {
        log::Error(label_ + ": opened for reading only; event not recorded");
        return false;
    }
    if (outbox_ && outbox_->InTransaction())
        return outbox_->Post(EventPayload(event));
    // Events the outbox still holds are older than this one.
    if (failing_)
        Deliver();
    unsaved_.push_back(std::move(event));
    const std::size_t written = unsaved_.size();
    if (!Flush())
        return false;
    unsyncedEvents_ += written;
    SyncNowAndThen();
    return true;
}

}  // namespace engine
