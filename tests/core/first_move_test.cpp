#include "core/first_move.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Slots = std::vector<std::vector<int>>;

struct FirstMoveCase {
    const char* name;
    Slots slots;
    std::optional<RingMove> expected;
};

class FirstMoveTable : public ::testing::TestWithParam<FirstMoveCase> {};

TEST_P(FirstMoveTable, IsTheFirstMoveOfAShortestSolution) {
    EXPECT_EQ(FirstMoveOfShortestSolution(GetParam().slots), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, FirstMoveTable,
    ::testing::Values(
        // One move solves it: the lone 2 onto the other 2s, not into the empty holder.
        FirstMoveCase{"OneMove", {{1, 1, 1}, {2, 2, 0}, {2, 0, 0}, {0, 0, 0}}, RingMove{2, 1}},
        // Two shortest solutions of three moves: the one moving from the lower holder first.
        FirstMoveCase{"TiesGoToTheLowerHolder", {{1, 1, 2}, {2, 2, 1}, {0, 0, 0}}, RingMove{0, 2}},
        FirstMoveCase{"AlreadySorted", {{1, 1, 1}, {0, 0, 0}}, std::nullopt},
        // Full holders of mixed colours and nowhere to go.
        FirstMoveCase{"Stuck", {{1, 2}, {2, 1}}, std::nullopt},
        FirstMoveCase{"NoHolders", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
