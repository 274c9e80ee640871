#include "tools/levels/generate.h"

#include <algorithm>
#include <cmath>

#include "tools/levels/board_symmetry.h"
#include "tools/levels/difficulty.h"
#include "tools/levels/solve_all.h"

namespace levelkit {
namespace {

struct Kind {
    int colours, capacity, empty;
};

// Colours, rings per holder, empty holders. Holders = colours + empty: nine at most, and nine
// only four rings tall, since a front row of five holders of five rings runs into the edges of a
// 9:16 screen.
constexpr Kind kKinds[kMaxDifficulty] = {
    {2, 3, 1}, {3, 3, 1}, {3, 4, 1}, {4, 4, 2}, {5, 4, 2},
    {5, 5, 2}, {6, 4, 2}, {7, 4, 1}, {8, 4, 1}, {7, 5, 1},
};

// Candidates drawn per campaign level; the pick among them sets the difficulty within a kind.
constexpr int kCampaignCandidates = 16;

// Rings dealt at random into full holders, the empty ones after them.
HolderList Deal(const GenerateTargets& t, LevelRandom& random) {
    std::vector<int> rings;
    for (int c = 1; c <= t.colours; ++c)
        rings.insert(rings.end(), static_cast<std::size_t>(t.capacity), c);
    for (int i = static_cast<int>(rings.size()) - 1; i > 0; --i)
        std::swap(rings[static_cast<std::size_t>(i)],
                  rings[static_cast<std::size_t>(random.Below(i + 1))]);
    HolderList slots;
    for (int h = 0; h < t.colours; ++h)
        slots.emplace_back(rings.begin() + h * t.capacity, rings.begin() + (h + 1) * t.capacity);
    for (int h = 0; h < t.emptyHolders; ++h)
        slots.emplace_back(static_cast<std::size_t>(t.capacity), 0);
    return slots;
}

// Colour ids in order of first appearance, so a level reads 1, 2, 3 from its first holder on.
void NameColoursInOrder(HolderList& slots) {
    std::vector<int> rename(64, 0);
    int next = 1;
    for (auto& holder : slots)
        for (int& id : holder)
            if (id > 0 && static_cast<std::size_t>(id) < rename.size()) {
                if (!rename[static_cast<std::size_t>(id)])
                    rename[static_cast<std::size_t>(id)] = next++;
                id = rename[static_cast<std::size_t>(id)];
            }
}

// Whether the deal left a holder sorted that is not empty.
bool AlreadySorted(const HolderList& slots) {
    const Board board = BoardFromSlots(slots);
    for (std::size_t h = 0; h < board.rings.size(); ++h)
        if (!board.rings[h].empty() && IsFinished(board, static_cast<int>(h)))
            return true;
    return false;
}

std::optional<GeneratedLevel> TryOne(const GenerateTargets& t, LevelRandom& random,
                                     const std::set<std::string>& taken) {
    HolderList slots = Deal(t, random);
    NameColoursInOrder(slots);
    if (AlreadySorted(slots) || taken.count(SymmetryKey(slots)))
        return std::nullopt;
    Solution solution = Solve(BoardFromSlots(slots), t.maxStates);
    if (solution.status != Solution::Status::Solved)
        return std::nullopt;
    const auto moves = static_cast<int>(solution.moves.size());
    if (moves < t.minMoves || moves > t.maxMoves)
        return std::nullopt;
    return GeneratedLevel{std::move(slots), std::move(solution)};
}

}  // namespace

int LevelRandom::Below(int n) {
    if (n <= 1)
        return 0;
    const auto range = static_cast<std::uint32_t>(n);
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % range;
    std::uint32_t value;
    do {
        value = static_cast<std::uint32_t>(engine_());
    } while (value >= limit);
    return static_cast<int>(value % range);
}

double LevelRandom::Unit() {
    return static_cast<double>(static_cast<std::uint32_t>(engine_())) / 4294967296.0;
}

GenerateTargets TargetsForDifficulty(int difficulty) {
    const Kind k = kKinds[std::clamp(difficulty, kMinDifficulty, kMaxDifficulty) - 1];
    GenerateTargets t;
    t.colours = k.colours;
    t.capacity = k.capacity;
    t.emptyHolders = k.empty;
    return t;
}

std::vector<GeneratedLevel> Generate(const GenerateTargets& targets, int count, std::uint32_t seed,
                                     std::set<std::string>& taken, ProgressBar* progress,
                                     int maxTries) {
    LevelRandom random(seed);
    std::vector<GeneratedLevel> levels;
    int misses = 0;
    while (static_cast<int>(levels.size()) < count && misses < maxTries) {
        auto level = TryOne(targets, random, taken);
        if (!level) {
            ++misses;
            continue;
        }
        misses = 0;
        taken.insert(SymmetryKey(level->slots));
        levels.push_back(std::move(*level));
        if (progress)
            progress->Advance();
    }
    return levels;
}

double CampaignDifficulty(int level, int count) {
    const int first = 4;  // after the three teaching levels
    const double along =
        std::clamp(static_cast<double>(level - first) / std::max(1, count - first), 0.0, 1.0);
    double d = 2.5 + (kMaxDifficulty - 2.5) * std::pow(along, 0.65);
    // Every fifth level a breather: the curve climbs in gentle steps. From level 11 on the game
    // repeats the levels, so none of those falls back to a first lesson.
    if (level % 5 == 0)
        d -= 0.7;
    const double floor = level > 10 ? 3.0 : 2.0;
    return std::clamp(d, floor, static_cast<double>(kMaxDifficulty));
}

std::vector<GeneratedLevel> Campaign(const std::vector<HolderList>& opening, int count,
                                     std::uint32_t seed, ProgressBar* progress) {
    std::vector<GeneratedLevel> levels;
    std::set<std::string> taken;
    for (const auto& slots : opening) {
        if (static_cast<int>(levels.size()) >= count)
            break;
        taken.insert(SymmetryKey(slots));
        levels.push_back({slots, Solve(BoardFromSlots(slots))});
        if (progress)
            progress->Advance();
    }
    LevelRandom random(seed);
    for (int level = static_cast<int>(levels.size()) + 1; level <= count; ++level) {
        const double aim = CampaignDifficulty(level, count);
        // Between two kinds the fraction is the chance of the harder one, and where the pick
        // lands among the candidates of that kind.
        const int lower = static_cast<int>(std::floor(aim));
        const double fraction = aim - lower;
        const int kind = random.Unit() < fraction ? std::min(lower + 1, kMaxDifficulty) : lower;
        const GenerateTargets targets = TargetsForDifficulty(kind);
        std::vector<GeneratedLevel> candidates;
        for (int tries = 0; static_cast<int>(candidates.size()) < kCampaignCandidates &&
                            tries < 50 * kCampaignCandidates;
             ++tries) {
            if (auto c = TryOne(targets, random, taken))
                candidates.push_back(std::move(*c));
        }
        // Counting traps takes the most time; the deal above stays in order, so the levels
        // do not depend on the number of cores.
        ParallelFor(
            candidates.size(),
            [&](std::size_t i) {
                candidates[i].deadEnds =
                    DeadEndMoves(BoardFromSlots(candidates[i].slots), candidates[i].solution);
            },
            nullptr);
        if (candidates.empty())
            break;
        std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
            return DifficultyScore(a.solution, a.deadEnds) <
                   DifficultyScore(b.solution, b.deadEnds);
        });
        const double quantile = 0.25 + 0.6 * fraction;
        auto& pick = candidates[static_cast<std::size_t>(
            quantile * static_cast<double>(candidates.size() - 1) + 0.5)];
        taken.insert(SymmetryKey(pick.slots));
        levels.push_back(std::move(pick));
        if (progress)
            progress->Advance();
    }
    return levels;
}

}  // namespace levelkit
