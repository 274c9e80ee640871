// Cost of the window build: one frame at 450x800 with the largest board of the sheet and a ring
// in flight over every holder, and the time from start to the first frame on screen. Needs a
// display (run it in xvfb-run); without one these benchmarks are not registered.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "bench/bench_window.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/log/log.h"
#include "game/game_bootstrap.h"
#include "platform/sdl/window_frontend.h"
#include "progress/data_manager.h"

namespace {

// Lifts the top ring of every holder onto a loop above it and shows the hint ring.
void FlyRings(float time) {
    LevelManager* levels = LevelManager::Instance();
    Level* board = levels ? levels->CurrentLevelModel() : nullptr;
    if (!board)
        return;
    auto holders = board->holders();
    for (std::size_t i = 0; i < holders.size(); ++i) {
        auto rings = holders[i]->Rings();
        if (rings.empty())
            continue;
        float phase = time * 3.0f + static_cast<float>(i);
        glm::vec3 anchor = holders[i]->AnchorPosition();
        rings.back()->transform().SetPosition(
            anchor + glm::vec3(0.4f * std::cos(phase), 1.6f + 0.3f * std::sin(phase * 1.3f),
                               0.4f * std::sin(phase)));
    }
    if (!holders.empty())
        board->ShowHintTorus(1, holders.front()->AnchorPosition() + glm::vec3(0, 0.4f, 0));
}

void BM_WindowFrameLargestBoard(benchmark::State& state) {
    engine::LogCapture quiet;
    const int level = LargestLevel();
    BenchGame game = OpenBenchGame(state, level);
    if (!game.frontend)
        return;
    auto& running = game.running;
    auto& frontend = game.frontend;
    float time = 0.0f;
    const FrameCost cost;
    for (auto _ : state) {
        frontend->PumpEvents();
        FlyRings(time += 1.0f / 60.0f);
        running->StepFixed();
        frontend->Render();
        frontend->Present();
        glFinish();
    }
    cost.Report(state);
    state.counters["sceneDrawCalls"] = frontend->sceneRenderer().lastDrawCalls();
    state.counters["level"] = level;
    state.counters["meshes"] = frontend->sceneRenderer().cachedMeshCount();
    state.counters["uiTextures"] = frontend->uiRenderer().cachedTextureCount();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WindowStartToFirstFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    for (auto _ : state) {
        auto running = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
        engine::SdlWindow::OpenError error;
        std::string why;
        auto frontend = engine::WindowFrontend::Open(*running, BenchWindow(), error, why);
        if (!frontend) {
            state.SkipWithError(why.c_str());
            return;
        }
        LoadMainScene(*running);
        frontend->PumpEvents();
        running->StepFixed();
        frontend->Render();
        frontend->Present();
        glFinish();
        state.PauseTiming();  // closing the window is not part of starting
        frontend.reset();
        running.reset();
        state.ResumeTiming();
    }
}

[[maybe_unused]] const bool kRegistered = [] {
    if (!engine::DisplayAvailable()) {
        std::fprintf(stderr, "window_bench: no display; the window benchmarks are skipped\n");
        return false;
    }
    benchmark::RegisterBenchmark("BM_WindowFrameLargestBoard", BM_WindowFrameLargestBoard)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WindowStartToFirstFrame", BM_WindowStartToFirstFrame)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
