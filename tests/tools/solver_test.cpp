// The level solver: the stacking rules, shortest solutions checked against a plain search, and
// the shipped level sheet.
#include "puzzle/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <queue>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/sheet/csv_sheet.h"

namespace {

using levelkit::Board;
using levelkit::Move;
using levelkit::Solution;
using Status = levelkit::Solution::Status;

// Board is filled member by member, capacity first. Each ring list runs from the bottom up, so its
// last entry is the top ring. The two lists are not checked against each other, and the tests for
// a missing capacity depend on that.
Board MakeBoard(std::vector<int> capacity, std::vector<std::vector<int>> rings) {
    return Board{std::move(capacity), std::move(rings)};
}

// Replays a solution move by move: each must be legal and the last must leave it solved.
void ExpectSolves(const Board& start, const Solution& solution) {
    // A failed ASSERT leaves only this helper, and the calling test goes on with its next check.
    // Stopping here keeps the moves of an unsolved answer from being replayed.
    ASSERT_EQ(solution.status, Status::Solved);
    // Apply changes the board it is given, so the replay runs on a copy and the caller can still
    // use its start board.
    Board board = start;
    for (std::size_t i = 0; i < solution.moves.size(); ++i) {
        const Move m = solution.moves[i];
        // Apply both tests and carries out the move. The replay stops at the first refusal because
        // later moves assume this one was made.
        ASSERT_TRUE(levelkit::Apply(board, m))
            << "move " << i << " (" << m.from << " -> " << m.to << ") is illegal";
    }
    // With an empty move list the loop does nothing, and this line checks that the start board was
    // already solved.
    EXPECT_TRUE(levelkit::IsSolved(board));
}

// Unoptimised breadth-first search over whole boards, for cross-checking.
struct Reachable {
    int shortest = -1;        // moves to the nearest solved board, -1 when there is none
    std::size_t classes = 0;  // reachable boards, counting holder orders of one capacity once
};

// The queue hands boards out in order of depth, so the first solved one met gives the fewest
// moves. The search does not stop there: it runs until the queue is empty, so that the class count
// covers every reachable board and can be compared with the solver's count on unsolvable boards.
Reachable PlainSearch(const Board& start) {
    using Key = std::vector<std::pair<int, std::vector<int>>>;
    // Sorting the (capacity, rings) pairs removes the order of the holders. With capacities {2,
    // 2}, the rings {{1}, {}} and {{}, {1}} both give (2, {}), (2, {1}). Keeping the capacity in
    // the pair stops holders of different sizes from being merged.
    auto classOf = [](const Board& b) {
        Key key;
        for (std::size_t h = 0; h < b.rings.size(); ++h)
            key.emplace_back(b.capacity[h], b.rings[h]);
        std::sort(key.begin(), key.end());
        return key;
    };
    Reachable result;
    // This set holds exact arrangements, which is finer than the classes below. The rings alone
    // are enough as a key because moves leave the capacities as they were. The start goes in first
    // so that a move back to it is not queued again.
    std::set<std::vector<std::vector<int>>> seen{start.rings};
    std::set<Key> classes{classOf(start)};
    std::queue<std::pair<Board, int>> queue;
    queue.push({start, 0});
    while (!queue.empty()) {
        auto [board, depth] = queue.front();
        queue.pop();
        // Only the first solved board may set the result; without the test for a negative value a
        // deeper one would overwrite it.
        if (result.shortest < 0 && levelkit::IsSolved(board))
            result.shortest = depth;
        const int n = static_cast<int>(board.rings.size());
        for (int from = 0; from < n; ++from) {
            for (int to = 0; to < n; ++to) {
                // Each attempt needs its own copy, since a successful Apply changes the board and
                // the next pair must start from the same position. The pair with from equal to to
                // is tried as well and left to Apply to refuse.
                Board next = board;
                if (!levelkit::Apply(next, {from, to}))
                    continue;
                // A board is marked as seen when it is queued, not when it is taken out, so two
                // routes of the same length cannot queue it twice.
                if (!seen.insert(next.rings).second)
                    continue;
                // The class has to be recorded before the next line, which moves the board away.
                classes.insert(classOf(next));
                queue.push({std::move(next), depth + 1});
            }
        }
    }
    result.classes = classes.size();
    return result;
}

struct SheetLevel {
    // The level number stays text because it is only used to label failures.
    std::string number;
    std::vector<std::vector<int>> slots;
};

// A sheet that cannot be loaded, or one without the two columns, gives an empty list and not a
// failure. A caller that loops over the result must therefore check for emptiness itself if that
// matters.
std::vector<SheetLevel> ShippedLevels() {
    // This is a named local so that it lives until the function returns. An unnamed temporary
    // would be gone before the sheet is loaded.
    engine::LogCapture quiet;
    const auto sheet =
        engine::LoadSheet(std::filesystem::path(SPINDLE_DATA_DIR) / "Sheets" / "LevelDesign.csv");
    std::vector<SheetLevel> levels;
    if (!sheet)
        return levels;
    const auto level = sheet->Column("LEVEL");
    const auto data = sheet->Column("Data");
    if (!level || !data)
        return levels;
    for (const auto& row : sheet->rows) {
        // The data cell holds a JSON array of arrays: [[1,2,0],[0,0]] becomes one holder of three
        // slots and one of two. Malformed JSON makes parse throw, so a bad cell fails the test and
        // is not skipped.
        levels.push_back(
            {row.cells.at(*level),
             nlohmann::json::parse(row.cells.at(*data)).get<std::vector<std::vector<int>>>()});
    }
    return levels;
}

// ---- The stacking rule and the finished rule ----

struct AddCase {
    const char* what;
    Board board;
    int holder;
    int colour;
    bool accepted;
};

// An empty holder takes any colour, even at capacity 0. A holder with rings needs the same colour
// on top and fewer rings than its capacity: {1, 2} on capacity 3 accepts a 2 because its top is 2
// and 2 < 3, while {2, 1} shows a 1 and refuses. One ring on capacity 0 already counts as full.
TEST(StackingRule, AcceptsExactlyWhatTheGameAccepts) {
    const std::vector<AddCase> cases = {
        {"empty holder", MakeBoard({3}, {{}}), 0, 2, true},
        {"empty holder of capacity 0", MakeBoard({0}, {{}}), 0, 2, true},
        {"same colour with room", MakeBoard({3}, {{1, 2}}), 0, 2, true},
        {"other colour with room", MakeBoard({3}, {{2, 1}}), 0, 2, false},
        {"full holder, same colour", MakeBoard({2}, {{2, 2}}), 0, 2, false},
        {"capacity 0 holding one ring", MakeBoard({0}, {{2}}), 0, 2, false},
        {"over capacity", MakeBoard({1}, {{2, 2}}), 0, 2, false},
        {"second holder of a board", MakeBoard({2, 2}, {{1}, {2}}), 1, 2, true},
        {"holder index past the end", MakeBoard({2}, {{}}), 1, 2, false},
        {"negative holder index", MakeBoard({2}, {{}}), -1, 2, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelkit::CanAdd(c.board, c.holder, c.colour), c.accepted) << c.what;
    }
}

struct FinishedCase {
    const char* what;
    int capacity;
    std::vector<int> rings;
    bool finished;
};

// A holder is finished when it is empty, or when it has at least as many rings as its capacity and
// they share one colour. Three 3s on capacity 4 fail on the count; {5} on capacity 0 passes
// because 1 >= 0, and three 4s on capacity 2 pass because 3 >= 2.
TEST(FinishedRule, NeedsAFullHolderOfOneColourOrNothing) {
    const std::vector<FinishedCase> cases = {
        {"empty", 4, {}, true},
        {"empty, capacity 0", 0, {}, true},
        {"full of one colour", 4, {3, 3, 3, 3}, true},
        {"one colour but a slot left ([3,3,3,0])", 4, {3, 3, 3}, false},
        {"full, bottom ring differs", 4, {1, 3, 3, 3}, false},
        {"full, middle ring differs", 4, {3, 1, 3, 3}, false},
        {"full, top ring differs", 4, {3, 3, 3, 1}, false},
        {"one ring on capacity 0", 0, {5}, true},
        {"one ring on capacity 1", 1, {5}, true},
        {"over capacity, one colour", 2, {4, 4, 4}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelkit::IsFinished(MakeBoard({c.capacity}, {c.rings}), 0), c.finished)
            << c.what;
    }
}

TEST(FinishedRule, SolvedMeansEveryHolderFinished) {
    EXPECT_TRUE(levelkit::IsSolved(MakeBoard({2, 2, 2}, {{1, 1}, {}, {2, 2}})));
    // A board with no holders has nothing unfinished, so it counts as solved.
    EXPECT_TRUE(levelkit::IsSolved(MakeBoard({}, {})));
    // The 2s are split over two holders, one ring in each where two fit, so neither is finished
    // although no colours are mixed.
    EXPECT_FALSE(levelkit::IsSolved(MakeBoard({2, 2, 2}, {{1, 1}, {2}, {2}})));
    EXPECT_FALSE(levelkit::IsSolved(MakeBoard({2, 2}, {{1, 1}, {2, 1}})));
}

TEST(ApplyMove, MovesTheTopRingWhenLegal) {
    Board board = MakeBoard({3, 3}, {{1, 2}, {2}});
    ASSERT_TRUE(levelkit::Apply(board, {0, 1}));
    EXPECT_EQ(board.rings, (std::vector<std::vector<int>>{{1}, {2, 2}}));
}

TEST(ApplyMove, RefusesIllegalMovesAndLeavesTheBoardAlone) {
    const Board start = MakeBoard({2, 2, 3}, {{1, 2}, {1, 1}, {}});
    const std::vector<std::pair<const char*, Move>> moves = {
        {"onto itself", {0, 0}},         {"onto another colour", {0, 1}},
        {"onto a full holder", {2, 1}},  {"from an empty holder", {2, 0}},
        {"to a missing holder", {0, 3}}, {"from a missing holder", {-1, 2}},
    };
    for (const auto& [what, move] : moves) {
        // Each move gets a fresh copy, so a move that was wrongly accepted cannot disturb the
        // cases after it.
        Board board = start;
        EXPECT_FALSE(levelkit::Apply(board, move)) << what;
        // Comparing the rings as well catches a refusal that comes after the ring has already been
        // lifted off its holder.
        EXPECT_EQ(board.rings, start.rings) << what;
    }
}

// ---- Reading and checking level data ----

TEST(BoardFromSlots, TakesCapacityFromLengthAndRingsFromIdsAboveZero) {
    // Capacity is the length of each list, whatever it holds: {3, 0, 4, 0} gives capacity 4 with
    // rings {3, 4}, and {-1, 5} gives capacity 2 with the single ring 5. An empty list becomes a
    // holder of capacity 0.
    const Board board = levelkit::BoardFromSlots({{1, 2, 0}, {0, 0}, {3, 0, 4, 0}, {}, {-1, 5}});
    EXPECT_EQ(board.capacity, (std::vector<int>{3, 2, 4, 0, 2}));
    // The gap under the 4 is closed up; a negative id is an empty slot like 0.
    EXPECT_EQ(board.rings, (std::vector<std::vector<int>>{{1, 2}, {}, {3, 4}, {}, {5}}));
}

struct ValidateCase {
    const char* what;
    std::vector<std::vector<int>> slots;
    int colourCount;
    std::vector<std::string> fragments;  // one per expected problem
};

// Messages number the holders from 1. One slot can cause two problems: in {-2, 1} the -2 places no
// ring, which also leaves the ring above it over an empty slot. A level without holders is
// reported as having no problem.
TEST(Validate, ReportsEachProblemADesignerShouldFix) {
    const std::vector<ValidateCase> cases = {
        {"a good level", {{1, 2, 1, 2}, {2, 1, 2, 1}, {0, 0, 0, 0}}, 2, {}},
        {"no holders", {}, 3, {}},
        {"holders of unequal lengths", {{1, 1, 0}, {1, 0}, {0, 0, 0}}, 1, {"holder 2 has 2 slots"}},
        {"an empty slot below a ring", {{1, 0, 1}, {0, 0, 0}}, 1, {"holder 1 has an empty slot"}},
        {"colour above the table", {{1, 8}, {0, 0}}, 7, {"colour 8"}},
        {"negative colour on top", {{1, -1}, {0, 0}}, 7, {"colour -1 places no ring"}},
        {"negative colour below a ring",
         {{-2, 1}, {0, 0}},
         7,
         {"colour -2 places no ring", "holder 1 has an empty slot"}},
        {"more holders than a board shows",
         std::vector<std::vector<int>>(10, {0, 0}),
         7,
         {"10 holders, more than the 9"}},
        {"a holder taller than a board shows",
         {std::vector<int>(500'000, 1), {0}},
         7,
         {"holder 1 has 500000 slots, more than the 8", "holder 2 has 1 slots"}},
        {"colour at the top of the table", {{7, 1}, {0, 0}}, 7, {}},
        {"several at once",
         {{9, 0, 1}, {0}},
         2,
         {"holder 2 has 1 slots", "empty slot", "colour 9"}},
    };
    for (const auto& c : cases) {
        const auto problems = levelkit::Validate(c.slots, c.colourCount);
        // The exact count catches surplus messages, which the search for fragments below would not
        // notice. Their order is left open.
        ASSERT_EQ(problems.size(), c.fragments.size()) << c.what;
        for (const auto& fragment : c.fragments) {
            EXPECT_TRUE(std::any_of(
                problems.begin(), problems.end(),
                [&](const std::string& p) { return p.find(fragment) != std::string::npos; }))
                << c.what << ": nothing mentions \"" << fragment << "\"";
        }
    }
}

// ---- Solving ----

struct KnownCase {
    const char* what;
    Board board;
    // The fewest moves that solve the board, not just the length of some solution.
    std::size_t moves;
};

// For the crossed pairs, the 2 goes from holder 0 to holder 2, the 1 from holder 1 to holder 0,
// and the last 2 from holder 1 to holder 2: three moves. In the capacity-0 case the 1 is parked on
// holder 1, where a single ring counts as finished, and the 2 then joins the other 2: two moves.
TEST(Solve, FindsHandCheckedShortestSolutions) {
    const std::vector<KnownCase> cases = {
        {"already solved", MakeBoard({2, 2}, {{1, 1}, {}}), 0},
        {"two crossed pairs", MakeBoard({2, 2, 2}, {{1, 2}, {2, 1}, {}}), 3},
        {"one stray ring each", MakeBoard({3, 3, 3}, {{1, 1, 2}, {2, 2, 1}, {}}), 3},
        {"a capacity-0 holder parks one ring", MakeBoard({2, 0, 2}, {{2, 1}, {}, {2}}), 2},
        {"gather two halves", MakeBoard({4, 4}, {{1, 1}, {1, 1}}), 2},
        {"a spare too small to help", MakeBoard({3, 3, 3, 1}, {{1, 2, 2}, {2, 1, 1}, {}, {}}), 5},
    };
    for (const auto& c : cases) {
        const Solution solution = levelkit::Solve(c.board);
        // Both checks are needed. The replay would accept a legal solution that is longer than
        // necessary, and the count alone would accept illegal moves.
        ExpectSolves(c.board, solution);
        EXPECT_EQ(solution.moves.size(), c.moves) << c.what;
    }
}

// The first board has no legal move at all. On the second, the lone ring can only change places
// between two equal holders, so its two arrangements form a single class. On the third, two rings
// of a colour can never fill a holder of three.
TEST(Solve, ProvesBoardsUnsolvable) {
    const std::vector<std::pair<const char*, Board>> cases = {
        {"no free space", MakeBoard({2, 2}, {{1, 2}, {2, 1}})},
        {"too few rings to fill a holder", MakeBoard({2, 2}, {{1}, {}})},
        {"two rings of each colour for holders of three",
         MakeBoard({3, 3, 3}, {{1, 2, 1}, {2}, {}})},
    };
    for (const auto& [what, board] : cases) {
        const Solution solution = levelkit::Solve(board);
        EXPECT_EQ(solution.status, Status::Unsolvable) << what;
        EXPECT_TRUE(solution.moves.empty()) << what;
        // Unsolvable is only claimed after seeing every reachable position.
        EXPECT_EQ(solution.statesExplored, PlainSearch(board).classes) << what;
    }
}

TEST(Solve, StopsWhenTheStateBudgetRunsOut) {
    // Each of the three colours has exactly four rings, enough for one holder of four, so the
    // board can be solved and only the budget stops the first run.
    const Board board =
        MakeBoard({4, 4, 4, 4, 4}, {{2, 1, 2, 3}, {3, 1, 3, 3}, {2, 1, 2, 1}, {}, {}});
    const Solution capped = levelkit::Solve(board, 20);
    EXPECT_EQ(capped.status, Status::BudgetExhausted);
    EXPECT_STREQ(levelkit::ToString(capped.status), "budget exhausted");
    EXPECT_TRUE(capped.moves.empty());
    // The same board is solved under the default budget, which shows that the earlier result came
    // from the cap and not from the board.
    ExpectSolves(board, levelkit::Solve(board));
}

// Boards past what the game builds are refused before any search: a 50-holder level used to
// search for half a minute, a 500,000-slot holder to take gigabytes.
TEST(Solve, RefusesBoardsBeyondTheGamesLimits) {
    Board fifty;
    for (int h = 0; h < 50; ++h) {
        fifty.capacity.push_back(4);
        // The first 48 holders get two rings of different colours from 1 to 12: holder 0 gets {1,
        // 6}, and holder 7 gets {8, 1} because (7 + 5) % 12 is 0. The last two stay empty.
        fifty.rings.push_back(h < 48 ? std::vector<int>{h % 12 + 1, (h + 5) % 12 + 1}
                                     : std::vector<int>{});
    }
    const struct {
        const char* what;
        Board board;
        const char* reason;
    } cases[] = {
        {"fifty holders", fifty, "50 holders, more than the 9"},
        {"a 500,000-slot holder", MakeBoard({500'000, 2}, {{1, 1}, {1}}), "capacity 500000"},
        {"a negative capacity", MakeBoard({-1, 2}, {{}, {1}}), "capacity -1"},
        {"more rings than a holder shows", MakeBoard({2, 2}, {std::vector<int>(9, 1), {}}),
         "9 rings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(levelkit::FitsLimits(c.board, &why));
        // The reason is matched by a fragment, so the rest of the wording may change without
        // breaking the test.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        const Solution solution = levelkit::Solve(c.board);
        EXPECT_EQ(solution.status, Status::TooLarge);
        // No position may be counted, which shows that the refusal comes before the search starts.
        EXPECT_EQ(solution.statesExplored, 0u);
        EXPECT_STREQ(levelkit::ToString(solution.status), "too large");
    }
    // The largest board the game builds is still searched.
    const Board widest = MakeBoard(std::vector<int>(9, 8), std::vector<std::vector<int>>(9, {1}));
    // The reason argument may be left out, as here.
    EXPECT_TRUE(levelkit::FitsLimits(widest));
    // Nine rings of one colour cannot finish: a holder takes eight, and the ninth is left alone on
    // a holder of eight. The search ends quickly because equal holders are merged, leaving only
    // the 29 ways to split nine rings into piles of at most eight.
    EXPECT_EQ(levelkit::Solve(widest).status, Status::Unsolvable);
}

// A board whose two lists differ in length is a caller's mistake and raises an exception, unlike
// an oversized board, which comes back with a status.
TEST(Solve, RejectsABoardWithoutACapacityPerHolder) {
    EXPECT_THROW(levelkit::Solve(MakeBoard({2}, {{1}, {1}})), std::invalid_argument);
}

// Holders of equal capacity are merged in the search; the moves handed back must still name the
// real holders, wherever the interchangeable ones sit among the others.
TEST(Solve, NamesRealHoldersOnBoardsOfMixedCapacities) {
    // Holders of one capacity are spread among the others, for example capacity 3 at indices 0, 2
    // and 4 of the first board. Moves given in some sorted order of holders would then name the
    // wrong ones and fail the replay.
    const std::vector<Board> boards = {
        MakeBoard({3, 2, 3, 1, 3, 2}, {{1, 2, 1}, {2}, {}, {}, {2, 1}, {}}),
        MakeBoard({2, 3, 2, 3, 0}, {{3, 1}, {1, 3, 1}, {}, {3, 3}, {}}),
        MakeBoard({4, 1, 4, 2, 4}, {{1, 2, 2}, {}, {2, 1, 1}, {2}, {1}}),
        MakeBoard({2, 4, 2, 4, 2}, {{1, 2}, {2, 2, 1}, {}, {2}, {1, 1}}),
    };
    for (std::size_t i = 0; i < boards.size(); ++i) {
        SCOPED_TRACE("board " + std::to_string(i));
        const Reachable reference = PlainSearch(boards[i]);
        // This also guards the cast below, where a -1 would turn into the largest std::size_t.
        ASSERT_GE(reference.shortest, 0) << "the case should be solvable";
        const Solution solution = levelkit::Solve(boards[i]);
        ExpectSolves(boards[i], solution);
        EXPECT_EQ(solution.moves.size(), static_cast<std::size_t>(reference.shortest));

        // The same board with its holders reversed needs as many moves, on the new indices.
        Board reversed = boards[i];
        // Both lists must be reversed together so that each stack keeps its own capacity. Holder h
        // of n becomes holder n - 1 - h.
        std::reverse(reversed.capacity.begin(), reversed.capacity.end());
        std::reverse(reversed.rings.begin(), reversed.rings.end());
        const Solution mirrored = levelkit::Solve(reversed);
        ExpectSolves(reversed, mirrored);
        // Only the lengths are compared, because a board can have several shortest solutions and
        // the two runs may pick different ones.
        EXPECT_EQ(mirrored.moves.size(), solution.moves.size());
    }
}

TEST(Solve, MatchesPlainSearchOnRandomSmallBoards) {
    // The seed is fixed, so a failing round number leads to the same board when the same build
    // runs again.
    std::mt19937 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int solvable = 0;
    int unsolvable = 0;
    for (int round = 0; round < 400; ++round) {
        Board board;
        // At most five holders of at most three rings keep the plain search small enough to run to
        // its end in every round.
        const int holders = pick(2, 5);
        const int colours = pick(1, 3);
        // About half the rounds give all holders one capacity, where merging matters most. The
        // others draw from 0 to 3 for each holder, which brings in mixed sizes and capacity 0.
        const bool sameCapacity = pick(0, 1) == 0;
        const int shared = pick(2, 3);
        for (int h = 0; h < holders; ++h) {
            const int capacity = sameCapacity ? shared : pick(0, 3);
            board.capacity.push_back(capacity);
            auto& rings = board.rings.emplace_back();
            // The ring count is drawn once, when the loop starts, and never exceeds the capacity.
            // Colours are drawn without regard to whether they can fill a holder, which is how
            // unsolvable boards arise.
            for (int n = pick(0, capacity); n > 0; --n)
                rings.push_back(pick(1, colours));
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const Reachable reference = PlainSearch(board);
        const Solution solution = levelkit::Solve(board);
        // The explored count is compared only on unsolvable boards. There the solver must see
        // every class, while on a solvable one it may stop as soon as it has an answer.
        if (reference.shortest < 0) {
            ++unsolvable;
            EXPECT_EQ(solution.status, Status::Unsolvable);
            EXPECT_EQ(solution.statesExplored, reference.classes);
        } else {
            ++solvable;
            ExpectSolves(board, solution);
            EXPECT_EQ(solution.moves.size(), static_cast<std::size_t>(reference.shortest));
        }
    }
    // Both outcomes must be well represented for the comparison to mean anything.
    EXPECT_GT(solvable, 50);
    EXPECT_GT(unsolvable, 50);
}

// ---- The search in parts ----

// Runs a job to its end in steps of `positions`, counting the steps.
std::pair<Solution, int> StepToTheEnd(const Board& board, std::size_t positions,
                                      std::size_t budget = levelkit::kDefaultStateBudget) {
    levelkit::SolveJob job(board, budget);
    int steps = 0;
    // The step size must be above zero: a step of 0 makes no progress, and this loop would never
    // end.
    while (!job.done()) {
        job.Step(positions);
        ++steps;
    }
    // The answer is read only once done() holds.
    return {*job.answer(), steps};
}

// Moves are compared one by one, so a different solution of the same length counts as a failure.
// The ASSERT on the sizes keeps the index valid for both lists.
void ExpectSameAnswer(const Solution& parts, const Solution& whole) {
    EXPECT_EQ(parts.status, whole.status);
    EXPECT_EQ(parts.statesExplored, whole.statesExplored);
    ASSERT_EQ(parts.moves.size(), whole.moves.size());
    for (std::size_t i = 0; i < parts.moves.size(); ++i) {
        EXPECT_EQ(parts.moves[i].from, whole.moves[i].from) << "move " << i;
        EXPECT_EQ(parts.moves[i].to, whole.moves[i].to) << "move " << i;
    }
}

TEST(SolveJob, InPartsOfAnySizeGivesSolvesAnswer) {
    const std::vector<std::pair<const char*, Board>> cases = {
        {"already solved", MakeBoard({2, 2}, {{1, 1}, {}})},
        {"two crossed pairs", MakeBoard({2, 2, 2}, {{1, 2}, {2, 1}, {}})},
        {"no free space", MakeBoard({2, 2}, {{1, 2}, {2, 1}})},
        {"mixed capacities", MakeBoard({3, 3, 3, 1}, {{1, 2, 2}, {2, 1, 1}, {}, {}})},
        {"five holders of four",
         MakeBoard({4, 4, 4, 4, 4}, {{2, 1, 2, 3}, {3, 1, 3, 3}, {2, 1, 2, 1}, {}, {}})},
        {"beyond the limits",
         MakeBoard(std::vector<int>(10, 4), std::vector<std::vector<int>>(10))},
    };
    for (const auto& [what, board] : cases) {
        SCOPED_TRACE(what);
        const Solution whole = levelkit::Solve(board);
        for (std::size_t positions : {std::size_t{1}, std::size_t{7}, std::size_t{100'000}})
            ExpectSameAnswer(StepToTheEnd(board, positions).first, whole);
    }
    // This picks the five-holder board by its position in the list, so a row added above it would
    // change which board is capped.
    const Board capped = cases[4].second;
    // Twenty is not a multiple of three, so the budget runs out inside a step, after six full ones
    // and two more positions. It must also be counted across steps: a budget renewed at each step
    // of three would never be reached.
    ExpectSameAnswer(StepToTheEnd(capped, 3, 20).first, levelkit::Solve(capped, 20));
}

TEST(SolveJob, EachStepExpandsNoMoreThanItIsGiven) {
    // Five holders of four: a search of many positions, so the steps are counted, not guessed.
    const Board board =
        MakeBoard({4, 4, 4, 4, 4}, {{2, 1, 2, 3}, {3, 1, 3, 3}, {2, 1, 2, 1}, {}, {}});
    // With one position to a step, the step count equals the amount of work, which is what the
    // check on steps of ten relies on.
    const auto [answer, singleSteps] = StepToTheEnd(board, 1);
    ASSERT_EQ(answer.status, Status::Solved);
    ASSERT_GT(singleSteps, 20) << "the board needs a real search";
    // A step of ten positions does the work of ten single ones; the last may do less.
    EXPECT_EQ(StepToTheEnd(board, 10).second, (singleSteps + 9) / 10);

    levelkit::SolveJob idle(board);
    // Repeated empty steps must neither finish the job nor alter it; the comparison at the end
    // shows that the answer is still the same.
    for (int frame = 0; frame < 50; ++frame)
        EXPECT_FALSE(idle.Step(0)) << "a step of nothing moved the search on";
    EXPECT_FALSE(idle.done());
    // The largest possible step finishes the job in one call. An implementation that added this
    // number to a running count would wrap around.
    EXPECT_TRUE(idle.Step(std::numeric_limits<std::size_t>::max()));
    ExpectSameAnswer(*idle.answer(), answer);
}

// The exception comes from the constructor, before any step is taken.
TEST(SolveJob, RejectsABoardWithoutACapacityPerHolder) {
    EXPECT_THROW(levelkit::SolveJob(MakeBoard({2}, {{1}, {}})), std::invalid_argument);
}

// ---- The shipped sheet ----

TEST(ShippedSheet, EveryLevelIsSolvable) {
    constexpr int kSceneColours = 10;  // the colour table of the main scene
    const auto levels = ShippedLevels();
    // Without this check a sheet that failed to load would give an empty list, and the loop would
    // pass without testing a level.
    ASSERT_FALSE(levels.empty());
    for (const auto& level : levels) {
        SCOPED_TRACE("level " + level.number);
        // The check needs the raw slots, because BoardFromSlots closes gaps and drops negative
        // ids, which hides the very mistakes it looks for.
        EXPECT_TRUE(levelkit::Validate(level.slots, kSceneColours).empty());
        const Board board = levelkit::BoardFromSlots(level.slots);
        ExpectSolves(board, levelkit::Solve(board));
    }
}

TEST(ShippedSheet, SmallLevelsAreSolvedInTheFewestMoves) {
    // If the sheet does not load, this loop has no rounds; the test above is the one that fails
    // then.
    for (const auto& level : ShippedLevels()) {
        if (level.slots.size() > 4)
            continue;  // the plain search is too slow beyond this
        SCOPED_TRACE("level " + level.number);
        const Board board = levelkit::BoardFromSlots(level.slots);
        const Reachable reference = PlainSearch(board);
        const Solution solution = levelkit::Solve(board);
        ExpectSolves(board, solution);
        // For an unsolvable level the -1 would become the largest std::size_t, which no move count
        // matches.
        EXPECT_EQ(solution.moves.size(), static_cast<std::size_t>(reference.shortest));
    }
}

}  // namespace
