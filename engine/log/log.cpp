#include "engine/log/log.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/log/printable.h"

namespace engine {
namespace {

using SinkList = std::vector<std::pair<int, LogSink>>;

constexpr std::string_view kRepeatedPrefix = "… (repeated ";

struct Line {
    LogLevel level;
    std::string text;
};

struct Sinks {
    std::mutex mutex;
    SinkList list;
    int next = 1;
    // The line last delivered, and how often it has come again since.
    std::optional<Line> last;
    std::size_t repeats = 0;

    // The count of the line being repeated, if it was; the next line starts afresh.
    // Called with the mutex held.
    std::optional<Line> TakeSummary() {
        std::optional<Line> summary;
        if (last && repeats > 0)
            summary = Line{last->level, std::string(kRepeatedPrefix) + std::to_string(repeats) +
                                            (repeats == 1 ? " time)" : " times)")};
        last.reset();
        repeats = 0;
        return summary;
    }

    // A run that ends while a line is being repeated still says how often.
    ~Sinks() {
        if (auto summary = TakeSummary())
            for (auto& [token, sink] : list)
                sink(summary->level, summary->text);
    }
};

Sinks& sinks() {
    // Built on the first call, so a sink can be added even during static initialisation.
    static Sinks s;
    return s;
}

// How often the line before was repeated, when `line` is the count of a fold.
std::optional<int> RepeatsIn(std::string_view line) {
    if (line.substr(0, kRepeatedPrefix.size()) != kRepeatedPrefix)
        return std::nullopt;
    line.remove_prefix(kRepeatedPrefix.size());
    int repeats = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), repeats);
    if (error != std::errc() || end == line.data())
        return std::nullopt;
    return repeats;
}

// Outside the lock, so that a sink may log, add or remove sinks while it runs.
void Deliver(const SinkList& list, const std::optional<Line>& summary, const Line* line) {
    for (const auto& [token, sink] : list) {
        if (summary)
            sink(summary->level, summary->text);
        if (line)
            sink(line->level, line->text);
    }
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
    Line printable{level, Printable(line)};
    std::optional<Line> summary;
    SinkList copy;
    {
        std::lock_guard lock(sinks().mutex);
        Sinks& s = sinks();
        if (s.last && s.last->level == level && s.last->text == printable.text) {
            ++s.repeats;
            return;
        }
        summary = s.TakeSummary();
        s.last = printable;
        copy = s.list;
    }
    Deliver(copy, summary, &printable);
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

void Flush() {
    std::optional<Line> summary;
    SinkList copy;
    {
        std::lock_guard lock(sinks().mutex);
        summary = sinks().TakeSummary();
        copy = sinks().list;
    }
    Deliver(copy, summary, nullptr);
}

int AddSink(LogSink sink) {
    Flush();
    std::lock_guard lock(sinks().mutex);
    int token = sinks().next++;
    sinks().list.emplace_back(token, std::move(sink));
    return token;
}

void RemoveSink(int token) {
    Flush();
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

void LogCapture::Clear() {
    log::Flush();
    lines_.clear();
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

template <class Match>
int LogCapture::TimesMatching(Match match) {
    log::Flush();
    int times = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!match(lines_[i].text))
            continue;
        ++times;
        if (i + 1 < lines_.size() && lines_[i + 1].level == lines_[i].level)
            times += RepeatsIn(lines_[i + 1].text).value_or(0);
    }
    return times;
}

int LogCapture::Times(std::string_view text) {
    return TimesMatching([text](const std::string& line) { return line == text; });
}

int LogCapture::TimesContaining(std::string_view fragment) {
    return TimesMatching(
        [fragment](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

}  // namespace engine
