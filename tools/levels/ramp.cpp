/*
 * Turns per-level figures into fault lines. RampFaults runs its rules in order over the same
 * vector: band means, breathers and new kinds, early dead ends, then the varied band, and each
 * rule appends to one list. An index in the vector stands for the level number less one, so
 * callers must pass levels from 1 without gaps. Mean supplies the averages, and VariedKinds the
 * kinds that have to return past the ramp.
 */
#include "tools/levels/ramp.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/levels/format.h"

namespace levelkit {
namespace {

// The mean of `value` over levels [from, to).
double Mean(const std::vector<RampLevel>& levels, std::size_t from, std::size_t to,
            double (*value)(const RampLevel&)) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += value(levels[i]);
    // An empty range gives 0 rather than dividing by zero.
    return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

double Difficulty(const RampLevel& level) {
    return level.difficulty;
}

double SolveRate(const RampLevel& level) {
    return level.play.SolveRate();
}

}  // namespace

BoardKind KindOf(const LevelFacts& facts) {
    return {facts.colours, facts.capacity, facts.emptyHolders};
}

std::string ToString(const BoardKind& kind) {
    return Format("%dx%d+%d", kind.colours, kind.capacity, kind.empty);
}

// Index kVariedRangeFrom - 1 is level 200. The set drops repeats and sorts by BoardKind's
// field-by-field comparison, so faults come in a steady order; with fewer than 200 levels the loop
// never runs and the result is empty.
std::vector<BoardKind> VariedKinds(const std::vector<RampLevel>& levels) {
    std::set<BoardKind> kinds;
    const std::size_t end = std::min<std::size_t>(levels.size(), kRampEnd);
    for (std::size_t i = kVariedRangeFrom - 1; i < end; ++i)
        kinds.insert(levels[i].kind);
    return {kinds.begin(), kinds.end()};
}

std::vector<std::string> RampFaults(const std::vector<RampLevel>& levels) {
    std::vector<std::string> faults;
    const std::size_t ramp = std::min<std::size_t>(levels.size(), kRampEnd);

    // Band after band: harder on average, and won less often by luck.
    for (std::size_t from = kRampBand; from + kRampBand <= ramp; from += kRampBand) {
        // For from = 20 this compares levels 1-20 with 21-40. A last band that is not full is left
        // out: with 50 levels, 41-50 are not judged.
        const std::size_t before = from - kRampBand, to = from + kRampBand;
        const double d0 = Mean(levels, before, from, Difficulty),
                     d1 = Mean(levels, from, to, Difficulty);
        const double r0 = Mean(levels, before, from, SolveRate),
                     r1 = Mean(levels, from, to, SolveRate);
        if (d1 <= d0)
            faults.push_back(
                Format("levels %zu-%zu: mean difficulty %.2f, not above %.2f of levels "
                       "%zu-%zu",
                       from + 1, to, d1, d0, before + 1, from));
        if (r1 >= r0)
            faults.push_back(
                Format("levels %zu-%zu: simulated solve rate %.4f, not below %.4f of "
                       "levels %zu-%zu",
                       from + 1, to, r1, r0, before + 1, from));
    }

    // A breather every fifth level, and each new kind of board first in a level lighter than
    // those just before it.
    std::set<BoardKind> seen;
    for (std::size_t i = 0; i < ramp; ++i) {
        const bool light = (i + 1) % kLightEvery == 0;
        // The insert has to stay left of the && so that kinds of the lesson levels are recorded as
        // seen too; otherwise their next use would count as new.
        const bool fresh = seen.insert(levels[i].kind).second && i >= kLessonLevels;
        if (!light && !fresh)
            continue;
        // At most the four levels before this one: level 10 is measured against 6 to 9, so the
        // previous breather, level 5, does not pull the mean down.
        const std::size_t from = i >= 4 ? i - 4 : 0;
        const double mean = Mean(levels, from, i, Difficulty);
        if (i > 0 && levels[i].difficulty >= mean)
            faults.push_back(
                Format("level %zu (%s%s): difficulty %.1f, not below %.1f of the "
                       "levels before it",
                       i + 1, ToString(levels[i].kind).c_str(), fresh ? ", its first" : "",
                       levels[i].difficulty, mean));
    }
    // Nothing is added to seen here, so each level of such a kind gets its own fault line.
    for (std::size_t i = ramp; i < levels.size(); ++i)
        if (!seen.count(levels[i].kind))
            faults.push_back(Format("level %zu: kind %s first seen past the ramp", i + 1,
                                    ToString(levels[i].kind).c_str()));

    // Dead ends early, for the simulated player and on the shortest way alike.
    bool trapped = false, trapOnTheWay = false;
    for (std::size_t i = 0; i < std::min<std::size_t>(levels.size(), kFirstDeadEndBy); ++i) {
        // The two findings may come from different levels; a sheet shorter than kFirstDeadEndBy is
        // not judged.
        trapped = trapped || levels[i].play.deadEnds > 0;
        trapOnTheWay = trapOnTheWay || levels[i].deadEndMoves > 0;
    }
    if (levels.size() >= kFirstDeadEndBy && !(trapped && trapOnTheWay))
        faults.push_back(Format("no dead end by level %d", kFirstDeadEndBy));

    // The varied band: within the difficulties of the ramp's last stretch, every kind of that
    // stretch, no long run of one kind.
    if (levels.size() <= static_cast<std::size_t>(kRampEnd))
        return faults;
    // Past the return above the ramp is complete, so this index exists and ramp equals kRampEnd.
    double lo = levels[kVariedRangeFrom - 1].difficulty, hi = lo;
    for (std::size_t i = kVariedRangeFrom - 1; i < ramp; ++i) {
        lo = std::min(lo, levels[i].difficulty);
        hi = std::max(hi, levels[i].difficulty);
    }
    std::map<BoardKind, int> shown;
    std::size_t run = 0;
    for (std::size_t i = ramp; i < levels.size(); ++i) {
        const RampLevel& l = levels[i];
        ++shown[l.kind];
        if (l.difficulty < lo || l.difficulty > hi)
            faults.push_back(
                Format("level %zu: difficulty %.1f outside %.1f to %.1f of levels "
                       "%d-%d",
                       i + 1, l.difficulty, lo, hi, kVariedRangeFrom, kRampEnd));
        run = i > ramp && levels[i - 1].kind == l.kind ? run + 1 : 1;
        // Equality reports a run once, at its fourth level: levels 301-304 of one kind give one
        // fault, and a fifth adds none.
        if (run == kLongestRun + 1)
            faults.push_back(Format("levels %zu-%zu: more than %d of kind %s in a row",
                                    i + 1 - kLongestRun, i + 1, kLongestRun,
                                    ToString(l.kind).c_str()));
    }
    for (const BoardKind& kind : VariedKinds(levels))
        if (!shown.count(kind))
            faults.push_back(Format("kind %s of the ramp never comes past level %d",
                                    ToString(kind).c_str(), kRampEnd));
    return faults;
}

}  // namespace levelkit
