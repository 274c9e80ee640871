// What the window benchmarks share: the board they load and the window they draw it in.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstddef>
#include <memory>
#include <string>

#include "bench/gl_draw_count.h"
#include "core/level_manager.h"
#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"
#include "game/game_bootstrap.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/window_frontend.h"
#include "progress/data_manager.h"

// The shipped level with the most holders, then the most rings.
inline int LargestLevel() {
    engine::LogCapture quiet;
    auto running = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
    LoadMainScene(*running);
    int best = 1;
    std::size_t bestHolders = 0, bestRings = 0;
    if (LevelManager* levels = LevelManager::Instance())
        for (const auto& [number, bean] : levels->levels()) {
            std::size_t rings = 0;
            for (const auto& holder : bean->Holders())
                for (int id : holder)
                    rings += id > 0;
            const std::size_t holders = bean->Holders().size();
            if (holders > bestHolders || (holders == bestHolders && rings > bestRings)) {
                best = number;
                bestHolders = holders;
                bestRings = rings;
            }
        }
    return best;
}

// 450x800 without vsync: the work is measured, not the display's pace.
inline engine::WindowConfig BenchWindow() {
    engine::WindowConfig config;
    config.width = 450;
    config.height = 800;
    config.vsync = false;
    return config;
}

// The game on `level` in a bench window, two frames in; on failure the state is skipped and
// frontend is empty.
struct BenchGame {
    std::unique_ptr<engine::Engine> running;
    std::unique_ptr<engine::WindowFrontend> frontend;
};

inline BenchGame OpenBenchGame(benchmark::State& state, int level) {
    BenchGame game;
    game.running = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
    DataManager::Level(level);
    engine::SdlWindow::OpenError error;
    std::string why;
    game.frontend = engine::WindowFrontend::Open(*game.running, BenchWindow(), error, why);
    if (!game.frontend) {
        state.SkipWithError(why.c_str());
        return game;
    }
    LoadMainScene(*game.running);
    game.running->RunFrames(2);
    return game;
}

// What the frames between its making and Report cost, per frame: CPU milliseconds of the whole
// process (every thread: Mesa's llvmpipe rasterises in threads of its own) and of the thread that
// runs the game and issues the GL calls, and GL draw calls (scene and UI).
class FrameCost {
  public:
    FrameCost() = default;
    void Report(benchmark::State& state) const {
        auto perFrame = [](double total) {
            return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
        };
        state.counters["processCpuMs"] =
            perFrame(1e3 * (Seconds(CLOCK_PROCESS_CPUTIME_ID) - process_));
        state.counters["mainThreadCpuMs"] =
            perFrame(1e3 * (Seconds(CLOCK_THREAD_CPUTIME_ID) - thread_));
        state.counters["drawCalls"] = perFrame(static_cast<double>(GlDrawCalls() - draws_));
    }

  private:
    static double Seconds(clockid_t clock) {
        timespec now{};
        clock_gettime(clock, &now);
        return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    }
    double process_ = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    double thread_ = Seconds(CLOCK_THREAD_CPUTIME_ID);
    std::int64_t draws_ = GlDrawCalls();
};
