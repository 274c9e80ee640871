// The subcommands of spindle-levels, each a function from its options to an exit status, writing
// its report to standard output and faults to standard error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "puzzle/solver.h"
#include "tools/levels/generate.h"

namespace levelkit {

struct CommonOptions {
    std::filesystem::path dataRoot;  // for the colour table and the default sheet
    std::filesystem::path sheet;     // empty: the shipped sheet under dataRoot
    int colours = 0;                 // 0: the size of the game's colour table
    std::size_t stateBudget = kDefaultStateBudget;

    std::filesystem::path SheetPath() const;
};

struct GenerateOptions {
    GenerateTargets targets;
    int difficulty = 0;  // 0: the targets as given
    int holders = 0;     // above 0: as many empty holders as make this many in all
    int count = 1;
    std::uint32_t seed = 1;
    int start = 1;                  // number of the first level written
    bool header = true;             // write "LEVEL,Data" first
    int campaign = 0;               // a whole game of this many levels instead
    std::filesystem::path opening;  // levels a campaign starts with, as they are
    std::filesystem::path avoid;    // boards of this sheet are not generated again
};

int RunValidate(const CommonOptions& options);
int RunSolve(const CommonOptions& options, const std::string& board);
// `chart` not empty: also writes the curves as an SVG picture there.
int RunStats(const CommonOptions& options, const std::filesystem::path& chart);
int RunGenerate(const CommonOptions& options, GenerateOptions generate);
int RunPreview(const CommonOptions& options, const std::string& board);

}  // namespace levelkit
