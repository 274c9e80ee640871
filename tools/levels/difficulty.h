// What makes one level harder than another, in numbers a designer can sort and plot by.
#pragma once

#include <cstddef>

#include "core/level_data.h"
#include "tools/solver/solver.h"

namespace levelkit {

struct LevelFacts {
    int holders = 0;
    int colours = 0;
    int capacity = 0;  // of the first holder
    int emptyHolders = 0;
    int spareSlots = 0;  // slots no ring starts in
};

LevelFacts FactsOf(const HolderList& slots);

// The shortest solution's length, plus a share for how much searching it takes to find one: a
// long solution with many tempting dead ends around it is harder than one that is merely long.
// About 10 for a first level, 60 and more for the hardest boards the game builds.
double DifficultyScore(const Solution& solution);

}  // namespace levelkit
