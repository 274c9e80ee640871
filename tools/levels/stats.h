// The sheet at a glance: one table row per level, charts of the difficulty and of the simulated
// player's solve rate, and the figures per band, so a designer sees where the curve climbs, where
// it rests and where it stumbles.
#pragma once

#include <string>
#include <vector>

#include "puzzle/solver.h"
#include "tools/levels/difficulty.h"
#include "tools/levels/level_sheet.h"
#include "tools/levels/ramp.h"
#include "tools/levels/simulated_player.h"

namespace levelkit {

struct LevelStats {
    std::string level;
    LevelFacts facts;
    Solution solution;
    int deadEnds = 0;    // DeadEndMoves
    SimulatedPlay play;  // PlayAtRandom

    double Difficulty() const { return DifficultyScore(solution, deadEnds, play); }
};

// The figures the ramp rules read, level by level.
std::vector<RampLevel> RampLevels(const std::vector<LevelStats>& levels);

// The table: level, holders, colours, capacity, empty holders, shortest solution (or "unknown",
// "none"), states explored, dead-end moves, the simulated player's solve rate and dead-end share
// (per cent), difficulty score.
std::string StatsTable(const std::vector<LevelStats>& levels);

// Bars of the difficulty score, one column per level (or per group of neighbouring levels, their
// mean, when there are more levels than `width`), `height` rows tall, with a value axis on the
// left and level numbers under it.
std::string DifficultyChart(const std::vector<LevelStats>& levels, int width, int height);
// The same for the simulated player's solve rate in per cent.
std::string SolveRateChart(const std::vector<LevelStats>& levels, int width, int height);

// Per band of `band` levels: mean difficulty, shortest solutions (lowest, mean, highest), dead-end
// moves, and the simulated player's solve rate and dead-end share.
std::string MovesByBand(const std::vector<LevelStats>& levels, int band);

// An SVG picture of the whole sheet: difficulty (left axis) and simulated solve rate (right
// axis) per level as dots, their band means as lines.
std::string StatsSvg(const std::vector<LevelStats>& levels, int band);

}  // namespace levelkit
