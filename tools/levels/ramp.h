// The shape a campaign must keep, checked on its figures: over the first kRampEnd levels each
// band of kRampBand levels harder on average than the one before and solved less often by the
// simulated player, a lighter level every fifth, dead ends early, each new kind of board first
// in a lighter level; after that a varied band of every kind at the difficulties of the ramp's
// last stretch, with no long run of one kind.
#pragma once

#include <compare>
#include <string>
#include <vector>

#include "tools/levels/difficulty.h"
#include "tools/levels/simulated_player.h"

namespace levelkit {

inline constexpr int kRampEnd = 300;
inline constexpr int kRampBand = 20;
inline constexpr int kLightEvery = 5;
inline constexpr int kFirstDeadEndBy = 15;
inline constexpr int kVariedRangeFrom = 200;  // the varied band keeps to levels 200..kRampEnd
inline constexpr int kLongestRun = 3;         // levels of one kind in a row past the ramp
// The hand-made first levels each teach one kind; a new kind must come lighter only after them.
inline constexpr int kLessonLevels = 3;

// Colours, rings per holder, empty holders; how many holders and rows follow from them.
struct BoardKind {
    int colours = 0;
    int capacity = 0;
    int empty = 0;
    auto operator<=>(const BoardKind&) const = default;
};
BoardKind KindOf(const LevelFacts& facts);
std::string ToString(const BoardKind& kind);  // "5x4+2": five colours of four, two free

// One level's figures as the rules read them, in sheet order from level 1.
struct RampLevel {
    BoardKind kind;
    double difficulty = 0.0;
    int deadEndMoves = 0;
    SimulatedPlay play;
};

// One line per broken rule; empty when the campaign keeps its shape. A sheet shorter than
// kRampEnd is checked as far as it goes.
std::vector<std::string> RampFaults(const std::vector<RampLevel>& levels);

// The kinds the varied band must show: every kind of levels kVariedRangeFrom to kRampEnd. The
// first small boards cannot be dealt as hard as that, so they do not count.
std::vector<BoardKind> VariedKinds(const std::vector<RampLevel>& levels);

}  // namespace levelkit
