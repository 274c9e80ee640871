// Level tooling for designers: the game's stacking rules on a plain board, a shortest-solution
// solver and the checks a level sheet should pass. Standard library only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace levelkit {

// Holder i holds rings[i] (colour ids, bottom first) and takes up to capacity[i] of them.
struct Board {
    std::vector<int> capacity;
    std::vector<std::vector<int>> rings;

    bool operator==(const Board&) const = default;
};

struct Move {
    int from;
    int to;
};

struct Solution {
    // BudgetExhausted: the state budget ran out before the search decided either way.
    // TooLarge: the board is beyond what the game builds, so it was not searched at all.
    enum class Status { Solved, Unsolvable, BudgetExhausted, TooLarge } status;
    std::vector<Move> moves;  // shortest sequence when Solved (real holder indices), else empty
    // Distinct positions reached; boards differing only in the order of holders of equal
    // capacity count once.
    std::size_t statesExplored;
};

// Level data as written in the sheet: one list per holder, its length the capacity, 0 or less an
// empty slot. Every id above 0 becomes a ring in order, so an empty slot below a ring is dropped
// and the ring falls to the slot below; Validate reports such gaps.
Board BoardFromSlots(const std::vector<std::vector<int>>& slots);

// The game's move rule (puzzle/move_rule.h) on a board. Whether a ring of `colour` may be put on
// `holder`: always on an empty holder (even one of capacity 0), never on a full one, otherwise
// only on a ring of the same colour. False for a holder index that does not exist.
bool CanAdd(const Board& board, int holder, int colour);
// Empty, or at least at capacity with every ring the colour of the top one.
bool IsFinished(const Board& board, int holder);
bool IsSolved(const Board& board);
// Moves the top ring of `from` onto `to` when that is legal; otherwise leaves the board alone
// and returns false.
bool Apply(Board& board, Move move);
// Every move Apply would make on `board`, by source holder then destination.
std::vector<Move> LegalMoves(const Board& board);

// Positions a search may store by default: thousands of times what the shipped levels need, and
// still a few seconds at most on the largest board the game builds.
inline constexpr std::size_t kDefaultStateBudget = 1'000'000;

// Whether the board is within the game's limits (holders, capacity, rings per holder); when not,
// the reason in `why`.
bool FitsLimits(const Board& board, std::string* why = nullptr);

// Shortest move sequence, or Unsolvable once every reachable position has been seen, or
// BudgetExhausted when more than `stateBudget` positions would be needed to decide, or TooLarge
// for a board beyond FitsLimits. Throws std::invalid_argument when the board has not exactly one
// capacity per holder.
Solution Solve(const Board& board, std::size_t stateBudget = kDefaultStateBudget);

// The same search in parts, for a caller that must not wait for it: each Step expands at most
// `positions` more positions and tells whether the answer is in; the answer is Solve's. Throws
// as Solve does.
class SolveJob {
  public:
    explicit SolveJob(Board board, std::size_t stateBudget = kDefaultStateBudget);
    ~SolveJob();
    SolveJob(SolveJob&&) noexcept;
    SolveJob& operator=(SolveJob&&) noexcept;

    bool Step(std::size_t positions);
    bool done() const { return answer_.has_value(); }
    // Set once done.
    const std::optional<Solution>& answer() const { return answer_; }

  private:
    struct State;
    std::unique_ptr<State> state_;
    std::optional<Solution> answer_;
};

// Problems with level data a designer should hear about, one readable line each: holders of
// unequal lengths, a 0 below a ring, a colour id below 0 (read as an empty slot) or above
// `colourCount`, more holders or slots than the game builds. Empty when fine.
std::vector<std::string> Validate(const std::vector<std::vector<int>>& slots, int colourCount);

const char* ToString(Solution::Status status);

}  // namespace levelkit
