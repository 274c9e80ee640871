// spindle-levels validate on small sheets, one fault at a time: each kind of fault gives a line
// naming the sheet's line and what is wrong, and exit status 1; the good sheet passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/spindle_process.h"

namespace {

// Eleven different solvable levels, the fewest the game takes.
const std::vector<std::string> kGoodLevels = {
    "[[2,1,2],[1,2,1],[0,0,0]]",
    "[[1,2,3],[2,2,3],[3,1,1],[0,0,0]]",
    "[[1,1,2,2],[2,1,2,1],[0,0,0,0]]",
    "[[1,2,3],[3,3,2],[1,2,1],[0,0,0]]",
    "[[1,1,2],[2,3,2],[3,3,1],[0,0,0],[0,0,0]]",
    "[[1,2,3,1],[3,2,2,2],[3,1,1,3],[0,0,0,0]]",
    "[[1,2,3,2],[1,2,1,3],[3,3,2,1],[0,0,0,0]]",
    "[[1,2,3,3],[1,1,3,2],[2,3,1,2],[0,0,0,0]]",
    "[[1,2,2,1],[2,1,1,2],[0,0,0,0]]",
    "[[1,1,2,1],[2,2,1,2],[0,0,0,0]]",
    "[[1,2,3,4],[4,3,2,1],[2,4,1,3],[3,1,4,2],[0,0,0,0],[0,0,0,0]]",
};

// Starts from a sheet that passes, so that a test can spoil one thing and know which change caused
// the fault.
class ElevenGoodLevels : public PrivateHome {
  protected:
    // The sheet with the Data of level `level` replaced by `data` (0: no change).
    static std::string Sheet(int level = 0, const std::string& data = "") {
        std::string csv = "LEVEL,Data\n";
        for (std::size_t i = 0; i < kGoodLevels.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            csv += std::to_string(n) + ",\"" + (n == level ? data : kGoodLevels[i]) + "\"\n";
        }
        return csv;
    }
    Outcome Validate(const std::string& csv, const std::string& options = "") {
        // The file name matters: the fault cases look for "LevelDesign.csv: " in front of each
        // expected line.
        const auto sheet = home_ / "LevelDesign.csv";
        std::ofstream(sheet, std::ios::binary) << csv;
        return RunCommand("'" SPINDLE_BIN_DIR "/spindle-levels' validate '" + sheet.string() +
                          "' --colours 10 " + options);
    }
};

// The baseline for the fault cases: if the unchanged sheet had a fault, status 1 there would prove
// nothing about the change.
TEST_F(ElevenGoodLevels, PassWithStatusZero) {
    const Outcome run = Validate(Sheet());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("11 levels, 11 proven solvable, 0 faults"), std::string::npos)
        << run.output;
}

// One spoiled sheet and the lines it must produce. Further lines in the output are not checked, so
// a case lists just those that matter to it.
struct FaultCase {
    const char* what;
    std::string csv;
    std::string options;
    std::vector<std::string> lines;  // each must appear; the sheet's file name comes before
};

// Changes the LEVEL cell of one row and leaves its board alone. The line break and the comma
// around the number make it match a whole cell, so "1" does not hit "11"; the header line gives
// even level 1 a break before it. The number must be present in the sheet, since the result of
// find is used unchecked.
std::string Renumbered(std::string csv, const std::string& from, const std::string& to) {
    const auto at = csv.find("\n" + from + ",");
    return csv.replace(at + 1, from.size(), to);
}

