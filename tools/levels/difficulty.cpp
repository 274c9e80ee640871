#include "tools/levels/difficulty.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace levelkit {

LevelFacts FactsOf(const HolderList& slots) {
    LevelFacts facts;
    facts.holders = static_cast<int>(slots.size());
    facts.capacity = slots.empty() ? 0 : static_cast<int>(slots.front().size());
    std::set<int> colours;
    for (const auto& holder : slots) {
        bool empty = true;
        for (int id : holder) {
            if (id > 0) {
                colours.insert(id);
                empty = false;
            } else {
                ++facts.spareSlots;
            }
        }
        facts.emptyHolders += empty ? 1 : 0;
    }
    facts.colours = static_cast<int>(colours.size());
    return facts;
}

double DifficultyScore(const Solution& solution) {
    if (solution.status != Solution::Status::Solved)
        return 0.0;
    const double states = static_cast<double>(std::max<std::size_t>(solution.statesExplored, 1));
    return static_cast<double>(solution.moves.size()) + 4.0 * std::log10(states);
}

}  // namespace levelkit
