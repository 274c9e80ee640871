// The solver's search of one position, run beside the frames: on a worker thread where the build
// has threads, else a bounded number of positions at each frame. A frame only asks whether the
// answer is in; starting a new search drops the one under way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "core/worker_threads.h"
#include "puzzle/solver.h"

class OffFrameSearch {
  public:
    enum class Mode { WorkerThread, FrameSteps };
    static constexpr Mode kDefaultMode = kWorkerThreads ? Mode::WorkerThread : Mode::FrameSteps;

    // `positionsPerStep`: what one frame expands in FrameSteps, and the worker between two looks
    // at whether its search was dropped.
    explicit OffFrameSearch(Mode mode = kDefaultMode, std::size_t positionsPerStep = 2000);
    // Stops the worker; it lets go within one step.
    ~OffFrameSearch();
    OffFrameSearch(const OffFrameSearch&) = delete;
    OffFrameSearch& operator=(const OffFrameSearch&) = delete;

    Mode mode() const { return mode_; }
    std::size_t positionsPerStep() const { return positionsPerStep_; }
    // Replaces any search under way (its answer never comes) by one of `board`.
    void Start(levelkit::Board board, std::size_t stateBudget);
    // Drops the search under way, if any.
    void Cancel();
    // Once a frame: in FrameSteps this expands up to positionsPerStep positions. The answer of
    // the search last started, once, when it is in; nothing otherwise. Never waits for the worker.
    std::optional<levelkit::Solution> Poll();
    // A search was started and its answer has not been taken yet.
    bool searching() const { return searching_; }

  private:
    void WorkerLoop();

    Mode mode_;  // FrameSteps also when no thread could be started
    const std::size_t positionsPerStep_;
    bool searching_ = false;

    // FrameSteps: the search itself.
    std::optional<levelkit::SolveJob> job_;

    // WorkerThread: the latest board asked for and the answer, under `mutex_`, which neither side
    // holds while searching. `ticket_` counts the searches started and dropped, so the worker
    // gives up a search as soon as it is no longer the one wanted.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<levelkit::Board> request_;
    std::size_t requestBudget_ = 0;
    std::atomic<std::uint64_t> ticket_{0};
    std::optional<levelkit::Solution> answer_;
    std::uint64_t answerTicket_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};
