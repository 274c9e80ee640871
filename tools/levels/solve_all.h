// Solving many boards at once on the machine's cores: checking a whole sheet takes seconds.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "puzzle/solver.h"
#include "tools/levels/progress_bar.h"

namespace levelkit {

// Calls `work` once for each index below `count`, spread over a few threads; `progress` (may be
// null) advances once per index done.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 ProgressBar* progress);

// One solution per board, in the order given.
std::vector<Solution> SolveAll(const std::vector<Board>& boards, std::size_t stateBudget,
                               ProgressBar* progress);

}  // namespace levelkit
