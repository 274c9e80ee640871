// Frame cost of the idle main scene and the cost of reading the level sheet.
#include <benchmark/benchmark.h>

#include "core/level_data.h"
#include "engine/log/log.h"
#include "engine/sheet/csv_sheet.h"
#include "game/game_bootstrap.h"

namespace {

void BM_IdleMainSceneFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    auto running = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
    LoadMainScene(*running);
    // Two frames run before timing starts, which keeps the scene's first frames out of the idle
    // figure.
    running->RunFrames(2);
    for (auto _ : state)
        running->StepFixed();
}
BENCHMARK(BM_IdleMainSceneFrame);

void BM_StartUpToFirstFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    // Each pass makes a new engine with empty in-memory preferences. The engine is destroyed at
    // the end of the pass, so its teardown is timed too.
    for (auto _ : state) {
        auto running = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
        LoadMainScene(*running);
        running->StepFixed();
        benchmark::DoNotOptimize(running->scene().objectCount());
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadLevelSheet(benchmark::State& state) {
    engine::LogCapture quiet;
    // The path is built once, outside the timed loop.
    const auto file = std::filesystem::path(SPINDLE_DATA_DIR) / "Sheets" / "LevelDesign.csv";
    for (auto _ : state) {
        auto sheet = engine::LoadSheet(file);
        std::size_t holders = 0;
        // Both reading the file and parsing the second cell of each row are timed. A row that
        // fails to parse adds nothing to the sum, which exists to keep the parsing from being
        // optimised away.
        for (const auto& row : sheet->rows) {
            std::string error;
            if (auto parsed = ParseHolders(row.cells.at(1), error))
                holders += parsed->size();
        }
        benchmark::DoNotOptimize(holders);
    }
}
BENCHMARK(BM_LoadLevelSheet)->Unit(benchmark::kMicrosecond);

}  // namespace
