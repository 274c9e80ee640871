// What both sheet readers must read alike: libcsv in the desktop build, fast-cpp-csv-parser in the
// browser build. This file also builds against the second one (sheet_fccp_tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/sheet/csv_sheet.h"

namespace engine {
namespace {

// A sheet's text with what reading it must give. Line numbers are those of the text, and
// errorStarts holds just the beginnings of log lines, so the readers may word the rest
// differently.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::string> header;
    std::vector<std::pair<int, std::vector<std::string>>> rows;  // line, cells
    std::vector<std::string> errorStarts;
};

const ReadCase kCases[] = {
    {"Plain", "LEVEL,Data\n1,x\n2,y\n", {"LEVEL", "Data"}, {{2, {"1", "x"}}, {3, {"2", "y"}}}, {}},
    {"QuotedCommasAndQuotes",
     "LEVEL,Data\n1,\"[[2,1,2],[0,0,0]]\"\n2,\"say \"\"hi\"\"\"\n",
     {"LEVEL", "Data"},
     {{2, {"1", "[[2,1,2],[0,0,0]]"}}, {3, {"2", "say \"hi\""}}},
     {}},
    {"CrlfAndNoFinalBreak",
     "A,B\r\n1,2\r\n3,4",
     {"A", "B"},
     {{2, {"1", "2"}}, {3, {"3", "4"}}},
     {}},
    {"ByteOrderMark",
     "\xEF\xBB\xBF"
     "A,B\n1,2\n",
     {"A", "B"},
     {{2, {"1", "2"}}},
     {}},
    {"EmptyCellsAndSpacesKept", "A,B,C\n,  x ,\n", {"A", "B", "C"}, {{2, {"", "  x ", ""}}}, {}},
    {"BlankLinesAreNoRows",
     "A,B\n\n1,2\n\n\n3,4\n",
     {"A", "B"},
     {{3, {"1", "2"}}, {6, {"3", "4"}}},
     {}},
    {"WrongCellCountSkipsTheRow",
     "A,B\n1,2,3\n4,5\n",
     {"A", "B"},
     {{3, {"4", "5"}}},
     {"sheet.csv: line 2: expected 2 cells, found 3"}},
    {"UnclosedQuoteEndsTheSheet",
     "A,B\n1,2\n3,\"open\n",
     {"A", "B"},
     {{2, {"1", "2"}}},
     {"sheet.csv: line 3: quoted cell is never closed"}},
};

class SheetReaders : public testing::TestWithParam<ReadCase> {};

TEST_P(SheetReaders, ReadCellsLinesAndErrorsAlike) {
    const ReadCase& c = GetParam();
    LogCapture log;
    auto sheet = ParseSheet(c.text, "sheet", "sheet.csv");
    // A faulty row does not fail the sheet: in each case here a sheet comes back and the fault
    // shows in the log.
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->header, c.header);
    // Stops the test on a mismatch, because the loop indexes both lists by the expected size.
    ASSERT_EQ(sheet->rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(sheet->rows[i].line, c.rows[i].first) << "row " << i;
        EXPECT_EQ(sheet->rows[i].cells, c.rows[i].second) << "row " << i;
    }
    ASSERT_EQ(log.lines().size(), c.errorStarts.size());
    for (std::size_t i = 0; i < c.errorStarts.size(); ++i)
        EXPECT_TRUE(log.lines()[i].text.starts_with(c.errorStarts[i])) << log.lines()[i].text;
}

// The names become part of the test names, so they may hold letters, digits and underscores but no
// spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SheetReaders, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped sheets: every line a row, no line left out, every level's data a JSON board.
TEST(ShippedSheets, EveryLineIsARowAndEveryLevelReads) {
    const std::filesystem::path sheets = std::filesystem::path(SPINDLE_DATA_DIR) / "Sheets";
    for (const char* name : {"LevelDesign.csv", "Skin.csv"}) {
        LogCapture log;
        auto sheet = LoadSheet(sheets / name);
        ASSERT_TRUE(sheet.has_value()) << name;
        // The message is evaluated on failure alone, when there is at least one line for index 0.
        EXPECT_TRUE(log.lines().empty()) << name << ": " << log.lines()[0].text;
        EXPECT_TRUE(sheet->skippedLines.empty()) << name;
        ASSERT_FALSE(sheet->rows.empty()) << name;
        for (std::size_t i = 0; i < sheet->rows.size(); ++i)
            EXPECT_EQ(sheet->rows[i].line, static_cast<int>(i) + 2) << name;
    }
    auto levels = LoadSheet(sheets / "LevelDesign.csv");
    ASSERT_TRUE(levels && levels->Column("Data"));
    for (const SheetRow& row : levels->rows) {
        // With exceptions off, broken JSON gives a discarded value, which is no array, so the
        // check fails with its line number instead of throwing.
        auto board = nlohmann::json::parse(row.cells.at(*levels->Column("Data")), nullptr, false);
        EXPECT_TRUE(board.is_array() && !board.empty()) << "line " << row.line;
    }
}

}  // namespace
}  // namespace engine
