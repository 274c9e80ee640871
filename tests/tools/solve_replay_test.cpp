// spindle-levels solve, checked by the game itself: its moves, played on the game's own board
// with the game's own stacking rule, are each allowed and leave the level passed.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/qa/finger.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/log/log.h"
#include "game/game_bootstrap.h"
#include "support/spindle_process.h"
#include "tools/levels/level_sheet.h"
#include "tools/levels/preview.h"

namespace {

// One must be subtracted from both numbers before they index a holder list.
struct HolderMove {
    int from, to;  // as printed: from 1
};

// Picks the moves out of the whole printed text: "3 -> 1" at the end of a line gives {3, 1}. The
// newline is part of the pattern, so a line with more text after the second number is passed over,
// and output without moves gives an empty list.
std::vector<HolderMove> MovesOf(const std::string& output) {
    std::vector<HolderMove> moves;
    const std::regex line(R"((\d+) -> (\d+)\n)");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
        moves.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
    return moves;
}

// The tests use this count as the number of the last level, too.
int ShippedLevelCount() {
    return static_cast<int>(
        levelkit::ReadLevelSheet(SPINDLE_DATA_DIR "/Sheets/LevelDesign.csv").levels.size());
}

class ShippedGame : public ::testing::Test {
  protected:
    void SetUp() override {
        // Preferences are kept in memory and made anew for each test, so no saved progress carries
        // over from one test to the next.
        engine_ = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
        ASSERT_TRUE(LoadMainScene(*engine_));
        engine_->StepFixed();
    }
    void TearDown() override { engine_.reset(); }

    // Plays the moves on the board of `level` the game builds; fails at the first move the
    // game refuses.
    void ExpectPassed(int level, const std::vector<HolderMove>& moves) {
        // The level is created and the engine stepped before the current board is fetched, so the
        // pointer belongs to the level asked for and not to the one before.
        LevelManager::Instance()->CreateLevel(level);
        engine_->StepFixed();
        Level* board = LevelManager::Instance()->CurrentLevelModel();
        ASSERT_NE(board, nullptr);
        // A copy of the list, so the printed numbers keep meaning the same holders while rings
        // move about.
        const std::vector<Holder*> holders = board->holders();
        // Without this check, an empty move list on a board that is already finished would count
        // as a solution.
        ASSERT_FALSE(board->IsFinishLevel()) << "a level starts unsolved";
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const auto [from, to] = moves[i];
            // This has to come before the indexing: a printed 0 would turn into -1 and then into a
            // huge index.
            ASSERT_TRUE(from >= 1 && to >= 1 && from <= static_cast<int>(holders.size()) &&
                        to <= static_cast<int>(holders.size()))
                << "move " << i + 1 << " names a holder the board lacks";
            Holder& source = *holders[static_cast<std::size_t>(from - 1)];
            Holder& target = *holders[static_cast<std::size_t>(to - 1)];
            Torus* ring = source.GetTopTorus();
            ASSERT_TRUE(ring && from != to && target.IsCanAdd(ring))
                << "move " << i + 1 << ": " << from << " -> " << to << " is refused";
            // The ring is moved before the next pass of the loop, so each move is judged on the
            // board the earlier ones left behind.
            source.GetTopTorus(true)->AttachTo(&target, true);
        }
        EXPECT_TRUE(board->IsFinishLevel()) << moves.size() << " moves leave it unsolved";
    }

    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ShippedGame, SolveMovesPassTheLevelsOnTheGamesOwnBoard) {
    const int last = ShippedLevelCount();
    // With at least 13 levels, the fixed numbers up to 12 exist and last / 3 is at least 4, so
    // each level picked below is on the sheet.
    ASSERT_GT(last, 12);
    for (int level : {1, 2, 3, 12, last / 3, last / 2, last - 1, last}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The inner quotes keep a program path with spaces in one piece for the shell.
        const Outcome run =
            RunCommand("'" SPINDLE_BIN_DIR "/spindle-levels' solve " + std::to_string(level));
        ASSERT_EQ(run.status, 0) << run.output;
        const auto moves = MovesOf(run.output);
        // The count in the heading is held against the lines MovesOf could read, so a move line it
        // passed over shows up here and not as a puzzling unsolved board.
        EXPECT_NE(run.output.find("level " + std::to_string(level) + ": " +
                                  std::to_string(moves.size()) + " moves"),
                  std::string::npos)
            << run.output;
        ExpectPassed(level, moves);
    }
}

