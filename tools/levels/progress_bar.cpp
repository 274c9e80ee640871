/*
 * Counts finished steps and repaints a single terminal line over itself. The count is atomic and
 * kept even when the bar is disabled, while drawing and its state sit behind the mutex. Finish
 * wipes the line and stops later drawing; the destructor calls it too.
 */
#include "tools/levels/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace levelkit {
namespace {

constexpr auto kQuietFor = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kWidth = 30;

}  // namespace

ProgressBar::ProgressBar(std::string label, std::size_t total, bool enabled, std::FILE* out)
    : label_(std::move(label)),
      total_(total),
      enabled_(enabled),
      out_(out),
      started_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
    Finish();
}

bool ProgressBar::StderrIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

void ProgressBar::Advance(std::size_t steps) {
    // fetch_add returns the count before this call, so adding steps gives this call's own total,
    // whatever other threads add meanwhile.
    const std::size_t done = done_.fetch_add(steps) + steps;
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - started_ < kQuietFor)
        return;
    std::lock_guard lock(drawing_);
    // Tested under the lock, because a thread may have been waiting for it while Finish cleared
    // the line.
    if (finished_)
        return;
    // The call that reaches the total skips the redraw delay, so the full bar is not held back.
    if (shown_ && now - lastDrawn_ < kRedrawEvery && done < total_)
        return;
    lastDrawn_ = now;
    Draw(done);
}

void ProgressBar::Draw(std::size_t done) {
    done = std::min(done, total_);
    // A total of zero draws a full bar and avoids dividing by it. Otherwise the result rounds
    // down: 45 of 60 fills 22 of 30 cells.
    const int filled = total_ == 0 ? kWidth : static_cast<int>(done * kWidth / total_);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::fprintf(out_, "\r%s [%s%s] %zu/%zu  %.1f s", label_.c_str(),
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), done, total_,
                 seconds);
    std::fflush(out_);
    shown_ = true;
}

void ProgressBar::Finish() {
    std::lock_guard lock(drawing_);
    finished_ = true;
    // A bar that was never drawn leaves the output untouched, and a second Finish ends here as
    // well.
    if (!shown_)
        return;
    // Clear to the end of the line: the bar never lands in what the user reads afterwards.
    std::fprintf(out_, "\r\x1b[2K");
    std::fflush(out_);
    shown_ = false;
}

}  // namespace levelkit
