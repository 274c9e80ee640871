// Brings up the engine with the game's components and loads the main scene; shared by the
// executable, the tests and the benchmarks.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime/engine.h"

inline constexpr const char* kMainScene = "Scenes/Main";

std::unique_ptr<engine::Engine> CreateGameEngine(const std::filesystem::path& dataRoot,
                                                 std::unique_ptr<engine::PreferenceStore> prefs);
// Loads the main scene; false (with a log line) when it is missing.
bool LoadMainScene(engine::Engine& engine);
// Loads "Scenes/" + name (the main scene is "Main"); false with a log line when it is missing.
bool LoadNamedScene(engine::Engine& engine, const std::string& name);
