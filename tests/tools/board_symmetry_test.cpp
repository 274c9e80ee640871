// Duplicates up to symmetry: a board with its holders reordered or its colours renamed (a mirror
// image does both) has the same key; any other board has another.
#include "tools/levels/board_symmetry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using levelkit::SymmetryKey;

struct SymmetryCase {
    const char* what;
    HolderList a, b;
    bool same;
};

TEST(SymmetryKey, MatchesReorderedAndRenamedBoardsOnly) {
    const HolderList level = {{1, 2, 3, 1}, {3, 2, 2, 2}, {3, 1, 1, 3}, {0, 0, 0, 0}};
    const std::vector<SymmetryCase> cases = {
        {"itself", level, level, true},
        {"the shipped mirror pair",
         {{2, 1, 2}, {1, 2, 1}, {0, 0, 0}},
         {{1, 2, 1}, {2, 1, 2}, {0, 0, 0}},
         true},
        {"holders reversed", level, {{0, 0, 0, 0}, {3, 1, 1, 3}, {3, 2, 2, 2}, {1, 2, 3, 1}}, true},
        {"colours renamed 1->3->2->1",
         level,
         {{3, 1, 2, 3}, {2, 1, 1, 1}, {2, 3, 3, 2}, {0, 0, 0, 0}},
         true},
        {"renamed and reordered",
         level,
         {{2, 3, 3, 2}, {0, 0, 0, 0}, {3, 1, 2, 3}, {2, 1, 1, 1}},
         true},
        {"two rings swapped",
         level,
         {{2, 1, 3, 1}, {3, 2, 2, 2}, {3, 1, 1, 3}, {0, 0, 0, 0}},
         false},
        {"a holder turned upside down",
         level,
         {{1, 3, 2, 1}, {3, 2, 2, 2}, {3, 1, 1, 3}, {0, 0, 0, 0}},
         false},
        {"one more empty holder",
         level,
         {{1, 2, 3, 1}, {3, 2, 2, 2}, {3, 1, 1, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         false},
        {"the same rings on taller holders",
         {{1, 2}, {2, 1}, {0, 0}},
         {{1, 2, 0}, {2, 1, 0}, {0, 0, 0}},
         false},
        // Every colour alike by where it sits: only trying the orders tells these apart.
        {"a symmetric board, renamed",
         {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {0, 0, 0}},
         {{2, 3, 1}, {3, 1, 2}, {1, 2, 3}, {0, 0, 0}},
         true},
        {"a symmetric board, turned",
         {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {0, 0, 0}},
         {{1, 3, 2}, {3, 2, 1}, {2, 1, 3}, {0, 0, 0}},
         true},
        {"a symmetric board against a near one",
         {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {0, 0, 0}},
         {{1, 2, 3}, {2, 1, 3}, {3, 1, 2}, {0, 0, 0}},
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SymmetryKey(c.a) == SymmetryKey(c.b), c.same) << c.what;
    }
}

}  // namespace
