// Frame cost of the largest shipped board with every ring in flight, and the cost of building it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/holder.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/log/log.h"
#include "game/game_bootstrap.h"

namespace {

// The shipped level with the most slots (then the most rings).
int LargestLevel(const LevelManager& levels) {
    int best = 0;
    std::pair<std::size_t, std::size_t> bestSize{0, 0};
    for (const auto& [level, bean] : levels.levels()) {
        std::pair<std::size_t, std::size_t> size{0, 0};
        for (const auto& slots : bean->Holders()) {
            size.first += slots.size();
            for (int id : slots)
                size.second += id != 0 ? 1 : 0;
        }
        if (size > bestSize) {
            bestSize = size;
            best = level;
        }
    }
    return best;
}

struct RunningGame {
    RunningGame() {
        engine = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
        LoadMainScene(*engine);
        engine->StepFixed();
        levels = LevelManager::Instance();
        level = LargestLevel(*levels);
        levels->CreateLevel(level);
        engine->StepFixed();
    }
    engine::LogCapture quiet;
    std::unique_ptr<engine::Engine> engine;
    LevelManager* levels = nullptr;
    int level = 0;
};

// Every stack is picked up ring by ring and put on the next holder, so every ring glides and drops.
int LaunchEveryRing(LevelManager& levels) {
    std::vector<Holder*> holders = levels.CurrentLevelModel()->holders();
    std::vector<std::vector<Torus*>> lifted(holders.size());
    int rings = 0;
    for (std::size_t h = 0; h < holders.size(); ++h) {
        while (Torus* ring = holders[h]->GetTopTorus(true)) {
            ring->HoldDrag();
            lifted[h].push_back(ring);
            ++rings;
        }
    }
    for (std::size_t h = 0; h < holders.size(); ++h) {
        Holder* next = holders[(h + 1) % holders.size()];
        for (auto ring = lifted[h].rbegin(); ring != lifted[h].rend(); ++ring)
            (*ring)->AttachTo(next, false);
    }
    return rings;
}

void BM_FrameAllRingsInFlight(benchmark::State& state) {
    RunningGame game;
    int rings = LaunchEveryRing(*game.levels);
    for (auto _ : state) {
        if (game.engine->tweens().activeCount() == 0) {
            state.PauseTiming();
            LaunchEveryRing(*game.levels);
            state.ResumeTiming();
        }
        game.engine->StepFixed();
    }
    state.counters["level"] = game.level;
    state.counters["rings"] = rings;
}
BENCHMARK(BM_FrameAllRingsInFlight)->Unit(benchmark::kMicrosecond);

void BM_BuildLargestBoard(benchmark::State& state) {
    RunningGame game;
    for (auto _ : state) {
        game.levels->CreateLevel(game.level);
        game.engine->StepFixed();  // the old board goes at the end of this frame
        benchmark::DoNotOptimize(game.levels->CurrentLevelModel());
    }
    state.counters["level"] = game.level;
    state.counters["objects"] = static_cast<double>(game.engine->scene().objectCount());
}
BENCHMARK(BM_BuildLargestBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
