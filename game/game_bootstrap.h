// The game's assembly: brings up the engine with every component of the game and loads its
// scenes; shared by the executable, the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/engine.h"

inline constexpr const char* kMainScene = "Scenes/Main";
// The outside services' settings, under the data root unless --services names another file.
inline constexpr const char* kServicesConfigFile = "Services.json";

// Where the outside services' stand-ins take their settings from and write their events.
struct ServicesPaths {
    std::filesystem::path config;  // empty: the data root's Services.json
    std::filesystem::path events;  // empty: an in-memory event store
};

// `seed` seeds the engine's random generator; without one it comes from the system's entropy.
// Logs the seed in use as "random seed N".
std::unique_ptr<engine::Engine> CreateGameEngine(const std::filesystem::path& dataRoot,
                                                 std::unique_ptr<engine::PreferenceStore> prefs,
                                                 std::optional<std::uint32_t> seed = std::nullopt,
                                                 const ServicesPaths& services = {});
// Loads the main scene; false (with a log line) when it is missing.
bool LoadMainScene(engine::Engine& engine);
// Loads "Scenes/" + name (the main scene is "Main"); false with a log line when it is missing.
bool LoadNamedScene(engine::Engine& engine, const std::string& name);
// Turns on the debug switch of the loaded scene's DebugManager for this run (spindle --debug), as
// if the scene had been authored with it on; a scene without one gets a log line.
void TurnOnDebugMode(engine::Engine& engine);
