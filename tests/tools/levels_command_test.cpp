// spindle-levels as a designer runs it: one line per level, oversized boards refused at once,
// the state budget reported apart from a proof, the sheet's own text printed escaped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/spindle_process.h"

namespace {

class LevelsCommand : public PrivateHome {
  protected:
    // Writes the sheet and runs solve on it with ten colours. The options go last on the command
    // line, so a test can add a limit without repeating the rest.
    Outcome Solve(const std::string& csv, const std::string& options = "") {
        const auto sheet = home_ / "LevelDesign.csv";
        std::ofstream(sheet, std::ios::binary) << csv;
        return RunCommand("'" SPINDLE_BIN_DIR "/spindle-levels' solve '" + sheet.string() +
                          "' --colours 10 " + options);
    }
};

TEST_F(LevelsCommand, RefusesOversizedBoardsAndNamesTheBudgetApartFromAProof) {
    // 48 filled holders give each of the four colours 48 rings, exactly 12 full holders of
    // capacity 4, and two holders are empty. The ring counts are therefore in order, and the
    // number of holders is what gets the board refused.
    std::string fifty = "[";
    for (int h = 0; h < 50; ++h)
        fifty += std::string(h ? "," : "") + (h < 48 ? "[1,2,3,4]" : "[0,0,0,0]");
    fifty += "]";
    const Outcome run = Solve(
        "LEVEL,Data\n"
        "1,\"[[1,2,1,2],[2,1,2,1],[0,0,0,0]]\"\n"
        "2,\"" +
        fifty +
        "\"\n"
        "3,\"[[1,2],[2,1]]\"\n"
        "4,\"[[1,1,-1],[2,2,2],[1,0,0]]\"\n"
        "\xff\x01,\"[[1e400]]\"\n");
    // Levels 1 and 4 are the two solved: the -1 in level 4 is reported but counts as an empty
    // slot. The other three rows are enough for status 1.
    EXPECT_EQ(run.status, 1) << run.output;
    for (const char* line : {
             "level   1  holders  3  capacity 4     solved ",
             "level   2  holders 50  capacity 4     too large         moves   -  states         0",
             "    line 3: 50 holders, more than the 9 a board can show\n",
             "level   3  holders  2  capacity 2     unsolvable ",
             "    line 5: holder 1 slot 3: colour -1 places no ring (an empty slot)\n",
             "level \\xFF\\x01  line 6: [json.exception.out_of_range.406] number overflow parsing "
             "'1e400' (at byte 7)\n",
             "5 levels, 2 solved",
         })
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

    // With a limit of 20 the search reports 21 states, one past the limit, and must say that the
    // budget ran out rather than call the board unsolvable.
    const Outcome capped = Solve(
        "LEVEL,Data\n1,\"[[2,1,2,3],[3,1,3,3],[2,1,2,1],[0,0,0,0],[0,0,0,0]]\"\n", "--limit 20");
    EXPECT_EQ(capped.status, 1);
    EXPECT_NE(capped.output.find("budget exhausted  moves   -  states        21"),
              std::string::npos)
        << capped.output;
}

}  // namespace
