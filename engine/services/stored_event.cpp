// What both builds' event stores share: the time stamp and the printed line of an event, and
// taking an event in to be stored.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <version>

#include "engine/log/log.h"
#include "engine/log/printable.h"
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

bool EventStore::FlushEnded(const std::optional<std::string>& error) {
    if (error) {
        hadWriteFailure_ = true;
        if (!failing_)
            log::Error(label_ + ": could not record an event (" + *error +
                       "); keeping it in memory and retrying with the next one");
        failing_ = true;
        return false;
    }
    unsaved_.clear();
    if (failing_)
        log::Info(label_ + ": events are recorded again");
    failing_ = false;
    return true;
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
    unsaved_.push_back(std::move(event));
    return Flush();
}

}  // namespace engine
