// Solving many boards at once on the machine's cores: checking a whole sheet takes seconds.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/levels/progress_bar.h"
#include "tools/solver/solver.h"

namespace levelkit {

// One solution per board, in the order given; `progress` (may be null) advances once per board.
std::vector<Solution> SolveAll(const std::vector<Board>& boards, std::size_t stateBudget,
                               ProgressBar* progress);

}  // namespace levelkit
