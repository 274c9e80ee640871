// Runs `spindle --autoplay` as QA does and checks what it plays, prints and stores.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/level_data.h"
#include "engine/prefs/preference_store.h"
#include "engine/sheet/csv_sheet.h"
#include "puzzle/solver.h"
#include "support/spindle_process.h"

namespace {

// What a level of the shipped sheet should look like when autoplay passes it.
struct ExpectedLevel {
    int holders;
    std::size_t shortestMoves;
};

// Reads the shipped sheet on its own, so the game's catalogue is checked against the file.
class ShippedSheet {
  public:
    ShippedSheet() {
        auto sheet = engine::LoadSheet(std::filesystem::path(SPINDLE_DATA_DIR) / "Sheets" /
                                       "LevelDesign.csv");
        if (!sheet || !sheet->Column("Data"))
            return;
        for (const auto& row : sheet->rows) {
            std::string error;
            auto holders = ParseHolders(row.cells[*sheet->Column("Data")], error);
            if (holders)
                rows_.push_back(*holders);
        }
    }

    std::size_t size() const { return rows_.size(); }

    // Past the last row the game keeps counting while it repeats the rows from 11 on.
    ExpectedLevel Level(int level) const {
        const int count = static_cast<int>(rows_.size());
        int row = level <= count ? level : 11 + (level - 11) % (count - 10);
        const auto& slots = rows_.at(static_cast<std::size_t>(row - 1));
        auto solution = levelkit::Solve(levelkit::BoardFromSlots(slots));
        return {static_cast<int>(slots.size()), solution.moves.size()};
    }

  private:
    std::vector<HolderList> rows_;
};

// The first group of every match, as a number.
std::vector<int> Numbers(const std::string& output, const std::regex& pattern) {
    std::vector<int> found;
    for (std::sregex_iterator it(output.begin(), output.end(), pattern), end; it != end; ++it)
        found.push_back(std::stoi((*it)[1]));
    return found;
}

// A private XDG_DATA_HOME, so the default store starts empty and nothing of the tester's is
// touched.
class FreshStore : public PrivateHome {
  protected:
    std::filesystem::path StoreFile() const { return home_ / "spindle" / "prefs.db"; }

    // "key=value" for every stored entry, as `spindle prefs` prints them.
    std::string StoredPrefs() {
        std::string lines = Spindle("prefs").output, flat;
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string key, type, value;
            std::getline(fields, key, '\t');
            std::getline(fields, type, '\t');
            std::getline(fields, value);
            flat += key + "=" + value + " ";
        }
        return flat;
    }

    // Checks one "autoplay: level N solved in M moves" line per level from `first`, each in the
    // fewest moves (so no move went astray), and the holder count of every board built on the way.
    void ExpectLevelsPlayed(const Outcome& run, int first, int count) {
        std::vector<int> levels, moves, expectedLevels, expectedMoves, expectedHolders;
        const std::regex solvedLine(R"(autoplay: level (\d+) solved in (\d+) moves\n)");
        for (std::sregex_iterator it(run.output.begin(), run.output.end(), solvedLine), end;
             it != end; ++it) {
            levels.push_back(std::stoi((*it)[1]));
            moves.push_back(std::stoi((*it)[2]));
        }
        for (int level = first; level < first + count; ++level) {
            expectedLevels.push_back(level);
            expectedMoves.push_back(static_cast<int>(sheet_.Level(level).shortestMoves));
        }
        EXPECT_EQ(levels, expectedLevels) << run.output;
        EXPECT_EQ(moves, expectedMoves) << run.output;
        // The board after the last pass is built too.
        for (int level = first; level <= first + count; ++level)
            expectedHolders.push_back(sheet_.Level(level).holders);
        EXPECT_EQ(Numbers(run.output, std::regex(R"(holderCount : (\d+))")), expectedHolders);
    }

    ShippedSheet sheet_;
};

TEST_F(FreshStore, AutoplayPassesTheFirstLevelsAndStoresTheProgressAndDiamonds) {
    Outcome run = Spindle("--headless --autoplay 3");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectLevelsPlayed(run, 1, 3);
    std::string stored = StoredPrefs();
    EXPECT_NE(stored.find("Level=4 "), std::string::npos) << stored;
    EXPECT_NE(stored.find("Diamond_Amount=40 "), std::string::npos) << stored;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
}

TEST_F(FreshStore, AutoplayOverTheEndOfTheSheetGoesOnWithTheRepeatedLevels) {
    ASSERT_GT(sheet_.size(), 14u);
    const int last = static_cast<int>(sheet_.size());
    const int first = last - 2;  // the last three levels, then two past the end
    engine::PreferenceStore::Open(StoreFile())->SetInt("Level", first);
    const int count = last - first + 1 + 2;
    Outcome run = Spindle("--headless --autoplay " + std::to_string(count));
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectLevelsPlayed(run, first, count);
    std::string stored = StoredPrefs();
    EXPECT_NE(stored.find("Level=" + std::to_string(first + count) + " "), std::string::npos)
        << stored;
    EXPECT_NE(stored.find("Diamond_Amount=" + std::to_string(10 + 10 * count) + " "),
              std::string::npos)
        << stored;
}

// A data folder with the shipped Resources and a sheet of its own.
class OwnSheet : public FreshStore {
  protected:
    void WriteSheet(const std::string& csv) {
        data_ = home_ / "data";
        std::filesystem::create_directories(data_ / "Sheets");
        std::filesystem::create_directories(data_ / "StreamingAssets");
        std::filesystem::create_directory_symlink(
            std::filesystem::path(SPINDLE_DATA_DIR) / "Resources", data_ / "Resources");
        std::ofstream(data_ / "Sheets" / "LevelDesign.csv", std::ios::binary) << csv;
    }
    std::filesystem::path data_;
};

TEST_F(OwnSheet, ASortedBoardIsPassedByPuttingARingBackAndADeadEndFailsNamingTheLevel) {
    WriteSheet(
        "LEVEL,Data\n"
        "1,\"[[1,1],[0,0]]\"\n"
        "2,\"[[1,2],[2,1]]\"\n");
    Outcome run = Spindle("--headless --autoplay 3 --data '" + data_.string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("autoplay: level 1 solved in 1 moves\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("autoplay: level 2: the board cannot be solved after 0 moves\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("autoplay: level 3"), std::string::npos) << run.output;
    EXPECT_NE(StoredPrefs().find("Level=2 "), std::string::npos);
}

TEST_F(FreshStore, AutoplayPlaysInTheSceneAskedFor) {
    // The skin viewer has no board: autoplay says so instead of playing the main scene.
    Outcome run = Spindle("--headless --autoplay 1 --scene SkinTest");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("autoplay: level 1: there is no board\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("holderCount"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("solved in"), std::string::npos) << run.output;
}

TEST_F(FreshStore, HelpDocumentsTheQaOptionsAndTheirMisuseIsRefused) {
    Outcome help = Spindle("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--autoplay", "--script", "solved in M moves", "FILE:LINE"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    for (const char* args :
         {"--autoplay 2", "--script x.txt --screenshot y.png", "--headless --autoplay 0",
          "--headless --autoplay many", "--headless --autoplay 2 --frames 10",
          "--headless --autoplay 2 --script x.txt"})
        EXPECT_NE(Spindle(args).status, 0) << args;
    EXPECT_FALSE(std::filesystem::exists(StoreFile()));
}

}  // namespace
