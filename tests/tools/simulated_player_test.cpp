// The simulated player: boards whose random play is known by hand, the same tries from the same
// seed, and the difficulty figure that reads them.
#include "tools/levels/simulated_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/level_data.h"
#include "tools/levels/difficulty.h"

namespace {

using levelkit::BoardFromSlots;
using levelkit::PlayAtRandom;
using levelkit::SimulatedPlay;
using levelkit::SimulatedPlayerOptions;
using levelkit::Solve;

SimulatedPlay Play(const HolderList& slots, int tries, std::uint32_t seed = 1) {
    const auto board = BoardFromSlots(slots);
    SimulatedPlayerOptions options;
    options.tries = tries;
    options.seed = seed;
    return PlayAtRandom(board, Solve(board), options);
}

// Two holders of one ring each: whichever way the ring goes, the board is solved.
const HolderList kOneMove = {{1, 0}, {1, 0}};

// Three first moves, each onto the empty holder. Moving the 2 leaves no legal move at all (a dead
// end); moving either 3 leads to the solution whatever follows, since the player never takes a
// move back. So a third of the tries end in a dead end and the rest are solved.
const HolderList kTrapInThree = {{1, 2}, {1, 3}, {2, 3}, {0, 0}};

TEST(SimulatedPlayer, PlaysSmallBoardsAsWorkedOutByHand) {
    const SimulatedPlay once = Play(kOneMove, 200);
    EXPECT_EQ(once.tries, 200);
    EXPECT_EQ(once.solved, 200);
    EXPECT_EQ(once.deadEnds, 0);
    EXPECT_DOUBLE_EQ(once.SolveRate(), 1.0);

    const SimulatedPlay trap = Play(kTrapInThree, 3000);
    EXPECT_EQ(trap.solved + trap.deadEnds, 3000) << "every try is solved or trapped";
    // One in three, give or take six standard deviations of 3000 tries.
    EXPECT_NEAR(trap.DeadEndRate(), 1.0 / 3.0, 0.052);
    EXPECT_NEAR(trap.SolveRate(), 2.0 / 3.0, 0.052);
}

TEST(SimulatedPlayer, StopsAtThreeTimesTheShortestSolution) {
    // Two free holders leave no dead end: luck sorts it now and then within three shortest
    // solutions, and always within a hundred.
    const HolderList board = {{1, 2, 3, 4}, {4, 3, 2, 1}, {2, 4, 1, 3},
                              {3, 1, 4, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const auto start = BoardFromSlots(board);
    const auto shortest = Solve(start);
    SimulatedPlayerOptions options;
    options.tries = 400;
    const SimulatedPlay short_ = PlayAtRandom(start, shortest, options);
    options.lengthFactor = 100;
    const SimulatedPlay long_ = PlayAtRandom(start, shortest, options);
    EXPECT_GT(short_.solved, 0);
    EXPECT_LT(short_.solved, 200);
    EXPECT_EQ(long_.solved, 400);
    EXPECT_EQ(short_.deadEnds + long_.deadEnds, 0);
}

TEST(SimulatedPlayer, OneSeedGivesTheSameTriesOnEveryMachine) {
    const HolderList level = {{1, 2, 3, 3}, {4, 5, 2, 2}, {3, 1, 2, 5},
                              {4, 3, 5, 1}, {5, 4, 1, 4}, {0, 0, 0, 0}};
    const SimulatedPlay first = Play(level, 500, 7);
    const SimulatedPlay again = Play(level, 500, 7);
    EXPECT_EQ(first.solved, again.solved);
    EXPECT_EQ(first.deadEnds, again.deadEnds);
    const SimulatedPlay other = Play(kTrapInThree, 500, 8);
    EXPECT_NE(Play(kTrapInThree, 500, 7).deadEnds, other.deadEnds);
    // The deal is the level kit's own arithmetic on std::mt19937, which the standard fixes
    // bit for bit; a standard distribution would give other counts on another library.
    EXPECT_EQ(Play(kTrapInThree, 1000, 1).deadEnds, 321);
}

TEST(SimulatedPlayer, NothingIsPlayedOnABoardWithoutSolution) {
    const auto board = BoardFromSlots({{1, 2}, {2, 1}});
    const SimulatedPlay play = PlayAtRandom(board, Solve(board));
    EXPECT_EQ(play.tries, 0);
    EXPECT_EQ(play.SolveRate(), 0.0);
}

TEST(Difficulty, RisesAsTheSimulatedPlayerWinsLessAndIsTrappedMore) {
    const auto board = BoardFromSlots(kTrapInThree);
    const auto solution = Solve(board);
    const double alone = levelkit::DifficultyScore(solution, 1);
    struct Case {
        SimulatedPlay play;
        double added;
    } cases[] = {
        {{1000, 1000, 0}, 0.0},
        {{1000, 100, 0}, 5.0 * std::log10(1001.0 / 101.0)},
        {{1000, 0, 0}, 5.0 * std::log10(1001.0)},
        {{1000, 0, 1000}, 5.0 * std::log10(1001.0) + 10.0},
        {{1000, 500, 250}, 5.0 * std::log10(1001.0 / 501.0) + 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.play.solved) + " solved, " + std::to_string(c.play.deadEnds) +
                     " trapped");
        EXPECT_NEAR(levelkit::DifficultyScore(solution, 1, c.play) - alone, c.added, 1e-9);
    }
    EXPECT_EQ(levelkit::DifficultyScore(solution, 1, {}), alone) << "no tries, no share";
}

}  // namespace
