// The solver beside the frames: stepped by the frames it answers after exactly the steps its
// search needs, on a worker it answers without a frame waiting for it, and in both a newer
// search replaces the one under way.
#include "core/off_frame_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using levelkit::Board;
using levelkit::Solution;
using Mode = OffFrameSearch::Mode;

// Five holders of four: a search of a few hundred positions.
const Board kFiveHolders{{4, 4, 4, 4, 4}, {{2, 1, 2, 3}, {3, 1, 3, 3}, {2, 1, 2, 1}, {}, {}}};
// Two crossed pairs: three moves.
const Board kCrossedPairs{{2, 2, 2}, {{1, 2}, {2, 1}, {}}};
// No free space: unsolvable at once.
const Board kNoSpace{{2, 2}, {{1, 2}, {2, 1}}};

int StepsOfOne(const Board& board) {
    levelkit::SolveJob job(board);
    int steps = 0;
    while (!job.Step(1))
        ++steps;
    return steps + 1;
}

// Polls as a frame loop would until an answer comes; gives up after a minute of waiting for the
// worker and says so.
Solution WaitForAnswer(OffFrameSearch& search) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto answer = search.Poll())
            return *answer;
        std::this_thread::yield();
    }
    ADD_FAILURE() << "no answer from the worker within a minute";
    return {Solution::Status::BudgetExhausted, {}, 0};
}

TEST(OffFrameSearch, InTheFramesEachPollTakesOneStepOfItsSize) {
    const int needed = StepsOfOne(kFiveHolders);
    ASSERT_GT(needed, 20);
    OffFrameSearch search(Mode::FrameSteps, 1);
    search.Start(kFiveHolders, levelkit::kDefaultStateBudget);
    int frames = 1;
    std::optional<Solution> answer;
    while (!(answer = search.Poll())) {
        ASSERT_TRUE(search.searching());
        ASSERT_LT(frames, needed) << "more frames than the search has steps";
        ++frames;
    }
    EXPECT_EQ(frames, needed);
    EXPECT_FALSE(search.searching());
    const Solution whole = levelkit::Solve(kFiveHolders);
    EXPECT_EQ(answer->status, whole.status);
    EXPECT_EQ(answer->moves.size(), whole.moves.size());
    EXPECT_FALSE(search.Poll()) << "an answer is given once";
}

TEST(OffFrameSearch, ANewSearchReplacesTheOneUnderWay) {
    for (Mode mode : {Mode::FrameSteps, Mode::WorkerThread}) {
        SCOPED_TRACE(mode == Mode::FrameSteps ? "frame steps" : "worker thread");
        OffFrameSearch search(mode, 1);
        search.Start(kFiveHolders, levelkit::kDefaultStateBudget);
        search.Poll();
        search.Start(kNoSpace, levelkit::kDefaultStateBudget);
        const Solution answer = WaitForAnswer(search);
        EXPECT_EQ(answer.status, Solution::Status::Unsolvable) << "the first board's answer came";

        search.Start(kFiveHolders, levelkit::kDefaultStateBudget);
        search.Cancel();
        EXPECT_FALSE(search.searching());
        EXPECT_FALSE(search.Poll());
        search.Start(kCrossedPairs, levelkit::kDefaultStateBudget);
        const Solution crossed = WaitForAnswer(search);
        ASSERT_EQ(crossed.status, Solution::Status::Solved);
        EXPECT_EQ(crossed.moves.size(), 3u) << "a dropped search answered";
    }
}

TEST(OffFrameSearch, OnTheWorkerTheAnswerIsSolves) {
    OffFrameSearch search(Mode::WorkerThread, 16);
    ASSERT_EQ(search.mode(), Mode::WorkerThread);
    for (const Board& board : {kFiveHolders, kCrossedPairs, kNoSpace}) {
        search.Start(board, levelkit::kDefaultStateBudget);
        const Solution answer = WaitForAnswer(search);
        const Solution whole = levelkit::Solve(board);
        EXPECT_EQ(answer.status, whole.status);
        EXPECT_EQ(answer.statesExplored, whole.statesExplored);
        EXPECT_EQ(answer.moves.size(), whole.moves.size());
    }
    // Undecided within the budget: said so, as Solve says it.
    search.Start(kFiveHolders, 20);
    EXPECT_EQ(WaitForAnswer(search).status, Solution::Status::BudgetExhausted);
}

TEST(OffFrameSearch, TheWorkerLetsGoOfALongSearchForANewOne) {
    // Five rings of colour 1 and three of colour 2: unsolvable, and only proved so after
    // millions of positions. The worker runs one search at a time, so the second answer can only
    // come once it has dropped the first.
    const Board endless{{4, 4, 4, 4, 4, 4, 4, 4, 4},
                        {{1, 2, 3, 4},
                         {5, 6, 7, 1},
                         {1, 3, 4, 5},
                         {6, 7, 1, 2},
                         {3, 4, 5, 6},
                         {7, 1, 2, 3},
                         {4, 5, 6, 7},
                         {},
                         {}}};
    OffFrameSearch search(Mode::WorkerThread, 64);
    search.Start(endless, 50'000'000);
    search.Start(kCrossedPairs, levelkit::kDefaultStateBudget);
    const Solution crossed = WaitForAnswer(search);
    ASSERT_EQ(crossed.status, Solution::Status::Solved);
    EXPECT_EQ(crossed.moves.size(), 3u);
    // And when the search goes away with it under way, the worker stops within a step.
    search.Start(endless, 50'000'000);
}

}  // namespace
