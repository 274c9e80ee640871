// The level generator: what it makes passes validate, and a seed always makes the same levels.
#include "tools/levels/generate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/spindle_process.h"
#include "tools/levels/level_sheet.h"
#include "tools/levels/validate.h"

namespace {

// Runs the built generator as a user would, then puts its output through the reader and validator
// that serve real sheets.
class GeneratedSheet : public PrivateHome {
  protected:
    // The arguments go into a shell line unchanged, so a path among them needs its own quotes.
    Outcome Levels(const std::string& args) {
        return RunCommand("'" SPINDLE_BIN_DIR "/spindle-levels' generate " + args);
    }
    levelkit::ValidateReport Validate(const std::string& csv) {
        const auto path = home_ / "LevelDesign.csv";
        // The stream is a temporary, closed at the end of this statement, so the sheet is complete
        // on disk before it is read back. A later call replaces the file.
        std::ofstream(path, std::ios::binary) << csv;
        levelkit::ValidateOptions options;
        options.colourCount = 10;
        return levelkit::ValidateSheet(levelkit::ReadLevelSheet(path), options);
    }
};

TEST_F(GeneratedSheet, EachDifficultyGivesLevelsThatPassValidateAndASeedRepeatsThem) {
    for (int difficulty : {2, 5, 8, 10}) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        const std::string args =
            "--difficulty " + std::to_string(difficulty) + " --count 12 --seed 77";
        const Outcome run = Levels(args);
        ASSERT_EQ(run.status, 0) << run.output;
        const auto report = Validate(run.output);
        // The message is built only when the check fails, so front() is not reached on an empty
        // list.
        EXPECT_TRUE(report.faults.empty()) << report.faults.front();
        EXPECT_EQ(report.solved, 12u);
        EXPECT_EQ(Levels(args).output, run.output);
        // Without this, a generator that ignored its seed would pass the repeat check above.
        EXPECT_NE(
            Levels("--difficulty " + std::to_string(difficulty) + " --count 12 --seed 78").output,
            run.output);
    }
}

TEST_F(GeneratedSheet, RowsAppendedToTheShippedSheetKeepTheTargetsAndRepeatNothing) {
    const std::string shippedPath = SPINDLE_DATA_DIR "/Sheets/LevelDesign.csv";
    const auto shipped = levelkit::ReadLevelSheet(shippedPath);
    ASSERT_FALSE(shipped.levels.empty());
    // New rows carry on the numbering, so with 1000 levels shipped the first one is 1001.
    const std::string next = std::to_string(shipped.levels.size() + 1);
    const Outcome run = Levels(
        "--colours-used 4 --capacity 4 --empty 2 --min-moves 14 --max-moves 15 --count 6 "
        "--no-header --seed 3 --start " +
        next + " --avoid '" + shippedPath + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    // rfind from position 0 tests for a prefix: with --no-header the output has to open with a
    // level row.
    EXPECT_EQ(run.output.rfind(next + ",\"[[", 0), 0u) << run.output;

    std::ifstream in(shippedPath, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string sheet((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Plain joining works because the new rows have no header; it relies on the shipped sheet
    // ending in a line break.
    const auto report = Validate(sheet + run.output);
    EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    EXPECT_EQ(report.solved, shipped.levels.size() + 6);
    // Reads the joined sheet that Validate has just left in home_, so this loop must come after
    // that call.
    for (const auto& level : levelkit::ReadLevelSheet(home_ / "LevelDesign.csv").levels) {
        if (*level.number <= static_cast<int>(shipped.levels.size()))
            continue;
        // Solved afresh, so the move limits are checked on the board as written in the sheet.
        const auto solution = levelkit::Solve(levelkit::BoardFromSlots(*level.slots));
        EXPECT_GE(solution.moves.size(), 14u);
        EXPECT_LE(solution.moves.size(), 15u);
    }
}

TEST_F(GeneratedSheet, ACampaignKeepsItsOpeningAndRisesInDifficulty) {
    const auto opening = home_ / "Opening.csv";
    std::ofstream(opening) << "LEVEL,Data\n1,\"[[2,1,2],[1,2,1],[0,0,0]]\"\n";
    const Outcome run = Levels("--campaign 12 --seed 5 --opening '" + opening.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("LEVEL,Data\n1,\"[[2,1,2],[1,2,1],[0,0,0]]\"\n2,", 0), 0u);
    const auto report = Validate(run.output);
    EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    // The twelve include the opening level, which leaves eleven made by the generator.
    EXPECT_EQ(report.solved, 12u);
    // Levels 20 and 120 are both breathers, so the comparison shows the long rise and not the
    // five-level dip.
    EXPECT_LT(levelkit::CampaignDifficulty(20), levelkit::CampaignDifficulty(120));
    EXPECT_LT(levelkit::CampaignDifficulty(15), levelkit::CampaignDifficulty(14))
        << "a breather every fifth level";
    // Both levels come right after a breather, again to compare like with like.
    EXPECT_GT(levelkit::CampaignSolveRate(21), levelkit::CampaignSolveRate(121));
}

}  // namespace
