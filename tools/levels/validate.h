// Every check a level sheet must pass before it ships: the format the game reads, colours within
// the colour table, holders of one capacity, levels 1 to N without gaps, one holder's worth of
// rings per colour, a proof that each level can be solved, and no level that is another one with
// its holders reordered or its colours renamed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "puzzle/solver.h"
#include "tools/levels/level_sheet.h"
#include "tools/levels/progress_bar.h"

namespace levelkit {

struct ValidateOptions {
    int colourCount = 0;  // ids 1..colourCount are in the colour table
    std::size_t stateBudget = kDefaultStateBudget;
    ProgressBar* progress = nullptr;  // advanced once per level solved; may be null
};

struct ValidateReport {
    std::vector<std::string> faults;  // one line each, naming the file, line and level
    std::size_t levels = 0;
    std::size_t solved = 0;
};

// The levels the game repeats after the last one start at 11, so it needs more than 10.
inline constexpr std::size_t kMinLevels = 11;

// Problems of one board on its own (no solving): format, colours, capacities, ring counts.
std::vector<std::string> BoardFaults(const HolderList& slots, int colourCount);

ValidateReport ValidateSheet(const LevelSheet& sheet, const ValidateOptions& options);

}  // namespace levelkit
