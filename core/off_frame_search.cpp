#include "core/off_frame_search.h"

#include <exception>
#include <new>
#include <system_error>
#include <utility>

OffFrameSearch::OffFrameSearch(Mode mode, std::size_t positionsPerStep)
    : mode_(mode), positionsPerStep_(positionsPerStep > 0 ? positionsPerStep : 1) {}

OffFrameSearch::~OffFrameSearch() {
    if (!worker_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void OffFrameSearch::Start(levelkit::Board board, std::size_t stateBudget) {
    Cancel();
    if (mode_ == Mode::WorkerThread && !worker_.joinable()) {
        try {
            worker_ = std::thread([this] { WorkerLoop(); });
        } catch (const std::system_error&) {
            mode_ = Mode::FrameSteps;  // no thread to be had: the frames carry the search
        }
    }
    if (mode_ == Mode::FrameSteps) {
        try {
            job_.emplace(std::move(board), stateBudget);
        } catch (const std::exception&) {
            return;  // not a board the solver takes: no answer will come
        }
        searching_ = true;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        request_ = std::move(board);
        requestBudget_ = stateBudget;
        ++ticket_;
    }
    searching_ = true;
    wake_.notify_one();
}

void OffFrameSearch::Cancel() {
    searching_ = false;
    job_.reset();
    if (!worker_.joinable())
        return;
    std::lock_guard lock(mutex_);
    request_.reset();
    answer_.reset();
    ++ticket_;
}

std::optional<levelkit::Solution> OffFrameSearch::Poll() {
    if (!searching_)
        return std::nullopt;
    std::optional<levelkit::Solution> answer;
    if (mode_ == Mode::FrameSteps) {
        if (job_ && job_->Step(positionsPerStep_)) {
            answer = *job_->answer();
            job_.reset();
        }
    } else {
        // The worker holds the lock only to hand a search over or its answer back; a frame that
        // meets it there looks again next frame.
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (lock.owns_lock() && answer_ && answerTicket_ == ticket_) {
            answer = std::move(answer_);
            answer_.reset();
        }
    }
    if (answer)
        searching_ = false;
    return answer;
}

void OffFrameSearch::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || request_.has_value(); });
        if (stopping_)
            return;
        levelkit::Board board = std::move(*request_);
        request_.reset();
        const std::size_t budget = requestBudget_;
        const std::uint64_t ticket = ticket_;
        lock.unlock();

        std::optional<levelkit::Solution> answer;
        try {
            levelkit::SolveJob job(std::move(board), budget);
            while (!job.Step(positionsPerStep_) && ticket_ == ticket && !stopping_) {
            }
            if (job.done())
                answer = *job.answer();
        } catch (const std::bad_alloc&) {
            // Out of memory before the budget ran out: as undecided as a budget that ran out.
            answer = levelkit::Solution{levelkit::Solution::Status::BudgetExhausted, {}, 0};
        } catch (const std::exception&) {
            // Not a board the solver takes: no answer comes.
        }

        lock.lock();
        if (answer && ticket == ticket_) {
            answer_ = std::move(answer);
            answerTicket_ = ticket;
        }
    }
}
