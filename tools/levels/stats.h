// The sheet at a glance: one table row per level and a chart of the difficulty curve, so a
// designer sees where the curve climbs, where it rests and where it stumbles.
#pragma once

#include <string>
#include <vector>

#include "puzzle/solver.h"
#include "tools/levels/difficulty.h"
#include "tools/levels/level_sheet.h"

namespace levelkit {

struct LevelStats {
    std::string level;
    LevelFacts facts;
    Solution solution;
    int deadEnds = 0;  // DeadEndMoves
};

// The table: level, holders, colours, capacity, empty holders, shortest solution (or "unknown",
// "none"), states explored, dead-end moves, difficulty score.
std::string StatsTable(const std::vector<LevelStats>& levels);

// Bars of the difficulty score, one column per level (or per group of neighbouring levels, their
// highest, when there are more levels than `width`), `height` rows tall, with a value axis on the
// left and level numbers under it.
std::string DifficultyChart(const std::vector<LevelStats>& levels, int width, int height);

// Shortest solutions and dead ends per band of `band` levels: lowest, mean and highest.
std::string MovesByBand(const std::vector<LevelStats>& levels, int band);

}  // namespace levelkit
