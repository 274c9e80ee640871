// The campaign's shape: each rule of the ramp caught on a made-up campaign broken in one place,
// and the shipped sheet keeps them all.
#include "tools/levels/ramp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/levels/level_sheet.h"
#include "tools/levels/solve_all.h"
#include "tools/levels/stats.h"

namespace {

using levelkit::BoardKind;
using levelkit::RampLevel;

// 400 levels that keep every rule: the three lessons, then from level 5 a kind a colour larger
// every 50 levels (each first in a breather), difficulty 0.2 a level with a dip every fifth, the
// player's wins halving every 70 levels, a trap at level 3; past 300 the kinds of levels 200 to
// 300 in turn, at difficulties within theirs.
std::vector<RampLevel> GoodCampaign() {
    std::vector<RampLevel> levels(400);
    for (int n = 1; n <= 400; ++n) {
        RampLevel& l = levels[static_cast<std::size_t>(n - 1)];
        // A kind reads as colours, ring height and empty holders, so {5, 4, 1} is reported as
        // 5x4+1. Integer division moves it on at multiples of 50: level 49 has 3 colours, level 50
        // has 4, level 300 has 9. Past 300 the remainder cycles through 7, 8 and 9 colours, the
        // kinds of levels 200 to 300.
        if (n <= 4)
            l.kind = n == 1 ? BoardKind{2, 3, 1} : n == 2 ? BoardKind{3, 3, 1} : BoardKind{2, 4, 1};
        else if (n <= 300)
            l.kind = {3 + n / 50, 4, 1};
        else
            l.kind = {7 + n % 3, 4, 1};
        // Level 200 gives 10 + 40 - 3 = 47.0 and level 299 gives 69.8, the lowest and highest of
        // levels 200 to 300. The 50 to 59 used past 300 lies within them.
        l.difficulty = n <= 300 ? 10.0 + 0.2 * n - (n % 5 == 0 ? 3.0 : 0.0) : 50.0 + n % 10;
        l.play.tries = 1000;
        // Level 70 gets 400 wins of 1000 tries and level 140 gets 200; level 400 still has 15, so
        // the rate does not reach zero.
        l.play.solved = static_cast<int>(std::lround(800.0 * std::exp2(-n / 70.0)));
        l.play.deadEnds = n == 3 ? 100 : 0;
        l.deadEndMoves = n == 3 ? 1 : 0;
    }
    return levels;
}

TEST(Ramp, EachRuleBrokenOnceIsReportedAndTheGoodCampaignPasses) {
    // The unbroken campaign has to be free of faults first, or a case below could match a fault it
    // did not cause.
    const auto good = levelkit::RampFaults(GoodCampaign());
    for (const auto& fault : good)
        ADD_FAILURE() << fault;

    auto at = [](std::vector<RampLevel>& levels, int n) -> RampLevel& {
        return levels[static_cast<std::size_t>(n - 1)];
    };
    struct Case {
        const char* broken;
        std::function<void(std::vector<RampLevel>&)> breakIt;
        const char* fault;
    } cases[] = {
        {"a flat band",
         [&](auto& l) {
             // Copying the band before, dips included, gives both the same mean, where 20 levels
             // at 0.2 should add 4.0.
             for (int n = 41; n <= 60; ++n)
                 at(l, n).difficulty = at(l, n - 20).difficulty;
         },
         "levels 41-60: mean difficulty"},
        {"a band won more often",
         [&](auto& l) {
             // 900 wins is far above the 297 of level 100, so the rate rises where it should fall.
             for (int n = 101; n <= 120; ++n)
                 at(l, n).play.solved = 900;
         },
         "levels 101-120: simulated solve rate"},
        {"no breather", [&](auto& l) { at(l, 145).difficulty += 10.0; }, "level 145 (5x4+1)"},
        {"a new kind in a hard level",
         [&](auto& l) {
             // Level 151 is no breather, and 9x4+1 otherwise first comes at level 300.
             at(l, 151).kind = {9, 4, 1};
         },
         "level 151 (9x4+1, its first)"},
        {"no dead end early", [&](auto& l) { at(l, 3).play.deadEnds = 0; },
         "no dead end by level 15"},
        {"a varied level too hard", [&](auto& l) { at(l, 350).difficulty = 80.0; },
         "level 350: difficulty 80.0 outside 47.0 to 69.8"},
        {"a long run of one kind",
         [&](auto& l) {
             // Level 324 has this kind already, so the run is five long; the expected report names
             // the first four, where the limit of 3 is passed.
             for (int n = 320; n <= 323; ++n)
                 at(l, n).kind = {7, 4, 1};
         },
         "levels 320-323: more than 3 of kind 7x4+1"},
        {"a kind of the ramp missing past it",
         [&](auto& l) {
             // Using 8x4+1 in its place makes runs of two at most, which keeps the rule on long
             // runs out of this case.
             for (int n = 301; n <= 400; ++n)
                 if (at(l, n).kind == BoardKind{9, 4, 1})
                     at(l, n).kind = {8, 4, 1};
         },
         "kind 9x4+1 of the ramp never comes past level 300"},
        {"a kind first seen past the ramp",
         [&](auto& l) {
             at(l, 360).kind = {4, 5, 1};
         },
         "level 360: kind 4x5+1 first seen past the ramp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broken);
        // A fresh campaign per case, so one break does not carry over into the next.
        auto levels = GoodCampaign();
        c.breakIt(levels);
        const auto faults = levelkit::RampFaults(levels);
        ASSERT_FALSE(faults.empty());
        bool named = false;
        // A break may upset other rules too, so the expected text may be in any of the faults.
        for (const auto& f : faults)
            named = named || f.find(c.fault) != std::string::npos;
        EXPECT_TRUE(named) << "first fault: " << faults.front();
    }
}

TEST(ShippedLevels, AThousandLevelsKeepTheRamp) {
    const auto sheet = levelkit::ReadLevelSheet(SPINDLE_DATA_DIR "/Sheets/LevelDesign.csv");
    ASSERT_GE(sheet.levels.size(), 1000u);
    // Sized before the parallel loop: each call writes its own element and the vector does not
    // grow, so no lock is needed.
    std::vector<levelkit::LevelStats> stats(sheet.levels.size());
    levelkit::ParallelFor(
        stats.size(),
        [&](std::size_t i) {
            const auto& slots = *sheet.levels[i].slots;
            const auto board = levelkit::BoardFromSlots(slots);
            stats[i].facts = levelkit::FactsOf(slots);
            // The solution has to come first, as the dead-end count and the simulated play both
            // take it.
            stats[i].solution = levelkit::Solve(board);
            stats[i].deadEnds = levelkit::DeadEndMoves(board, stats[i].solution);
            stats[i].play = levelkit::PlayAtRandom(board, stats[i].solution);
        },
        nullptr);
    const auto faults = levelkit::RampFaults(levelkit::RampLevels(stats));
    for (const auto& fault : faults)
        ADD_FAILURE() << fault;
}

}  // namespace
