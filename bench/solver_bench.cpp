// Solver cost on the shipped level sheet: every level in turn, and the one needing most search.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/sheet/csv_sheet.h"
#include "tools/solver/solver.h"

namespace {

struct ShippedLevel {
    std::string number;
    levelkit::Board board;
};

// Gives an empty list when the sheet or either column is missing, which both benchmarks report as
// a skip. A data cell must hold a JSON array of integer arrays: "[[1,1],[2]]" becomes two slots,
// of two values and one.
std::vector<ShippedLevel> LoadShippedLevels() {
    engine::LogCapture quiet;
    const auto sheet =
        engine::LoadSheet(std::filesystem::path(SPINDLE_DATA_DIR) / "Sheets" / "LevelDesign.csv");
    std::vector<ShippedLevel> levels;
    if (!sheet || !sheet->Column("LEVEL") || !sheet->Column("Data"))
        return levels;
    const auto number = *sheet->Column("LEVEL");
    const auto data = *sheet->Column("Data");
    for (const auto& row : sheet->rows) {
        const auto slots =
            nlohmann::json::parse(row.cells.at(data)).get<std::vector<std::vector<int>>>();
        levels.push_back({row.cells.at(number), levelkit::BoardFromSlots(slots)});
    }
    return levels;
}

void BM_SolveWholeSheet(benchmark::State& state) {
    const auto levels = LoadShippedLevels();
    if (levels.empty()) {
        state.SkipWithError("no shipped levels");
        return;
    }
    // Adds up over every iteration, not one pass, because kIsRate divides the total by the time of
    // the whole run.
    std::size_t positions = 0;
    for (auto _ : state) {
        for (const auto& level : levels) {
            const auto solution = levelkit::Solve(level.board);
            positions += solution.statesExplored;
            benchmark::DoNotOptimize(solution.moves.data());
        }
    }
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["positions/s"] =
        benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveWholeSheet)->Unit(benchmark::kMillisecond);

// The level whose search reaches the most positions, picked when the benchmark starts.
void BM_SolveHardestLevel(benchmark::State& state) {
    // Must outlive the timed loop, since hardest points into this vector.
    const auto levels = LoadShippedLevels();
    const ShippedLevel* hardest = nullptr;
    std::size_t most = 0;
    for (const auto& level : levels) {
        const std::size_t reached = levelkit::Solve(level.board).statesExplored;
        // The null test lets the first level in even with a count of 0, and the strict comparison
        // keeps the earlier level on a tie: counts of 5, 9 and 9 choose the second.
        if (!hardest || reached > most) {
            hardest = &level;
            most = reached;
        }
    }
    if (!hardest) {
        state.SkipWithError("no shipped levels");
        return;
    }
    for (auto _ : state) {
        const auto solution = levelkit::Solve(hardest->board);
        benchmark::DoNotOptimize(solution.moves.data());
    }
    state.SetLabel("level " + hardest->number);
    // The count comes from the untimed selection pass and stands for a single solve, so it is not
    // scaled by iterations.
    state.counters["positions"] = static_cast<double>(most);
}
BENCHMARK(BM_SolveHardestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
