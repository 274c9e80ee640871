#include "tools/levels/generate.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "tools/levels/board_symmetry.h"
#include "tools/levels/difficulty.h"
#include "tools/levels/ramp.h"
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
    return GeneratedLevel{std::move(slots), std::move(solution), 0, {}};
}

// The campaign's kinds of board in the order they come, each one step from a kind before it (a
// colour more, taller holders, a free holder fewer, a second row), and the level that first
// shows it: a breather, so the new kind comes as a lighter level. Five holders of five rings are
// left out: their back row runs into the top bar of a 9:16 screen.
struct Step {
    BoardKind kind;
    int first;
};
constexpr Step kLadder[] = {
    {{2, 3, 1}, 1},   {{3, 3, 1}, 2},   {{2, 4, 1}, 3},   {{3, 4, 1}, 5},   {{3, 4, 2}, 10},
    {{4, 4, 2}, 40},  {{4, 4, 1}, 50},  {{3, 5, 1}, 60},  {{5, 4, 2}, 65},  {{4, 5, 2}, 80},
    {{5, 4, 1}, 100}, {{6, 4, 2}, 135}, {{5, 5, 2}, 150}, {{6, 4, 1}, 170}, {{7, 4, 2}, 190},
    {{5, 5, 1}, 210}, {{7, 4, 1}, 230}, {{6, 5, 1}, 250}, {{8, 4, 1}, 270}, {{7, 5, 1}, 290},
};

// Boards dealt per kind for an ordinary level, for a level that brings a new kind, and for a
// level of the varied band.
constexpr int kPerKind = 6;
constexpr int kPerNewKind = 32;
constexpr int kPerVaried = 8;
// Kinds tried for one ordinary level, the newest first.
constexpr int kKindsPerLevel = 4;

double Score(const GeneratedLevel& l) {
    return DifficultyScore(l.solution, l.deadEnds, l.play);
}

GeneratedLevel Judged(const HolderList& slots) {
    GeneratedLevel level{slots, Solve(BoardFromSlots(slots)), 0, {}};
    const Board board = BoardFromSlots(slots);
    level.deadEnds = DeadEndMoves(board, level.solution);
    level.play = PlayAtRandom(board, level.solution);
    return level;
}

// The campaign as it is dealt: the levels so far, the boards taken, and the difficulties seen
// for each kind, which say which kinds can reach a level's aim.
struct CampaignDeal {
    explicit CampaignDeal(std::uint32_t seed) : random(seed) {}

    LevelRandom random;
    std::vector<GeneratedLevel> levels;
    std::set<std::string> taken;
    std::map<BoardKind, std::pair<double, double>> reach;
    std::vector<BoardKind> bag;           // the varied band's kinds still to come this round
    std::map<BoardKind, int> introduced;  // kinds shown so far, with the level that brought each

    void Keep(GeneratedLevel level) {
        taken.insert(SymmetryKey(level.slots));
        levels.push_back(std::move(level));
    }

    // Deals up to `count` boards of the kind onto `into`, not yet judged.
    void Deal(const BoardKind& kind, int count, std::vector<GeneratedLevel>& into) {
        GenerateTargets t;
        t.colours = kind.colours;
        t.capacity = kind.capacity;
        t.emptyHolders = kind.empty;
        for (int dealt = 0, tries = 0; dealt < count && tries < 50 * count; ++tries)
            if (auto c = TryOne(t, random, taken)) {
                into.push_back(std::move(*c));
                ++dealt;
            }
    }

    // Judges the candidates from `from` on, all at once, and notes how hard each kind came.
    // Counting traps and playing at random take the most time, hence the threads; the deal stays
    // in order, so the levels do not depend on the number of cores.
    void Judge(std::vector<GeneratedLevel>& candidates, std::size_t from) {
        ParallelFor(
            candidates.size() - from,
            [&](std::size_t i) {
                GeneratedLevel& c = candidates[from + i];
                const Board board = BoardFromSlots(c.slots);
                c.deadEnds = DeadEndMoves(board, c.solution);
                c.play = PlayAtRandom(board, c.solution);
            },
            nullptr);
        for (std::size_t i = from; i < candidates.size(); ++i) {
            const double score = Score(candidates[i]);
            auto [it, fresh] =
                reach.try_emplace(KindOf(FactsOf(candidates[i].slots)), score, score);
            it->second.first = std::min(it->second.first, score);
            it->second.second = std::max(it->second.second, score);
        }
    }

