// What the window benchmarks share: the board they load and the window they draw it in.
#pragma once

#include <cstddef>

#include "core/level_manager.h"
#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"
#include "game/game_bootstrap.h"
#include "platform/sdl/sdl_window.h"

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
