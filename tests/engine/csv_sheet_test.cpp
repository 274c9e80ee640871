/*
 * Checks that CSV text and files turn into a Sheet with the right header, rows and line numbers,
 * and that problems are logged with their source and line. Parse passes text straight to
 * ParseSheet under a fixed source name, while the SheetDirectory tests write real files and go
 * through LoadSheet. A table of named cases covers line breaks, quoting, trimming and errors, and
 * two seeded random tests cover mixtures beyond it. Where messages matter, a LogCapture is created
 * before the call, so the logged lines can be compared along with the result.
 */
#include "engine/sheet/csv_sheet.h"

#include <csv.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/log.h"

namespace engine {
namespace {

constexpr std::string_view kSource = "LevelDesign.csv";

// An empty result means that no usable header was found. Bad data rows still give a sheet, with
// the trouble reported in the log.
std::optional<Sheet> Parse(std::string_view text) {
    return ParseSheet(text, "LevelDesign", kSource);
}

// Quotes a cell the way a spreadsheet export does, with libcsv's own writer.
std::string Quote(std::string_view cell) {
    // Room for the worst case: each byte is a quote and gets doubled, plus the two enclosing
    // quotes. A cell of three quotes needs 3 * 2 + 2 = 8 bytes.
    std::string out(cell.size() * 2 + 2, '\0');
    // csv_write returns the length of the quoted cell, so the unused rest of the buffer is cut
    // off. An empty cell becomes two quotes.
    out.resize(csv_write(out.data(), out.size(), cell.data(), cell.size()));
    return out;
}

// Line of text[at], counting LF, CRLF and a lone CR as one break each, as an editor shows them.
int LineAt(std::string_view text, std::size_t at) {
    int line = 1;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}

struct ExpectedRow {
    // The line on which the record starts, even when a quoted cell carries it over several lines.
    int line;
    std::vector<std::string> cells;
};

struct SheetCase {
    const char* name;
    std::string text;
    std::vector<std::string> header;
    std::vector<ExpectedRow> rows;
    // One per logged error, in order: the whole line, or its start when it ends in ": ".
    std::vector<std::string> errors;
};

// Names the case instead of dumping its bytes when it fails.
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name;
}

std::string At(int line) {
    return std::string(kSource) + ": line " + std::to_string(line) + ": ";
}

const SheetCase kSheetCases[] = {
    {"Lf", "LEVEL,Data\n1,a\n2,b\n", {"LEVEL", "Data"}, {{2, {"1", "a"}}, {3, {"2", "b"}}}, {}},
    {"Crlf",
     "LEVEL,Data\r\n1,a\r\n2,b\r\n",
     {"LEVEL", "Data"},
     {{2, {"1", "a"}}, {3, {"2", "b"}}},
     {}},
    {"LoneCr", "LEVEL,Data\r1,a\r2,b", {"LEVEL", "Data"}, {{2, {"1", "a"}}, {3, {"2", "b"}}}, {}},
    {"Bom", "\xEF\xBB\xBFLEVEL,Data\n1,a\n", {"LEVEL", "Data"}, {{2, {"1", "a"}}}, {}},
    {"BomBeforeQuotedHeader",
     "\xEF\xBB\xBF\"LEVEL\",Data\r\n1,a\r\n",
     {"LEVEL", "Data"},
     {{2, {"1", "a"}}},
     {}},
    {"NoFinalLineBreak", "A,B\n1,2", {"A", "B"}, {{2, {"1", "2"}}}, {}},
    {"JsonCells",
     "LEVEL,Data\n"
     "1,\"[[1,2,1,2],[2,1,2,1],[0,0,0,0]]\"\n"
     R"(2,"{""rings"":[1,2],""hint"":""x, \""y\""""}")"
     "\n",
     {"LEVEL", "Data"},
     {{2, {"1", "[[1,2,1,2],[2,1,2,1],[0,0,0,0]]"}},
      {3, {"2", R"({"rings":[1,2],"hint":"x, \"y\""})"}}},
     {}},
    {"QuotedLineBreaks",
     "A,B\n1,\"x\ny\nz\"\n2,w\n",
     {"A", "B"},
     {{2, {"1", "x\ny\nz"}}, {5, {"2", "w"}}},
     {}},
    {"QuotedCrlfInCrlfFile",
     "A,B\r\n1,\"x\r\ny\"\r\n2,w\r\n",
     {"A", "B"},
     {{2, {"1", "x\r\ny"}}, {4, {"2", "w"}}},
     {}},
    {"BlankLinesSkipped",
     "\n\r\nA,B\n\n1,2\r\n\r\n\n3,4\n\n\n",
     {"A", "B"},
     {{5, {"1", "2"}}, {8, {"3", "4"}}},
     {}},
    {"HeaderTrimmedDataKept", " A ,\"\tB \"\n  x ,\ty \n", {"A", "B"}, {{2, {"  x ", "\ty "}}}, {}},
    {"SkinNamesKeepSpaces",
     "Skin\nred \n  \n\" blue\"\n",
     {"Skin"},
     {{2, {"red "}}, {3, {"  "}}, {4, {" blue"}}},
     {}},
    {"EmptyCells",
     "A,B,C\n,,\n\"\",x,\n",
     {"A", "B", "C"},
     {{2, {"", "", ""}}, {3, {"", "x", ""}}},
     {}},
    {"ShortRowSkipped",
     "A,B,C\n1,2,3\n4,5\n6,7,8\n",
     {"A", "B", "C"},
     {{2, {"1", "2", "3"}}, {4, {"6", "7", "8"}}},
     {"LevelDesign.csv: line 3: expected 3 cells, found 2"}},
    {"LongRowAfterMultilineCell",
     "A,B\n1,\"x\ny\"\n2,3,4\n5,6\n",
     {"A", "B"},
     {{2, {"1", "x\ny"}}, {5, {"5", "6"}}},
     {"LevelDesign.csv: line 4: expected 2 cells, found 3"}},
    {"UnterminatedQuoteKeepsEarlierRows",
     "A,B\n1,2\n3,\"oops\n4,5\n",
     {"A", "B"},
     {{2, {"1", "2"}}},
     {At(3)}},
    {"UnterminatedQuoteNamesRecordStart",
     "A,B\n1,2\n\n3,\"x\n\ny\n",
     {"A", "B"},
     {{2, {"1", "2"}}},
     {At(4)}},
    {"StrayQuoteInUnquotedCell",
     "A,B\n1,2\n3,ab\"c\n4,5\n",
     {"A", "B"},
     {{2, {"1", "2"}}},
     {At(3)}},
    {"TextAfterClosingQuote", "A,B\n1,\"a\" \n2,b\n", {"A", "B"}, {}, {At(2)}},
    {"ErrorInsideMultilineRecordNamesItsLine",
     "A,B\n1,2\n3,\"x\ny\"z\n4,5\n",
     {"A", "B"},
     {{2, {"1", "2"}}},
     {At(4)}},
    {"ProblemsBeforeSyntaxErrorAllLogged",
     "A,B\n1\n2,3\n\"4\"\"\n",
     {"A", "B"},
     {{3, {"2", "3"}}},
     {"LevelDesign.csv: line 2: expected 2 cells, found 1", At(4)}},
};

class ParseSheetCase : public testing::TestWithParam<SheetCase> {};

TEST(ParseSheet, AnOverlongCellSkipsItsRowAndIsNoted) {
    // One byte over the bound of 65536, which gives the 65537 in the messages.
    const std::string longCell(kMaxCellBytes + 1, 'x');
    LogCapture log;
    const auto sheet = Parse("A,B\n1,a\n2,\"" + longCell + "\"\n3,c\n4,d,extra\n5,e\n");
    ASSERT_TRUE(sheet.has_value());
    ASSERT_EQ(sheet->rows.size(), 3u);
    EXPECT_EQ(sheet->rows[1].cells, (std::vector<std::string>{"3", "c"}));
    EXPECT_EQ(sheet->skippedLines, (std::vector<int>{3, 5}));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text,
              At(3) + "a cell of 65537 bytes is longer than 65536; row skipped");

    // A cell right at the bound is kept.
    const auto atBound = Parse("A\n" + std::string(kMaxCellBytes, 'y') + "\n");
    ASSERT_TRUE(atBound.has_value());
    ASSERT_EQ(atBound->rows.size(), 1u);
    EXPECT_EQ(atBound->rows[0].cells[0].size(), kMaxCellBytes);

    log.Clear();
    // The same cell in the header leaves no columns to read by, so there is no sheet at all, not
    // just a missing row.
    EXPECT_FALSE(Parse(longCell + ",B\n1,2\n").has_value());
    EXPECT_EQ(log.Count(At(1) + "a cell of 65537 bytes is longer than 65536 in the header row"), 1);
}

TEST(ParseSheet, RowsPastTheBoundAreNotRead) {
    std::string text = "A\n";
    for (std::size_t i = 0; i < kMaxSheetRows + 5; ++i)
        text += std::to_string(i) + "\n";
    LogCapture log;
    const auto sheet = Parse(text);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->rows.size(), kMaxSheetRows);
    const int firstLeft = static_cast<int>(kMaxSheetRows) + 2;
    // Five rows are left out, but only the first is listed and logged, since reading ends there.
    EXPECT_EQ(sheet->skippedLines, (std::vector<int>{firstLeft}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              At(firstLeft) + "more than 10000 rows; this row and the rest are not read");
}

TEST_P(ParseSheetCase, ReadsHeaderRowsLinesAndErrors) {
    const SheetCase& c = GetParam();
    LogCapture log;
    const auto sheet = Parse(c.text);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->name, "LevelDesign");
    EXPECT_EQ(sheet->source, kSource);
    EXPECT_EQ(sheet->header, c.header);
    // Asserted, not just expected, because the loop uses one index for both lists and would run
    // past the shorter one.
    ASSERT_EQ(sheet->rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(sheet->rows[i].line, c.rows[i].line) << "row " << i;
        EXPECT_EQ(sheet->rows[i].cells, c.rows[i].cells) << "row " << i;
    }
    ASSERT_EQ(log.lines().size(), c.errors.size());
    for (std::size_t i = 0; i < c.errors.size(); ++i) {
        const auto& line = log.lines()[i];
        EXPECT_EQ(line.level, LogLevel::Error) << line.text;
        if (c.errors[i].ends_with(": "))
            EXPECT_TRUE(line.text.starts_with(c.errors[i])) << line.text;
        else
            EXPECT_EQ(line.text, c.errors[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, ParseSheetCase, testing::ValuesIn(kSheetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers a quote that is never closed and a quote inside an unquoted cell. Both must pass on
// libcsv's own text for a parse error, and both still give a sheet because the header was read
// before them.
TEST(ParseSheet, SyntaxErrorsGiveLibcsvReason) {
    for (const char* text : {"A,B\n1,\"x\n", "A,B\n1,x\"y\n"}) {
        LogCapture log;
        ASSERT_TRUE(Parse(text).has_value());
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_TRUE(log.Contains(csv_strerror(CSV_EPARSE))) << log.lines()[0].text;
    }
}

TEST(ParseSheet, RandomSpreadsheetExportRoundTripsCellsAndLines) {
    // Cells full of the characters CSV has to escape, written as an export would write them.
    std::mt19937 rng(4180);
    // Holds the comma, the quote and both line break characters, so cells can contain lone CRs,
    // LFs and CRLF pairs. The generator's seed is fixed, and a failure can be repeated with the
    // same data.
    const std::string alphabet = "ab ,\"\r\n\t[]{}:1";
    auto cell = [&] {
        // Lengths run from 0 to 8, so empty cells occur too.
        std::string s(rng() % 9, ' ');
        for (char& ch : s)
            ch = alphabet[rng() % alphabet.size()];
        return s;
    };
    std::string text = "A,B,C\r\n";
    std::vector<ExpectedRow> expected;
    for (int r = 0; r < 300; ++r) {
        if (rng() % 5 == 0)
            text += rng() % 2 ? "\n" : "\r\n";  // stray blank line
        // The line is taken before the row is added, when the text ends in a complete line break,
        // and is therefore the one the row starts on. Braces evaluate the three cells from left to
        // right, which keeps the random sequence fixed.
        ExpectedRow row{LineAt(text, text.size()), {cell(), cell(), cell()}};
        // Each cell is quoted even when it is empty, so a row of empty cells can't be mistaken for
        // a blank line.
        text += Quote(row.cells[0]) + "," + Quote(row.cells[1]) + "," + Quote(row.cells[2]);
        text += rng() % 2 ? "\n" : "\r\n";
        expected.push_back(std::move(row));
    }

    LogCapture log;
    const auto sheet = Parse(text);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_TRUE(log.lines().empty());
    ASSERT_EQ(sheet->rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(sheet->rows[i].line, expected[i].line) << "row " << i;
        ASSERT_EQ(sheet->rows[i].cells, expected[i].cells) << "row " << i;
    }
}

TEST(ParseSheet, ArbitraryBytesKeepRowsConsistent) {
    // A cheap stand-in for the fuzzer: whatever comes in, rows match the header, lines rise and
    // stay inside the text, and every log line names the source.
    std::mt19937 rng(7);
    // The length of 10 covers the seven plain characters and the three bytes of the byte order
    // mark. The zero byte is added separately, so the parser also meets text that a C string would
    // cut short.
    const std::string alphabet = std::string("a,\"\r\n \t\xEF\xBB\xBF", 10) + '\0';
    for (int n = 0; n < 3000; ++n) {
        std::string text(rng() % 40, ' ');
        for (char& ch : text)
            ch = alphabet[rng() % alphabet.size()];
        LogCapture log;
        const auto sheet = Parse(text);
        for (const auto& line : log.lines())
            ASSERT_TRUE(line.text.starts_with(std::string(kSource) + ": ")) << line.text;
        // Having no sheet is a valid outcome for such input, but it must not happen silently.
        if (!sheet) {
            ASSERT_FALSE(log.lines().empty());
            continue;
        }
        const int last_line = LineAt(text, text.size());
        int previous = 0;
        for (const auto& row : sheet->rows) {
            ASSERT_EQ(row.cells.size(), sheet->header.size());
            // Strictly greater, so no two rows may claim the same starting line. With `previous`
            // at 0, the first row must also have a line of at least 1.
            ASSERT_GT(row.line, previous);
            ASSERT_LE(row.line, last_line);
            previous = row.line;
        }
    }
}

TEST(ParseSheet, NoHeaderRow) {
    // Blank lines and a byte order mark don't count as a header, alone or together. Each text must
    // give exactly one message, and that message names no line.
    for (const char* text : {"", "\n", "\r\n\n\r\n", "\xEF\xBB\xBF", "\xEF\xBB\xBF\r\n"}) {
        LogCapture log;
        EXPECT_FALSE(Parse(text).has_value()) << text;
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.Count("LevelDesign.csv: no header row"), 1);
    }
}

TEST(ParseSheet, UnusableHeaderRow) {
    struct Case {
        const char* text;
        int line;
    };
    for (const Case& c : {Case{"A,\"B\n1,2\n", 1}, Case{"A\"B,C\n1,2\n", 1},
                          Case{"\n  , \t\n1,2\n", 2}, Case{"\"\"\n1\n", 1}}) {
        LogCapture log;
        EXPECT_FALSE(Parse(c.text).has_value()) << c.text;
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_TRUE(log.lines()[0].text.starts_with(At(c.line))) << log.lines()[0].text;
    }
}

// Header names are trimmed when the sheet is read, but the name asked for is not: "Data" is found
// and " Data " isn't. Letter case matters too.
TEST(SheetColumn, FindsTrimmedHeaderNamesExactly) {
    const auto sheet = Parse(" LEVEL , Data ,LEVEL\n1,x,y\n");
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->Column("LEVEL"), 0u);  // the first of a repeated name
    EXPECT_EQ(sheet->Column("Data"), 1u);
    EXPECT_EQ(sheet->Column("data"), std::nullopt);
    EXPECT_EQ(sheet->Column(" Data "), std::nullopt);
    EXPECT_EQ(sheet->Column("Skin"), std::nullopt);
    EXPECT_EQ(sheet->Column(""), std::nullopt);
}

// A scratch directory for sheet files, removed afterwards.
class SheetDirectory : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id keep tests that run at the same time in separate
        // processes out of each other's directories.
        dir_ = std::filesystem::path(testing::TempDir()) /
               (std::string("csv_sheet_") + info->name() + "_" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same name may have left behind. It is no error
        // if nothing is there.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& file, std::string_view text) {
        const auto path = dir_ / file;
        // Binary mode keeps CR and LF exactly as given. The stream is a temporary, so the file is
        // flushed and closed at the end of this statement, before anything reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(SheetDirectory, LoadsFileNamedAfterItsStem) {
    const auto path = Write("LevelDesign.csv",
                            "\xEF\xBB\xBFLEVEL,Data\r\n1,\"[[1,2],[2,1]]\"\r\n2\r\n3,\"[]\"\r\n");
    LogCapture log;
    const auto sheet = LoadSheet(path);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->name, "LevelDesign");
    EXPECT_EQ(sheet->source, path.string());
    EXPECT_EQ(sheet->header, (std::vector<std::string>{"LEVEL", "Data"}));
    ASSERT_EQ(sheet->rows.size(), 2u);
    EXPECT_EQ(sheet->rows[0].cells, (std::vector<std::string>{"1", "[[1,2],[2,1]]"}));
    EXPECT_EQ(sheet->rows[1].line, 4);
    EXPECT_EQ(log.Count(path.string() + ": line 3: expected 2 cells, found 1"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SheetDirectory, MissingFileLogsItsPath) {
    const auto path = dir_ / "Missing.csv";
    LogCapture log;
    EXPECT_FALSE(LoadSheet(path).has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.lines()[0].text.starts_with(path.string() + ": ")) << log.lines()[0].text;
}

// Passes the directory itself: the path exists but can't be read as a file, which is a different
// failure from a missing one.
TEST_F(SheetDirectory, UnreadableFileLogsItsPath) {
    LogCapture log;
    EXPECT_FALSE(LoadSheet(dir_).has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].text.starts_with(dir_.string() + ": ")) << log.lines()[0].text;
}

TEST_F(SheetDirectory, AFileLargerThanASheetIsRefused) {
    // The header's 11 bytes put the file just over the bound of 16777216. The row is also far too
    // long for one cell, so a single message shows that the file was refused before its contents
    // were parsed.
    const auto path = Write("LevelDesign.csv", "LEVEL,Data\n" + std::string(kMaxSheetBytes, '1'));
    LogCapture log;
    EXPECT_FALSE(LoadSheet(path).has_value());
    EXPECT_EQ(log.Count(path.string() + ": the file is larger than 16777216 bytes"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

// An empty file can be opened and read, so it is reported as lacking a header and not as a failed
// read.
TEST_F(SheetDirectory, EmptyFileHasNoHeaderRow) {
    const auto path = Write("Skins.csv", "");
    LogCapture log;
    EXPECT_FALSE(LoadSheet(path).has_value());
    EXPECT_EQ(log.Count(path.string() + ": no header row"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
