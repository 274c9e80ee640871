// The shipped game's main scene in a real window of a player's size.
#pragma once

#include <memory>
#include <string>

#include "engine/runtime/engine.h"
#include "game/game_bootstrap.h"
#include "platform/sdl/window_frontend.h"
#include "window/player_sizes.h"

// A window of the default size over `game` as it is (an empty scene, say), its first events
// handled; empty with the reason in `why` otherwise.
inline std::unique_ptr<engine::WindowFrontend> OpenEmptyWindow(engine::Engine& game,
                                                               std::string& why) {
    engine::SdlWindow::OpenError error;
    auto frontend = engine::WindowFrontend::Open(game, engine::WindowConfig{}, error, why);
    if (frontend)
        frontend->PumpEvents();
    return frontend;
}

// The window over `game` with the main scene loaded; empty with the reason in `why` otherwise.
inline std::unique_ptr<engine::WindowFrontend> OpenMainScene(engine::Engine& game, WindowSize size,
                                                             std::string& why) {
    engine::WindowConfig config;
    config.width = size.width;
    config.height = size.height;
    engine::SdlWindow::OpenError error;
    auto frontend = engine::WindowFrontend::Open(game, config, error, why);
    if (frontend && !LoadMainScene(game)) {
        why = "the main scene does not load";
        frontend.reset();
    }
    return frontend;
}
