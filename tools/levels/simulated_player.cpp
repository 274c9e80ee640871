/*
 * Plays a board many times with seeded random moves and counts how the tries end. PlayAtRandom
 * takes its moves from MovesFrom, stops a try when it is solved, stuck or out of moves, and asks
 * the solver whether an unsolved last position is lost. One random sequence runs through the
 * tries, so a change in the number of draws in one try shifts the later ones.
 */
#include "tools/levels/simulated_player.h"

#include <map>
#include <vector>

#include "tools/levels/generate.h"

namespace levelkit {
namespace {

// The legal moves from `board` except the one that takes back `last`.
std::vector<Move> MovesFrom(const Board& board, const Move* last) {
    std::vector<Move> moves = LegalMoves(board);
    if (last)
        std::erase_if(moves,
                      [&](const Move& m) { return m.from == last->to && m.to == last->from; });
    return moves;
}

}  // namespace

double SimulatedPlay::SolveRate() const {
    return tries > 0 ? static_cast<double>(solved) / tries : 0.0;
}

double SimulatedPlay::DeadEndRate() const {
    return tries > 0 ? static_cast<double>(deadEnds) / tries : 0.0;
}

SimulatedPlay PlayAtRandom(const Board& start, const Solution& shortest,
                           const SimulatedPlayerOptions& options) {
    SimulatedPlay play;
    if (shortest.status != Solution::Status::Solved)
        return play;
    // A shortest solution of 12 moves allows 36 at factor 3.
    const auto allowed = static_cast<std::size_t>(options.lengthFactor) * shortest.moves.size();
    LevelRandom random(options.seed);
    // Tries often end in the same few positions; each is judged once.
    std::map<std::vector<std::vector<int>>, bool> lost;
    for (int t = 0; t < options.tries; ++t) {
        ++play.tries;
        Board board = start;
        Move last{};
        bool moved = false;
        for (std::size_t made = 0; made < allowed && !IsSolved(board); ++made) {
            // Before the first move last holds no real move, hence the null.
            const auto moves = MovesFrom(board, moved ? &last : nullptr);
            if (moves.empty())
                break;
            last = moves[static_cast<std::size_t>(random.Below(static_cast<int>(moves.size())))];
            Apply(board, last);
            moved = true;
        }
        if (IsSolved(board)) {
            ++play.solved;
            continue;
        }
        // The false stored here stays when the solver runs out of budget, so an undecided position
        // is neither counted nor solved again.
        auto [it, fresh] = lost.try_emplace(board.rings, false);
        if (fresh)
            it->second = Solve(board, options.deadEndBudget).status == Solution::Status::Unsolvable;
        play.deadEnds += it->second ? 1 : 0;
    }
    return play;
}

}  // namespace levelkit
