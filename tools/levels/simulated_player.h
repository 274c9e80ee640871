// A player with no plan: from the start it makes random legal moves, never taking back the move
// it has just made, until the board is solved or it has made three times as many moves as the
// shortest solution. How often that player wins, and how often it walks into a position with no
// way out, says how forgiving a level is, which the shortest solution alone does not.
#pragma once

#include <cstddef>
#include <cstdint>

#include "puzzle/solver.h"

namespace levelkit {

struct SimulatedPlayerOptions {
    int tries = 1000;
    std::uint32_t seed = 1;  // every level starts from the same seed, so one level's result
                             // does not depend on the levels before it
    int lengthFactor = 3;    // moves allowed per try, in shortest solutions
    // Positions the solver may store to prove a try's last position lost; beyond that the try
    // does not count as a dead end, so the count is a lower bound.
    std::size_t deadEndBudget = 5000;
};

struct SimulatedPlay {
    int tries = 0;
    int solved = 0;
    int deadEnds = 0;  // tries that ended in a position the solver proves unsolvable

    // Share of tries solved, 0 to 1; 0 for a level not played.
    double SolveRate() const;
    // Share of tries that ended in a dead end, 0 to 1.
    double DeadEndRate() const;
};

// Nothing played (tries 0) when `shortest` is not a solution.
SimulatedPlay PlayAtRandom(const Board& start, const Solution& shortest,
                           const SimulatedPlayerOptions& options = {});

}  // namespace levelkit
