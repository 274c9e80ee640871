/*
 * Escapes each log line once and hands the result to every sink, in the order the sinks were
 * added. The sinks sit in one process-wide list under a mutex, held while the list is read or
 * changed but not while a sink runs. LogCapture is itself such a sink, from its constructor to its
 * destructor.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/log/printable.h"

namespace engine {
namespace {

struct Sinks {
    std::mutex mutex;
    std::vector<std::pair<int, LogSink>> list;
    // Not turned back on removal, so an old token does not come to name a newer sink.
    int next = 1;
};

Sinks& sinks() {
    // Built on the first call, so a sink can be added even during static initialisation.
    static Sinks s;
    return s;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

namespace log {

void Write(LogLevel level, std::string_view line) {
    // Lines often quote outside data; a stray byte must not garble a terminal or a log file.
    const std::string printable = Printable(line);
    // Copy the list so that a sink may add or remove sinks while it runs.
    std::vector<std::pair<int, LogSink>> copy;
    {
        std::lock_guard lock(sinks().mutex);
        copy = sinks().list;
    }
    for (auto& [token, sink] : copy)
        sink(level, printable);
}

void Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Warning(std::string_view line) {
    Write(LogLevel::Warning, line);
}
void Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

int AddSink(LogSink sink) {
    std::lock_guard lock(sinks().mutex);
    int token = sinks().next++;
    sinks().list.emplace_back(token, std::move(sink));
    return token;
}

void RemoveSink(int token) {
    std::lock_guard lock(sinks().mutex);
    auto& list = sinks().list;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [token](const auto& entry) { return entry.first == token; }),
               list.end());
}

}  // namespace log

LogCapture::LogCapture() {
    // The sink holds this object's address, so a capture must stay where it was built.
    token_ = log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    log::RemoveSink(token_);
}

// Compares with the escaped text: a line written with a newline is stored with \x0A in its place.
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

int LogCapture::CountContaining(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace engine