TEST_F(ElevenGoodLevels, EachFaultGivesALineNamingTheRowAndStatusOne) {
    std::string fifty = "[";
    for (int h = 0; h < 50; ++h)
        fifty += std::string(h ? "," : "") + "[1,2,3]";
    fifty += "]";
    const std::vector<FaultCase> cases = {
        {"bad JSON", Sheet(3, "[[1,2,1,2],[2,1"), "", {"line 4: level 3: Data: "}},
        {"unequal holders",
         Sheet(2, "[[1,2,3],[2,2,3],[3,1,1],[0,0]]"),
         "",
         {"line 3: level 2: holder 4 has 2 slots where holder 1 has 3"}},
        {"colour outside the table",
         Sheet(1, "[[2,11,2],[11,2,11],[0,0,0]]"),
         "",
         {"line 2: level 1: holder 1 slot 2: colour 11 is not one of 1..10"}},
        {"a gap in the numbering",
         Renumbered(Sheet(), "5", "6"),
         "",
         {"line 6: level 6: expected level 5 here",
          "line 7: level 6: level 6 is already on "
          "line 6"}},
        {"the largest level number there is",
         Renumbered(Sheet(), "11", "2147483647"),
         "",
         {"line 12: level 2147483647: expected level 11 here"}},
        {"a level number that is no number",
         Renumbered(Sheet(), "4", "four"),
         "",
         {"line 5: level four: LEVEL \"four\" is not a whole number"}},
        {"a colour that cannot fill a holder",
         Sheet(1, "[[2,1,2],[1,2,2],[0,0,0]]"),
         "",
         {"line 2: level 1: colour 1 has 2 rings where a holder takes 3",
          "line 2: level 1: colour 2 has 4 rings"}},
        {"an unsolvable level",
         Sheet(9, "[[1,2,3],[1,2,3],[1,2,3],[0,0,0]]"),
         "",
         {"line 10: level 9: cannot be solved"}},
        {"a board solved before any move",
         Sheet(9, "[[1,1,1],[2,2,2],[0,0,0]]"),
         "",
         {"line 10: level 9: is solved before any move"}},
        {"no room to move",
         Sheet(9, "[[1,2,1,2],[2,1,2,1]]"),
         "",
         {"line 10: level 9: 2 colours on 2 holders leaves no room to move"}},
        {"a mirror image of another level",
         Sheet(4, "[[0,0,0],[1,2,1],[2,1,2]]"),
         "",
         {"line 5: level 4: the same board as level 1 (line 2) with holders reordered or "
          "colours renamed"}},
        {"a level the state limit cannot decide",
         Sheet(),
         "--limit 20",
         {"line 12: level 11: unknown: not decided within 20 positions"}},
        {"more holders than a board shows",
         Sheet(6, fifty),
         "",
         {"line 7: level 6: Data: 50 holders, more than the 9 a board can show"}},
        {"a 10 MB cell",
         Sheet(7, std::string(10 << 20, '1')),
         "",
         {"line 8: a cell of 10485760 bytes", "line 9: level 8: expected level 7 here"}},
        {"too few levels",
         "LEVEL,Data\n1,\"[[2,1,2],[1,2,1],[0,0,0]]\"\n",
         "",
         {"1 levels; the game needs more than 10"}},
        {"a sheet without its columns", "Level,Board\n1,x\n", "", {"line 1: the header needs"}},
    };
    for (const auto& c : cases) {
        // Names the case in any failure below, since all of them run through the same
        // expectations.
        SCOPED_TRACE(c.what);
        const Outcome run = Validate(c.csv, c.options);
        EXPECT_EQ(run.status, 1) << run.output;
        // A substring search, so an expected line may stop early, as "colour 2 has 4 rings" does;
        // the file name in front ties it to the start of the message.
        for (const auto& line : c.lines)
            EXPECT_NE(run.output.find("LevelDesign.csv: " + line), std::string::npos)
                << line << "\n"
                << run.output;
    }
}

TEST_F(ElevenGoodLevels, AMissingFileAndTheSheetsOwnTextAreReportedPlainly) {
    // Runs the command directly because the Validate helper would create the sheet first.
    const Outcome missing = RunCommand("'" SPINDLE_BIN_DIR "/spindle-levels' validate '" +
                                       (home_ / "nothing.csv").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("nothing.csv: cannot open file"), std::string::npos)
        << missing.output;
    // A LEVEL cell of control bytes is printed escaped, never as raw bytes.
    const Outcome binary = Validate(Renumbered(Sheet(), "2", "\xff\x01"));
    // The two bytes replace the number of level 2, so the row fails as a LEVEL that is no number.
    // The doubled backslashes below stand for the printed characters \xFF\x01, not for the bytes
    // themselves.
    EXPECT_EQ(binary.status, 1);
    EXPECT_NE(binary.output.find("level \\xFF\\x01: LEVEL"), std::string::npos) << binary.output;
}

}  // namespace
