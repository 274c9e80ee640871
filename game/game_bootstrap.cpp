/*
 * Assembles an engine ready to run the game and gives callers short ways to load scenes into it.
 * CreateGameEngine gathers everything into an EngineOptions, hands that to the Engine, then
 * registers the components and names layer 8. The scene loaders take the engine it returns, and
 * TurnOnDebugMode searches the current scene, so it has to follow a successful load.
 */
#include "game/game_bootstrap.h"

#include <string>

#include "engine/log/log.h"
#include "game/register_components.h"
#include "ui/debug_manager.h"

std::unique_ptr<engine::Engine> CreateGameEngine(const std::filesystem::path& dataRoot,
                                                 std::unique_ptr<engine::PreferenceStore> prefs,
                                                 std::optional<std::uint32_t> seed,
                                                 const ServicesPaths& services) {
    engine::EngineOptions options;
    options.dataRoot = dataRoot;
    options.prefs = std::move(prefs);
    options.randomSeed = seed;
    options.services = engine::LoadServicesConfig(
        services.config.empty() ? dataRoot / kServicesConfigFile : services.config);
    // An empty path leaves options.events unset. The test below reads options.prefs because prefs
    // was already moved from and is null by now.
    if (!services.events.empty()) {
        // Events of progress that is not kept would be recorded again when it is replayed.
        if (options.prefs && options.prefs->standIn())
            engine::log::Warning(services.events.string() +
                                 ": not opened, as this run's progress is kept in memory only; "
                                 "so are its events");
        else
            options.events = engine::EventStore::Open(services.events);
    }
    auto running = std::make_unique<engine::Engine>(std::move(options));
    // Whatever the mode, the log says how to replay the run's rolls (--seed N).
    engine::log::Info("random seed " + std::to_string(running->random().seed()));
    // Must come before any scene is loaded, since scenes and templates look component types up by
    // name.
    RegisterGameComponents(running->components());
    running->layers().Define(8, "Ground");
    return running;
}

bool LoadMainScene(engine::Engine& engine) {
    return engine.LoadScene(kMainScene);
}

bool LoadNamedScene(engine::Engine& engine, const std::string& name) {
    return engine.LoadScene("Scenes/" + name);
}

void TurnOnDebugMode(engine::Engine& engine) {
    // The flag is set on the instance found, so loading another scene afterwards needs another
    // call.
    DebugManager* debug = engine.scene().FindObjectOfType<DebugManager>();
    if (!debug) {
        engine::log::Warning("debug mode: the scene has no DebugManager; nothing to turn on");
        return;
    }
    debug->m_isOpenDebug = true;
    engine::log::Info("debug mode on: the settings button opens the debug panel");
}
