// Reads one designer spreadsheet, exported as RFC 4180 CSV with a header row, into its header and
// rows in file order; each row remembers its file line so log lines point where the designer looks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bounds far beyond any designer sheet, so a damaged file cannot take the memory or the time.
inline constexpr std::size_t kMaxSheetBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxSheetRows = 10000;
inline constexpr std::size_t kMaxCellBytes = std::size_t{64} << 10;

struct SheetRow {
    int line;  // 1-based file line where the record starts (the header is line 1)
    std::vector<std::string> cells;
};

class Sheet {
  public:
    std::string name;    // e.g. "LevelDesign" (file stem)
    std::string source;  // the file path or name used in log lines
    std::vector<std::string> header;
    std::vector<SheetRow> rows;  // data rows in file order
    // Lines of records that were logged and left out (wrong cell count, an overlong cell, the
    // first row past kMaxSheetRows, the record where a logged error stopped the reading), in
    // file order.
    std::vector<int> skippedLines;

    // Index of a header column, or nullopt.
    std::optional<std::size_t> Column(std::string_view name) const;
};

// Parses CSV text. Logs problems (one line each, naming `source` and the line): a row with a cell
// over kMaxCellBytes is skipped, rows past kMaxSheetRows are not read. Returns nullopt only when
// there is no usable header.
std::optional<Sheet> ParseSheet(std::string_view text, std::string_view name,
                                std::string_view source);

// Reads and parses a file; a missing or unreadable file logs one error naming the path and
// returns nullopt.
std::optional<Sheet> LoadSheet(const std::filesystem::path& path);

}  // namespace engine
