// The colour measures against their published test data, and the shipped ring colours held apart
// for normal vision and for the three kinds of colour blindness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/spindle_process.h"
#include "tools/colours/colour_metrics.h"
#include "tools/colours/colour_report.h"
#include "tools/levels/level_sheet.h"

namespace {

using colours::Lab;
using colours::Vision;

// Sharma, Wu & Dalal 2005, table 1: L*a*b* of both colours and their ΔE2000, to 4 decimals. The
// pairs sit on the formula's branches (hue wrap, achromatic, mean hue round 0 degrees).
struct SharmaPair {
    Lab first, second;
    double deltaE;
};
// Failures name a row by its position, counted from 1. Pairs 7 and 8 are the same two colours in
// swapped order. Pairs 9 to 12 step b* of the second colour from 0.0009 to 0.0012: past 0.0010 the
// two hues lie more than 180 degrees apart, the mean hue flips to the other side, and the expected
// distance jumps from 7.1792 to 7.2195. Pairs 13 to 15 cross the same break along the other axis.
const SharmaPair kSharma[] = {
    {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

TEST(DeltaE2000, MatchesThePublishedTestPairsBothWays) {
    int index = 0;
    for (const SharmaPair& pair : kSharma) {
        ++index;
        // Half a unit of the fourth decimal: the result has to round to the published figure.
        EXPECT_NEAR(colours::DeltaE2000(pair.first, pair.second), pair.deltaE, 5e-5)
            << "pair " << index;
        // The formula works with a signed hue difference and a mean hue, so a wrap handled for one
        // sign alone would pass the first check and fail this one.
        EXPECT_NEAR(colours::DeltaE2000(pair.second, pair.first), pair.deltaE, 5e-5)
            << "pair " << index << " reversed";
    }
}

// SeenAs with normal vision serves here as the plain sRGB to L*a*b* conversion. White at exactly
// 100, 0, 0 ties it to the reference white, and the mid grey (119 gives L* 50.03) tests the
// transfer curve between the two ends.
TEST(Lab, SrgbPrimariesAndWhiteLandWhereTheStandardPutsThem) {
    struct Case {
        colours::Srgb colour;
        Lab expected;
    };
    const Case cases[] = {
        {{255, 255, 255}, {100.0, 0.0, 0.0}},   {{0, 0, 0}, {0.0, 0.0, 0.0}},
        {{255, 0, 0}, {53.24, 80.09, 67.20}},   {{0, 255, 0}, {87.73, -86.18, 83.18}},
        {{0, 0, 255}, {32.30, 79.19, -107.86}}, {{119, 119, 119}, {50.03, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        const Lab lab = colours::SeenAs(c.colour, Vision::Normal);
        // The expected values carry two decimals, so the tolerance has to cover their rounding.
        EXPECT_NEAR(lab.L, c.expected.L, 0.02) << colours::Hex(c.colour);
        EXPECT_NEAR(lab.a, c.expected.a, 0.02) << colours::Hex(c.colour);
        EXPECT_NEAR(lab.b, c.expected.b, 0.02) << colours::Hex(c.colour);
    }
}

// A simulation that tinted greys would shift the other colours too, and the distances measured
// after it would mean little.
TEST(Simulation, LeavesGreysAloneForEveryEye) {
    for (Vision vision : colours::kVisions)
        for (int level : {0, 64, 128, 200, 255}) {
            const colours::Srgb grey{level, level, level};
            // The bound leaves room for rounding in the conversion, where a test for equality
            // would not.
            EXPECT_LT(colours::DeltaE2000(colours::SeenAs(grey, vision),
                                          colours::SeenAs(grey, Vision::Normal)),
                      0.05)
                << colours::VisionName(vision) << " " << level;
        }
}

// The table the game shipped before, and pairs in it that one eye could not tell apart: each
// deficiency loses its own axis, so normal vision and another deficiency keep the pair apart.
TEST(Simulation, CollapsesEachDeficiencysOwnConfusionPairs) {
    // These six also stand in the ten-colour list given to the tool in the last test: blue and
    // purple are its numbers 2 and 5, red and brown 1 and 9, green and teal 4 and 7.
    const colours::Srgb blue{0x3B, 0x82, 0xF6}, purple{0xA8, 0x55, 0xF7};
    const colours::Srgb red{0xE8, 0x45, 0x3C}, brown{0x8B, 0x5E, 0x34};
    const colours::Srgb green{0x22, 0xC5, 0x5E}, teal{0x14, 0xB8, 0xA6};
    struct Case {
        colours::Srgb first, second;
        Vision confused;
        // Upper limit for the pair's distance as the confused eye sees it, set per pair.
        double below;
        Vision apart;  // another deficiency that still tells them apart
    };
    const Case cases[] = {
        {blue, purple, Vision::Deuteranopia, 2.5, Vision::Tritanopia},
        {red, brown, Vision::Protanopia, 4.0, Vision::Deuteranopia},
        {green, teal, Vision::Tritanopia, 4.5, Vision::Protanopia},
    };
    // Both colours go through the same simulation before they are measured; with one left as it
    // is, the result would mix in the shift that the simulation itself makes.
    auto distance = [](colours::Srgb x, colours::Srgb y, Vision vision) {
        return colours::DeltaE2000(colours::SeenAs(x, vision), colours::SeenAs(y, vision));
    };
    for (const Case& c : cases) {
        const std::string name = colours::Hex(c.first) + " " + colours::Hex(c.second);
        // The three limits work together. A simulation that squashed all colours would meet this
        // one but break the last, and one that changed nothing would fail here, since the pair is
        // more than 18 apart for normal vision.
        EXPECT_LT(distance(c.first, c.second, c.confused), c.below) << name;
        EXPECT_GT(distance(c.first, c.second, Vision::Normal), 18.0) << name;
        EXPECT_GT(distance(c.first, c.second, c.apart), 12.0) << name;
    }
}

// Gives an empty table when the scene yields none, which the caller's size check turns into a
// failure. The order of the scene is kept, because pairs are named by position.
std::vector<colours::Srgb> ShippedTable() {
    std::vector<colours::Srgb> table;
    if (auto scene = levelkit::ColourTableFromScene(SPINDLE_DATA_DIR))
        for (const levelkit::Rgb& c : *scene)
            table.push_back({c.r, c.g, c.b});
    return table;
}

TEST(ShippedColours, EveryPairStandsApartForEveryEye) {
    const std::vector<colours::Srgb> table = ShippedTable();
    ASSERT_EQ(table.size(), 10u);
    // The figures the table was chosen with; a new table must keep the bounds of 20 and 12.
    const double closest[] = {21.7, 13.6, 13.5, 13.5};
    // One index walks kVisions and closest together, so the figures must stand in the order of
    // kVisions, and a vision added there needs a figure here or the read runs past the array.
    for (std::size_t v = 0; v < colours::kVisions.size(); ++v) {
        const Vision vision = colours::kVisions[v];
        const auto pairs = colours::PairsByDistance(table, vision);
        // Ten colours make 10 * 9 / 2 = 45 pairs when a pair is counted once, whichever colour
        // comes first. Stopping here on a mismatch also keeps front() off an empty list.
        ASSERT_EQ(pairs.size(), 45u);
        const double bound = vision == Vision::Normal ? 20.0 : 12.0;
        // The list starts with the closest pair, so if that one clears the bound the rest do too.
        // Positions count from 0, and the 1 added gives the numbering that the tool prints.
        EXPECT_GE(pairs.front().deltaE, bound)
            << colours::VisionName(vision) << " " << pairs.front().first + 1 << "-"
            << pairs.front().second + 1;
        // This pins the figure itself: a table with wider gaps fails here as well until closest is
        // updated.
        EXPECT_NEAR(pairs.front().deltaE, closest[v], 0.05) << colours::VisionName(vision);
    }
}

TEST(ColourTool, PrintsTheClosestPairsAndFailsATableThatCollapses) {
    // Without colours among the arguments the tool judges the shipped table, and --pairs 2 makes
    // it list two pairs per vision.
    const Outcome shipped = RunCommand("'" SPINDLE_BIN_DIR "/spindle-colours' --pairs 2");
    EXPECT_EQ(shipped.status, 0) << shipped.output;
    // Whole lines are matched, spacing included. Their first distances are the figures in closest
    // above, so a new table means changing both places.
    for (const char* line :
         {"normal        1-6 21.7  5-8 22.7  ok\n", "protanopia    2-5 13.6  7-10 13.6  ok\n",
          "deuteranopia  3-6 13.5  1-6 13.5  ok\n", "tritanopia    4-7 13.5  6-8 13.5  ok\n"})
        EXPECT_NE(shipped.output.find(line), std::string::npos) << line << shipped.output;

    // The single quotes matter: a bare # at the start of a word would make the shell drop the rest
    // of the line as a comment.
    const Outcome old = RunCommand("'" SPINDLE_BIN_DIR
                                   "/spindle-colours' --pairs 1 '#E8453C' '#3B82F6' '#F5C518' "
                                   "'#22C55E' '#A855F7' '#F97316' '#14B8A6' '#EC4899' '#8B5E34' "
                                   "'#E5E7EB'");
    // Status 1 means the table was read but has a pair under its bound; 2, below, means an
    // argument could not be read.
    EXPECT_EQ(old.status, 1) << old.output;
    EXPECT_NE(old.output.find("normal        1-6 18.3  below 20\n"), std::string::npos)
        << old.output;
    // Pair 2-5 is the blue and purple of the confusion test, where the same distance has to stay
    // under 2.5.
    EXPECT_NE(old.output.find("deuteranopia  2-5 0.9  below 12\n"), std::string::npos)
        << old.output;

    // Five digits make the first colour malformed, while the second is well formed, so the message
    // can be about the first alone.
    const Outcome bad = RunCommand("'" SPINDLE_BIN_DIR "/spindle-colours' '#12345' '#FFFFFF'");
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find("not a colour: #12345"), std::string::npos) << bad.output;
}

}  // namespace
