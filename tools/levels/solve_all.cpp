/*
 * Shares indices among threads through one counter, so a slow item holds up only the thread that
 * has it. The calling thread works too, and ParallelFor returns once all indices are done.
 */
#include "tools/levels/solve_all.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace levelkit {
namespace {

// Each worker may store up to a budget of positions: bound the memory as well as the time.
constexpr unsigned kMaxWorkers = 8;

}  // namespace

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 ProgressBar* progress) {
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
            if (progress)
                progress->Advance();
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // A count of zero gives zero workers; the call to worker below then ends at once.
    const auto workers = static_cast<unsigned>(std::min<std::size_t>({cores, kMaxWorkers, count}));
    // Declared after next and worker so that it is destroyed first: jthread joins there, while
    // both are still alive.
    std::vector<std::jthread> threads;
    for (unsigned w = 1; w < workers; ++w)
        threads.emplace_back(worker);
    worker();
}

std::vector<Solution> SolveAll(const std::vector<Board>& boards, std::size_t stateBudget,
                               ProgressBar* progress) {
    // Sized up front: each index writes its own element, so no lock is needed.
    std::vector<Solution> solutions(boards.size(), Solution{Solution::Status::TooLarge, {}, 0});
    ParallelFor(
        boards.size(), [&](std::size_t i) { solutions[i] = Solve(boards[i], stateBudget); },
        progress);
    return solutions;
}

}  // namespace levelkit
