// The engine's log: plain, warning and error lines delivered to pluggable sinks.
// Tests attach a LogCapture to assert on lines; the executable attaches standard output.
// A line that comes again and again (a fault met every frame) reaches the sinks once, followed
// by one "… (repeated N times)" line when another line comes, at Flush, or at exit.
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

// Delivers the count of a line still being repeated; the next line is shown as it is even if it
// is the same again. Adding or removing a sink flushes first, so every sink's folds are its own.
void Flush();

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
    // How often a line equal to `text` (or containing `fragment`) was written: its lines and the
    // repeats folded after them, a repeat still being counted included.
    int Times(std::string_view text);
    int TimesContaining(std::string_view fragment);
    // Forgets the lines so far; a line being repeated is counted first, so the next line is
    // seen even if it is the same again.
    void Clear();

  private:
    template <class Match>
    int TimesMatching(Match match);

    std::vector<Line> lines_;
    int token_;
};

}  // namespace engine
