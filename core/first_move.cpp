/*
 * Finds the opening move by searching positions in order of how many moves they take. The slot
 * lists become stacks plus capacities, and expand plays each legal move from one position, tests
 * the result and queues it if new. A queued position carries the move that began its path, so
 * reaching a solved one gives the answer without walking back.
 */
#include "core/first_move.h"

#include <deque>
#include <string>
#include <unordered_set>

#include "puzzle/move_rule.h"

namespace {

using Stacks = std::vector<std::vector<int>>;

bool CanAdd(const Stacks& stacks, const std::vector<int>& capacity, int holder, int colour) {
    const auto h = static_cast<std::size_t>(holder);
    return move_rule::CanPut(stacks[h], capacity[h], colour);
}

bool IsSolved(const Stacks& stacks, const std::vector<int>& capacity) {
    for (std::size_t h = 0; h < stacks.size(); ++h)
        if (!move_rule::IsSorted<int>(stacks[h], capacity[h]))
            return false;
    return true;
}

// Masking keeps ring bytes below 0x80, so the 0xFF that closes each holder cannot be mistaken for
// a ring. Stacks {1},{2} give 01 FF 02 FF, while {1,2},{} give 01 02 FF FF.
std::string Key(const Stacks& stacks) {
    std::string key;
    for (const auto& stack : stacks) {
        for (int ring : stack)
            key += static_cast<char>(ring & 0x7F);
        key += '\xFF';
    }
    return key;
}

}  // namespace

std::optional<RingMove> FirstMoveOfShortestSolution(const std::vector<std::vector<int>>& slots,
                                                    std::size_t stateBudget) {
    std::vector<int> capacity;
    Stacks start;
    for (const auto& holder : slots) {
        capacity.push_back(static_cast<int>(holder.size()));
        start.emplace_back();
        for (int id : holder)
            if (id > 0)
                start.back().push_back(id);
    }
    if (IsSolved(start, capacity))
        return std::nullopt;

    struct Node {
        Stacks stacks;
        RingMove first;
    };
    std::deque<Node> queue;
    std::unordered_set<std::string> seen{Key(start)};
    auto expand = [&](const Stacks& from,
                      const std::optional<RingMove>& first) -> std::optional<RingMove> {
        const int n = static_cast<int>(from.size());
        for (int a = 0; a < n; ++a) {
            if (from[static_cast<std::size_t>(a)].empty())
                continue;
            const int ring = from[static_cast<std::size_t>(a)].back();
            for (int b = 0; b < n; ++b) {
                if (a == b || !CanAdd(from, capacity, b, ring))
                    continue;
                Stacks next = from;
                next[static_cast<std::size_t>(a)].pop_back();
                next[static_cast<std::size_t>(b)].push_back(ring);
                // Only moves from the start have no first yet: after 0 to 2 and then 1 to 2, the
                // node still carries 0 to 2.
                const RingMove move = first.value_or(RingMove{a, b});
                if (IsSolved(next, capacity))
                    return move;
                // The solved test comes before this, so a full budget stops the queueing but
                // positions reached from nodes already queued are still tested.
                if (seen.size() >= stateBudget || !seen.insert(Key(next)).second)
                    continue;
                queue.push_back({std::move(next), move});
            }
        }
        return std::nullopt;
    };
    if (auto done = expand(start, std::nullopt))
        return done;
    while (!queue.empty()) {
        Node node = std::move(queue.front());
        queue.pop_front();
        if (auto done = expand(node.stacks, node.first))
            return done;
    }
    return std::nullopt;
}