// The numbers solve gives holders are the order the player reads them on the screen: rows as
// the game lays them out, the back row above the front, each left to right.
TEST_F(ShippedGame, HoldersAreNumberedAsTheScreenShowsThem) {
    // One level for each number of holders is enough, because BoardRows is given nothing but that
    // number.
    std::set<std::size_t> seen;
    for (const auto& level :
         levelkit::ReadLevelSheet(SPINDLE_DATA_DIR "/Sheets/LevelDesign.csv").levels) {
        const std::size_t count = level.slots->size();
        if (!seen.insert(count).second)
            continue;
        SCOPED_TRACE("level " + level.levelText + ", " + std::to_string(count) + " holders");
        LevelManager::Instance()->CreateLevel(*level.number);
        engine_->StepFixed();
        const auto holders = LevelManager::Instance()->CurrentLevelModel()->holders();
        ASSERT_EQ(holders.size(), count);
        // Each row lists holder indices from 0, which can be used on the game's list directly.
        const auto rows = levelkit::BoardRows(static_cast<int>(count));
        std::vector<std::vector<glm::vec2>> points;
        for (const auto& row : rows) {
            auto& onScreen = points.emplace_back();
            for (int h : row)
                onScreen.push_back(
                    *qa::HolderScreenPoint(*engine_, *holders[static_cast<std::size_t>(h)]));
            // Starts at the second holder, since each is compared with its left neighbour; a row
            // of one has nothing to compare.
            for (std::size_t i = 1; i < onScreen.size(); ++i)
                EXPECT_GT(onScreen[i].x, onScreen[i - 1].x) << "left to right";
        }
        // Boards with a single row have no back row to check. Screen y grows upwards here, so even
        // the lowest back holder must have a larger y than the highest front one.
        if (points.size() == 2) {
            for (glm::vec2 back : points[0]) {
                for (glm::vec2 front : points[1])
                    EXPECT_GT(back.y, front.y) << "the back row above the front";
            }
        }
    }
    // Guards against a sheet whose levels are nearly all of one size, which would leave the other
    // layouts unchecked.
    EXPECT_GE(seen.size(), 5u) << "boards of many sizes";
}

TEST(SolveCommand, NamesWhatItCannotSolveAndNeverSearchesWithoutEnd) {
    // The first case can be counted by hand, taking boards that differ only in the order of equal
    // holders as one. The start is 1, gathering one, two or three 3s on the empty holder gives 3
    // more, and with two or three gathered a 2 can also move onto another 2, which gives the last
    // 2: 6 in all.
    const struct {
        const char* args;
        const char* line;
    } cases[] = {
        {"'[[1,2,3],[1,2,3],[1,2,3],[0,0,0]]'", "board: no solution (all 6 reachable positions"},
        {"'[[1,2],[2,1]]'", "board: 2 colours on 2 holders leaves no room to move"},
        {"'[[1,2,1,2],[2,1,2,1],[0,0,0,0]]' --limit 5", "board: unknown: not decided within 5"},
        {"'[[1,2,1],[2,1,2],[0,0'", "board [[1,2,1],[2,1,2],[0,0: "},
        {"'[[1,12,1],[12,1,12],[0,0,0]]'", "board: holder 1 slot 2: colour 12 is not one of 1..10"},
        {"0", "LevelDesign.csv: no level 0"},
    };
    for (const auto& c : cases) {
        // The arguments carry their own shell quotes, so that a board stays one argument and
        // --limit remains a separate one.
        const Outcome run =
            RunCommand("'" SPINDLE_BIN_DIR "/spindle-levels' solve " + std::string(c.args));
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << c.args << "\n" << run.output;
    }
    // Past the last level the game plays level 11 again, and so does solve.
    const std::string past = std::to_string(ShippedLevelCount() + 1);
    // The heading must name both the level asked for and the one played in its place, and unlike
    // the cases above this one ends with status 0.
    const Outcome wrapped = RunCommand("'" SPINDLE_BIN_DIR "/spindle-levels' solve " + past);
    EXPECT_EQ(wrapped.status, 0);
    EXPECT_NE(wrapped.output.find("level " + past + " (plays level 11): "), std::string::npos)
        << wrapped.output;
}

}  // namespace
