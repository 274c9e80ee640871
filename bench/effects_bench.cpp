// Cost of a frame with every answer of the board on screen at once: the largest board of the sheet
// at 450x800, a ring held up by the finger (its lift shadow, the refusing holder muted), the others
// flying, a shake, a burst over every holder and the confetti, each played again as it ends. Needs
// a display (run it in xvfb-run); without one it is not registered.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "app/qa/finger.h"
#include "bench/bench_window.h"
#include "core/board_feedback.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "engine/log/log.h"
#include "engine/render/ground_shadow.h"
#include "engine/render/particle_burst.h"
#include "game/game_bootstrap.h"
#include "platform/sdl/window_frontend.h"
#include "progress/data_manager.h"

namespace {

Level* Board() {
    LevelManager* levels = LevelManager::Instance();
    return levels ? levels->CurrentLevelModel() : nullptr;
}

// One effect of the board's own templates at a place; a new one starts where the last has ended
// (and destroyed itself).
struct Effect {
    const char* prefab;
    glm::vec3 at;
    engine::Ref<engine::GameObject> playing;

    std::size_t Keep(engine::Engine& running, Level& board) {
        if (!playing) {
            engine::GameObject* effect =
                running.resources().Instantiate(prefab, &board.transform());
            if (!effect)
                return 0;
            effect->transform().SetPosition(at);
            for (auto* particles : effect->GetComponentsInChildren<engine::ParticleBurst>())
                particles->Play();
            playing = engine::RefTo(effect);
        }
        std::size_t count = 0;
        for (auto* particles : playing->GetComponentsInChildren<engine::ParticleBurst>())
            count += particles->particles().size();
        return count;
    }
};

void BM_WindowFrameEveryEffect(benchmark::State& state) {
    engine::LogCapture quiet;
    const int level = LargestLevel();
    BenchGame game = OpenBenchGame(state, level);
    if (!game.frontend)
        return;
    auto& running = game.running;
    auto& frontend = game.frontend;
    Level* board = Board();
    BoardFeedback* feedback = BoardFeedback::Of(board);
    if (!board || !feedback || board->holders().size() < 2) {
        state.SkipWithError("no board with feedback");
        return;
    }
    auto holders = board->holders();
    auto from = qa::HolderScreenPoint(*running, *holders.front());
    auto to = qa::HolderScreenPoint(*running, *holders.back());
    if (!from || !to) {
        state.SkipWithError("no camera to see the holders through");
        return;
    }
    // The finger lifts the first holder's top ring and keeps it moving over the board.
    running->input().Press(*from);
    running->StepFixed();
    // A burst over every holder and the confetti over the board.
    std::vector<Effect> effects;
    for (Holder* holder : holders)
        effects.push_back({"Prefabs/Effects/HolderBurst",
                           holder->AnchorPosition() + glm::vec3(0.0f, 1.5f, 0.0f),
                           {}});
    effects.push_back({"Prefabs/Effects/Confetti",
                       board->transform().position() + glm::vec3(0.0f, 3.0f, 0.0f),
                       {}});
    int frame = 0;
    std::size_t particles = 0;
    const FrameCost cost;
    for (auto _ : state) {
        frontend->PumpEvents();
        const float t = 0.5f + 0.5f * std::sin(static_cast<float>(frame) * 0.05f);
        running->input().MoveTo(*from + (*to - *from) * t);
        if (frame % 20 == 0)
            feedback->Refused(holders[static_cast<std::size_t>(frame / 20) % holders.size()]);
        for (Effect& effect : effects)
            particles += effect.Keep(*running, *board);
        running->StepFixed();
        frontend->Render();
        frontend->Present();
        glFinish();
        ++frame;
    }
    cost.Report(state);
    state.counters["sceneDrawCalls"] = frontend->sceneRenderer().lastDrawCalls();
    state.counters["level"] = level;
    state.counters["holders"] = static_cast<double>(holders.size());
    state.counters["particles"] =
        static_cast<double>(particles) / static_cast<double>(std::max(1, frame));
    state.counters["lifted"] = feedback->liftShadow() && feedback->liftShadow()->enabled();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

[[maybe_unused]] const bool kRegistered = [] {
    if (!engine::DisplayAvailable()) {
        std::fprintf(stderr, "effects_bench: no display; the effects benchmark is skipped\n");
        return false;
    }
    benchmark::RegisterBenchmark("BM_WindowFrameEveryEffect", BM_WindowFrameEveryEffect)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
