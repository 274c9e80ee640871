#include "tools/levels/board_symmetry.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

namespace levelkit {
namespace {

// Orderings of tied colours tried at most; beyond it the refined order alone decides, which can
// only miss a duplicate of a board symmetric in many colours at once, never merge two different
// boards.
constexpr long long kMaxOrderings = 5040;

std::string KeyFor(const HolderList& slots, const std::map<int, int>& rename) {
    std::vector<std::string> holders;
    holders.reserve(slots.size());
    for (const auto& holder : slots) {
        std::string text = std::to_string(holder.size()) + ":";
        for (int id : holder)
            text += std::to_string(id > 0 ? rename.at(id) : 0) + ",";
        holders.push_back(std::move(text));
    }
    std::sort(holders.begin(), holders.end());
    std::string key;
    for (const auto& h : holders)
        key += h + "|";
    return key;
}

// Colour classes that no renaming-blind property tells apart, refined until stable: a colour is
// described by where its rings sit and by the classes of the rings around them.
std::vector<std::vector<int>> TiedColourGroups(const HolderList& slots,
                                               const std::vector<int>& colours) {
    std::map<int, int> cls;
    for (int c : colours)
        cls[c] = 0;
    std::size_t classCount = 1;
    for (std::size_t round = 0; round <= colours.size(); ++round) {
        std::map<int, std::vector<std::vector<int>>> signature;
        for (const auto& holder : slots) {
            for (std::size_t i = 0; i < holder.size(); ++i) {
                if (holder[i] <= 0)
                    continue;
                std::vector<int> seen{static_cast<int>(holder.size()), static_cast<int>(i)};
                for (int id : holder)
                    seen.push_back(id > 0 ? 1 + cls[id] + (id == holder[i] ? 1000 : 0) : 0);
                signature[holder[i]].push_back(std::move(seen));
            }
        }
        std::map<std::pair<int, std::vector<std::vector<int>>>, int> ranks;
        for (auto& [colour, sig] : signature) {
            std::sort(sig.begin(), sig.end());
            ranks.emplace(std::make_pair(cls[colour], sig), 0);
        }
        int next = 0;
        for (auto& [sig, rank] : ranks)
            rank = next++;
        for (auto& [colour, sig] : signature)
            cls[colour] = ranks.at({cls[colour], sig});
        if (ranks.size() == classCount)
            break;
        classCount = ranks.size();
    }
    std::map<int, std::vector<int>> groups;
    for (int c : colours)
        groups[cls[c]].push_back(c);
    std::vector<std::vector<int>> ordered;
    for (auto& [rank, members] : groups)
        ordered.push_back(std::move(members));
    return ordered;
}

}  // namespace

std::string SymmetryKey(const HolderList& slots) {
    std::vector<int> colours;
    for (const auto& holder : slots)
        for (int id : holder)
            if (id > 0)
                colours.push_back(id);
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());

    auto groups = TiedColourGroups(slots, colours);
    long long orderings = 1;
    for (const auto& g : groups)
        for (long long k = 2; k <= static_cast<long long>(g.size()) && orderings <= kMaxOrderings;
             ++k)
            orderings *= k;
    const bool tryAll = orderings <= kMaxOrderings;

    // Every ordering of each group in turn (odometer over the groups' permutations); the
    // smallest key wins, so the result does not depend on the names the colours had.
    std::string best;
    bool first = true;
    for (;;) {
        std::map<int, int> rename;
        int next = 1;
        for (const auto& g : groups)
            for (int c : g)
                rename[c] = next++;
        std::string key = KeyFor(slots, rename);
        if (first || key < best)
            best = std::move(key);
        first = false;
        if (!tryAll)
            break;
        std::size_t g = 0;
        while (g < groups.size() && !std::next_permutation(groups[g].begin(), groups[g].end()))
            ++g;
        if (g == groups.size())
            break;
    }
    return best;
}

}  // namespace levelkit