    // Whether the levels so far keep the ramp's rules.
    bool KeepsTheRamp() const {
        std::vector<levelkit::RampLevel> ramp;
        for (const auto& l : levels)
            ramp.push_back({KindOf(FactsOf(l.slots)), Score(l), l.deadEnds, l.play});
        return RampFaults(ramp).empty();
    }

    // Takes back the levels from `count` on, to deal them again.
    void DropFrom(std::size_t count) {
        for (std::size_t i = count; i < levels.size(); ++i)
            taken.erase(SymmetryKey(levels[i].slots));
        levels.resize(count);
        std::erase_if(introduced,
                      [&](const auto& kind) { return kind.second > static_cast<int>(count); });
    }

    double MeanOfLastFour() const {
        const std::size_t n = std::min<std::size_t>(4, levels.size());
        double sum = 0.0;
        for (std::size_t i = levels.size() - n; i < levels.size(); ++i)
            sum += Score(levels[i]);
        return n ? sum / static_cast<double>(n) : 0.0;
    }

    bool RampLevel(int level) {
        const double lighterThan = MeanOfLastFour() - 0.5;
        const double aim = CampaignDifficulty(level), aimRate = CampaignSolveRate(level);
        const bool light = level % kLightEvery == 0;
        // From a quarter of the way into a band, a level that would leave the band no harder
        // than the one before, or won as often, costs more: the bands rise however the deals
        // fall.
        const int inBand = (level - 1) % kRampBand;
        const std::size_t bandStart = levels.size() - static_cast<std::size_t>(inBand);
        double bandD = 0.0, bandR = 0.0, prevD = 0.0, prevR = 0.0;
        for (std::size_t i = bandStart; i < levels.size(); ++i) {
            bandD += Score(levels[i]);
            bandR += levels[i].play.SolveRate();
        }
        const bool steer = level > kRampBand && inBand >= kRampBand / 4;
        if (steer) {
            for (std::size_t i = bandStart - kRampBand; i < bandStart; ++i) {
                prevD += Score(levels[i]) / kRampBand;
                prevR += levels[i].play.SolveRate() / kRampBand;
            }
        }
        auto cost = [&](const GeneratedLevel& c) {
            const double d = Score(c);
            const double r = c.play.SolveRate();
            double penalty = light && d >= lighterThan ? 1000.0 + d : 0.0;
            if (steer && ((bandD + d) / (inBand + 1) <= prevD + 0.5 ||
                          (bandR + r) / (inBand + 1) >= 0.93 * prevR))
                penalty += 50.0;
            return penalty + std::abs(d - aim) +
                   20.0 * std::abs(std::log10((r + 0.002) / (aimRate + 0.002)));
        };
        auto best = [&](std::vector<GeneratedLevel>& candidates) {
            Keep(std::move(*std::min_element(
                candidates.begin(), candidates.end(),
                [&](const auto& a, const auto& b) { return cost(a) < cost(b); })));
        };
        std::vector<GeneratedLevel> candidates;
        for (const Step& step : kLadder) {
            if (!light || step.first > level || introduced.count(step.kind))
                continue;
            // A new kind, in a deal lighter than the levels before it; when none is, it waits
            // for the next breather.
            for (int round = 0; round < 4; ++round) {
                const std::size_t from = candidates.size();
                Deal(step.kind, kPerNewKind, candidates);
                Judge(candidates, from);
                std::erase_if(candidates, [&](const auto& c) { return Score(c) >= lighterThan; });
                if (!candidates.empty())
                    break;
            }
            if (candidates.empty())
                break;
            best(candidates);
            introduced[step.kind] = level;
            return true;
        }
        std::vector<BoardKind> kinds;
        for (auto step = std::rbegin(kLadder); step != std::rend(kLadder); ++step) {
            if (!introduced.count(step->kind) || static_cast<int>(kinds.size()) >= kKindsPerLevel)
                continue;
            const auto seen = reach.find(step->kind);
            if (seen == reach.end() ||
                (seen->second.first - 3.0 <= aim && aim <= seen->second.second + 3.0))
                kinds.push_back(step->kind);
        }
        for (auto step = std::rbegin(kLadder); kinds.empty() && step != std::rend(kLadder); ++step)
            if (introduced.count(step->kind))
                kinds.push_back(step->kind);
        for (const BoardKind& kind : kinds)
            Deal(kind, kPerKind, candidates);
        if (candidates.empty())
            return false;
        Judge(candidates, 0);
        best(candidates);
        return true;
    }

