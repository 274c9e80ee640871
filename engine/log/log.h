// The engine's log: plain, warning and error lines delivered to pluggable sinks.
// Tests attach a LogCapture to assert on lines; the executable attaches standard output.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace log {
void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

// Returns a token for RemoveSink.
int AddSink(LogSink sink);
void RemoveSink(int token);
}  // namespace log

const char* ToString(LogLevel level);

// Collects every line written while it lives.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // Number of lines equal to `text`.
    int Count(std::string_view text) const;
    // Number of lines containing `fragment`.
    int CountContaining(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return CountContaining(fragment) > 0; }
    void Clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    int token_;
};

}  // namespace engine
