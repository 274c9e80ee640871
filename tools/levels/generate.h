// New levels from a seed: boards dealt at random for a kind of board (colours, capacity, empty
// holders), kept only when the solver proves them solvable within the targets asked for and when
// they are not another level with holders reordered or colours renamed. The same seed and
// targets give the same levels on every machine.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/level_data.h"
#include "puzzle/solver.h"
#include "tools/levels/progress_bar.h"
#include "tools/levels/simulated_player.h"

namespace levelkit {

struct GenerateTargets {
    int colours = 3;
    int capacity = 4;
    int emptyHolders = 1;
    int minMoves = 0;
    int maxMoves = INT_MAX;
    // Kept low so that a sheet of hundreds of levels is checked in seconds and the autoplay bot
    // solves any level at once.
    std::size_t maxStates = 200'000;
};

inline constexpr int kMinDifficulty = 1;
inline constexpr int kMaxDifficulty = 10;

// The kind of board for a difficulty from 1 (two colours, three to a holder, one spare holder)
// to 10 (seven colours, five to a holder, one spare holder).
GenerateTargets TargetsForDifficulty(int difficulty);

// Whole numbers the same on every standard library (the std distributions are not).
class LevelRandom {
  public:
    explicit LevelRandom(std::uint32_t seed) : engine_(seed) {}
    int Below(int n);  // 0..n-1
    double Unit();     // [0, 1)

  private:
    std::mt19937 engine_;
};

struct GeneratedLevel {
    HolderList slots;
    Solution solution;
    int deadEnds = 0;    // DeadEndMoves; counted for campaign candidates only
    SimulatedPlay play;  // the simulated player's tries; campaign candidates only
};

// `taken` holds the symmetry keys of boards already used; each new level adds its own.
// Stops early (fewer levels) when `maxTries` deals in a row find nothing that fits.
std::vector<GeneratedLevel> Generate(const GenerateTargets& targets, int count, std::uint32_t seed,
                                     std::set<std::string>& taken, ProgressBar* progress,
                                     int maxTries = 1000);

// A whole game of `count` levels: the opening levels as they are, then a ramp to level
// kRampEnd whose difficulty (DifficultyScore) rises and whose simulated solve rate falls with the
// level number, a lighter level every fifth, each new kind of board first in one of those (a
// band of 20 that breaks a rule of tools/levels/ramp.h is dealt again); then a varied band of
// every kind at the difficulties of the ramp's last hundred levels.
std::vector<GeneratedLevel> Campaign(const std::vector<HolderList>& opening, int count,
                                     std::uint32_t seed, ProgressBar* progress);

// What the ramp aims at for a level up to kRampEnd: DifficultyScore and the simulated player's
// solve rate.
double CampaignDifficulty(int level);
double CampaignSolveRate(int level);

}  // namespace levelkit
