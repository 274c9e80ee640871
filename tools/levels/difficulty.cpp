/*
 * Measures a board in three separate ways: counts over its slots, a replay of a solution that
 * solves again after each legal move along it, and a weighted score. The score takes the trap
 * count as an argument, so DeadEndMoves must run before it for traps to weigh in. Nothing is kept
 * between calls.
 */
#include "tools/levels/difficulty.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace levelkit {

LevelFacts FactsOf(const HolderList& slots) {
    LevelFacts facts;
    facts.holders = static_cast<int>(slots.size());
    facts.capacity = slots.empty() ? 0 : static_cast<int>(slots.front().size());
    std::set<int> colours;
    for (const auto& holder : slots) {
        bool empty = true;
        for (int id : holder) {
            // Any id of zero or below counts as a free slot, not as a colour.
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

int DeadEndMoves(const Board& start, const Solution& solution, std::size_t stateBudget) {
    if (solution.status != Solution::Status::Solved)
        return 0;
    using Shape = std::vector<std::pair<int, std::vector<int>>>;
    auto shapeOf = [](const Board& b) {
        Shape shape;
        for (std::size_t h = 0; h < b.rings.size(); ++h)
            shape.emplace_back(b.capacity[h], b.rings[h]);
        // Sorting makes positions that differ only in holder order equal; the capacity stays in
        // each pair so holders of different size are not confused.
        std::sort(shape.begin(), shape.end());
        return shape;
    };
    std::set<Shape> judged;
    int traps = 0;
    Board board = start;
    const int holders = static_cast<int>(board.rings.size());
    for (std::size_t step = 0; step <= solution.moves.size(); ++step) {
        for (int from = 0; from < holders; ++from) {
            for (int to = 0; to < holders; ++to) {
                Board next = board;
                // An illegal move short-circuits before the insert, so only reached positions
                // enter the set.
                if (!Apply(next, {from, to}) || !judged.insert(shapeOf(next)).second)
                    continue;
                if (Solve(next, stateBudget).status == Solution::Status::Unsolvable)
                    ++traps;
            }
        }
        // The last pass has no move left to replay; it only tries moves from the final position.
        if (step < solution.moves.size())
            Apply(board, solution.moves[step]);
    }
    return traps;
}

double DifficultyScore(const Solution& solution, int deadEnds, const SimulatedPlay& play) {
    if (solution.status != Solution::Status::Solved)
        return 0.0;
    // At least 1, since log10 of zero would make the score minus infinity.
    const double states = static_cast<double>(std::max<std::size_t>(solution.statesExplored, 1));
    double score = static_cast<double>(solution.moves.size()) + 4.0 * std::log10(states) + deadEnds;
    if (play.tries > 0)
        score +=
            5.0 * std::log10((play.tries + 1.0) / (play.solved + 1.0)) + 10.0 * play.DeadEndRate();
    return score;
}

}  // namespace levelkit
