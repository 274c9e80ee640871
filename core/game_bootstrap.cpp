/*
 * Builds an engine from the data root and preference store and registers the game's components
 * before handing it over; scenes are loaded afterwards by separate calls.
 */
#include "core/game_bootstrap.h"

#include "core/register_components.h"

std::unique_ptr<engine::Engine> CreateGameEngine(const std::filesystem::path& dataRoot,
                                                 std::unique_ptr<engine::PreferenceStore> prefs) {
    engine::EngineOptions options;
    options.dataRoot = dataRoot;
    options.prefs = std::move(prefs);
    auto running = std::make_unique<engine::Engine>(std::move(options));
    RegisterGameComponents(running->components());
    // InputManager looks this name up to mask its ground rays.
    running->layers().Define(8, "Ground");
    return running;
}

bool LoadMainScene(engine::Engine& engine) {
    return engine.LoadScene(kMainScene);
}

bool LoadNamedScene(engine::Engine& engine, const std::string& name) {
    return engine.LoadScene("Scenes/" + name);
}
