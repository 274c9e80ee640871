// The first move of a shortest solution of a board, for the first-level guide to show. A small
// breadth-first search with the game's own rules, so the game needs none of the level tools.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

struct RingMove {
    int from = 0;  // holder indices in board order
    int to = 0;
    bool operator==(const RingMove&) const = default;
};

// `slots` as a level record holds them: one list per holder, bottom first, its length the
// capacity, 0 or less an empty slot. None when the board is already solved, cannot be solved, or
// needs more than `stateBudget` positions to decide.
std::optional<RingMove> FirstMoveOfShortestSolution(const std::vector<std::vector<int>>& slots,
                                                    std::size_t stateBudget = 200'000);
