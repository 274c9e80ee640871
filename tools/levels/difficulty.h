// What makes one level harder than another, in numbers a designer can sort and plot by.
#pragma once

#include <cstddef>

#include "core/level_data.h"
#include "puzzle/solver.h"
#include "tools/levels/simulated_player.h"

namespace levelkit {

struct LevelFacts {
    int holders = 0;
    int colours = 0;
    int capacity = 0;  // of the first holder
    int emptyHolders = 0;
    int spareSlots = 0;  // slots no ring starts in
};

LevelFacts FactsOf(const HolderList& slots);

// Moves a player can make from the positions along the shortest solution that lead to a position
// proven unsolvable: the traps on the way. Positions the solver cannot decide within
// `stateBudget` do not count, so this is a lower bound; moves that give the same position (onto
// either of two empty holders) count once.
int DeadEndMoves(const Board& start, const Solution& solution, std::size_t stateBudget = 5000);

// The shortest solution's length, plus a share for how much searching it takes to find one, one
// point per dead-end move on the way, and what the simulated player makes of it: 5 points for each
// tenfold fall of its wins, (tries + 1) / (wins + 1), and up to 10 more as its share of tries
// that end in a dead end. A long solution with tempting traps around it, that luck does not find,
// is harder than one that is merely long. About 10 for a first level, 100 and more for the
// hardest boards the game builds. `play` with no tries leaves the player's share out.
double DifficultyScore(const Solution& solution, int deadEnds, const SimulatedPlay& play = {});

}  // namespace levelkit