    bool VariedLevel() {
        double lo = Score(levels[kVariedRangeFrom - 1]), hi = lo;
        for (int i = kVariedRangeFrom - 1; i < kRampEnd; ++i) {
            lo = std::min(lo, Score(levels[static_cast<std::size_t>(i)]));
            hi = std::max(hi, Score(levels[static_cast<std::size_t>(i)]));
        }
        const BoardKind last = KindOf(FactsOf(levels.back().slots));
        for (int attempt = 0; attempt < 64; ++attempt) {
            if (bag.empty()) {
                for (const Step& step : kLadder) {
                    const auto seen = reach.find(step.kind);
                    if (introduced.count(step.kind) && seen != reach.end() &&
                        seen->second.second >= lo && seen->second.first <= hi)
                        bag.push_back(step.kind);
                }
                for (int i = static_cast<int>(bag.size()) - 1; i > 0; --i)
                    std::swap(bag[static_cast<std::size_t>(i)],
                              bag[static_cast<std::size_t>(random.Below(i + 1))]);
            }
            std::size_t pick = bag.size() - 1;
            if (bag[pick] == last && bag.size() > 1)
                pick = 0;
            const BoardKind kind = bag[pick];
            bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(pick));
            const auto& seen = reach[kind];
            const double low = std::max(lo, seen.first), high = std::min(hi, seen.second);
            const double aim = low + (high - low) * random.Unit();
            std::vector<GeneratedLevel> candidates;
            for (int round = 0; round < 3; ++round) {
                const std::size_t from = candidates.size();
                Deal(kind, kPerVaried, candidates);
                Judge(candidates, from);
                std::erase_if(candidates,
                              [&](const auto& c) { return Score(c) < lo || Score(c) > hi; });
                if (!candidates.empty())
                    break;
            }
            if (candidates.empty())
                continue;
            Keep(std::move(*std::min_element(
                candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
                    return std::abs(Score(a) - aim) < std::abs(Score(b) - aim);
                })));
            return true;
        }
        return false;
    }
};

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

double CampaignDifficulty(int level) {
    const double along = std::clamp(
        static_cast<double>(level - kLessonLevels - 1) / (kRampEnd - kLessonLevels - 1), 0.0, 1.0);
    const double d = 16.0 + 50.0 * std::pow(along, 0.8);
    return level % kLightEvery == 0 ? 0.55 * d : d;
}

double CampaignSolveRate(int level) {
    const double along = std::clamp(
        static_cast<double>(level - kLessonLevels - 1) / (kRampEnd - kLessonLevels - 1), 0.0, 1.0);
    const double r = 0.32 * std::exp(-3.3 * along);
    return level % kLightEvery == 0 ? 1.3 * r : r;
}

std::vector<GeneratedLevel> Campaign(const std::vector<HolderList>& opening, int count,
                                     std::uint32_t seed, ProgressBar* progress) {
    CampaignDeal deal(seed);
    for (const auto& slots : opening) {
        if (static_cast<int>(deal.levels.size()) >= count)
            break;
        deal.Keep(Judged(slots));
        deal.introduced.try_emplace(KindOf(FactsOf(slots)), static_cast<int>(deal.levels.size()));
        if (progress)
            progress->Advance();
    }
    // A band of the ramp that breaks a rule is dealt again, from where the deal has got to.
    constexpr int kBandDeals = 8;
    int dealsOfThisBand = 1;
    int bandStart = static_cast<int>(deal.levels.size());  // levels kept before this band
    for (int level = bandStart + 1; level <= count; ++level) {
        if (!(level <= kRampEnd ? deal.RampLevel(level) : deal.VariedLevel()))
            break;
        if (level <= kRampEnd && level % kRampBand == 0) {
            if (!deal.KeepsTheRamp() && dealsOfThisBand < kBandDeals) {
                ++dealsOfThisBand;
                deal.DropFrom(static_cast<std::size_t>(bandStart));
                level = bandStart;
                continue;
            }
            dealsOfThisBand = 1;
            if (progress)
                progress->Advance(static_cast<std::size_t>(level - bandStart));
            bandStart = level;
        } else if (level > kRampEnd && progress) {
            progress->Advance();
        }
    }
    return std::move(deal.levels);
}

}  // namespace levelkit
