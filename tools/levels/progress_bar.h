// A progress bar on standard error for the level tool's long runs: drawn only when standard error
// is a terminal and only once a run has taken more than a second, so short runs and logs stay
// clean.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace levelkit {

class ProgressBar {
  public:
    // `enabled` false keeps it silent (tests, redirected output); see ForTerminal.
    ProgressBar(std::string label, std::size_t total, bool enabled, std::FILE* out = stderr);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Enabled exactly when standard error is a terminal.
    static bool StderrIsTerminal();

    // Safe from several threads at once.
    void Advance(std::size_t steps = 1);
    // Takes the bar off the line, so what follows starts on a clean line.
    void Finish();

    std::size_t done() const { return done_.load(); }

  private:
    void Draw(std::size_t done);

    std::string label_;
    std::size_t total_;
    bool enabled_;
    std::FILE* out_;
    std::chrono::steady_clock::time_point started_;
    std::atomic<std::size_t> done_{0};
    std::mutex drawing_;
    std::chrono::steady_clock::time_point lastDrawn_{};
    bool shown_ = false;
    bool finished_ = false;
};

}  // namespace levelkit
