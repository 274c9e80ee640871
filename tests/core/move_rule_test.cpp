// The one stacking and sorted rule, for the colour types its users store: the game's and the
// level kit's int ids and the solver's packed 16-bit cells.
#include "puzzle/move_rule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Checks the stacking and sorting rule against one table, run once for each colour type so that
// both must agree. An empty holder takes any colour, even at capacity 0; otherwise there must be
// room and the top ring must match. A holder counts as sorted when it is empty, or when it is at
// or over capacity with a single colour.
struct RuleCase {
    const char* what;
    std::vector<int> rings;  // bottom first
    int capacity;
    std::vector<int> takes;  // colours CanPut allows
    std::vector<int> refuses;
    bool sorted;
};

const std::vector<RuleCase>& Cases() {
    // Built on the first call and then shared by the tests of both colour types.
    static const std::vector<RuleCase> cases = {
        {"empty", {}, 4, {1, 2, 300}, {}, true},
        {"empty, capacity 0", {}, 0, {1, 2}, {}, true},
        {"one ring on capacity 0", {5}, 0, {}, {5, 1}, true},
        {"one ring on capacity 1", {5}, 1, {}, {5, 1}, true},
        {"one ring with room", {6}, 5, {6}, {5, 7}, false},
        {"two colours with room, top decides", {1, 2}, 4, {2}, {1, 3}, false},
        {"one colour, a slot left", {3, 3, 3}, 4, {3}, {1}, false},
        {"full of one colour", {3, 3, 3, 3}, 4, {}, {3, 1}, true},
        {"full, bottom ring differs", {1, 3, 3, 3}, 4, {}, {3, 1}, false},
        {"full, middle ring differs", {3, 1, 3, 3}, 4, {}, {3, 1}, false},
        {"full, top ring differs", {3, 3, 3, 1}, 4, {}, {1, 3}, false},
        {"over capacity, one colour", {4, 4, 4}, 2, {}, {4}, true},
        {"over capacity, two colours", {4, 2, 4}, 2, {}, {4, 2}, false},
    };
    return cases;
}

template <typename Colour>
class MoveRule : public ::testing::Test {};

using ColourTypes = ::testing::Types<int, std::uint16_t>;
TYPED_TEST_SUITE(MoveRule, ColourTypes);

TYPED_TEST(MoveRule, TakesAndSortsAsTheTableSays) {
    using Colour = TypeParam;
    for (const RuleCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        // The range constructor converts each int id to the tested type, so ids in the table must
        // fit in 16 bits.
        const std::vector<Colour> rings(c.rings.begin(), c.rings.end());
        // For {1, 2} at capacity 4, colour 2 is taken, while 1 and 3 are refused below.
        for (int colour : c.takes)
            EXPECT_TRUE(move_rule::CanPut(rings, c.capacity, static_cast<Colour>(colour)))
                << "colour " << colour;
        for (int colour : c.refuses)
            EXPECT_FALSE(move_rule::CanPut(rings, c.capacity, static_cast<Colour>(colour)))
                << "colour " << colour;
        EXPECT_EQ(move_rule::IsSorted<Colour>(rings, c.capacity), c.sorted);
    }
}

}  // namespace
