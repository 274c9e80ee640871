// StreamingAssets/Levels.json as the level catalogue reads it, then the first boards built.
#include "core/config_manager.h"
#include "core/level_manager.h"
#include "fuzz/catalogue_check.h"
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& sandbox = fuzz::Sandbox::Get();
    // The sheet goes before the engine starts, so the level data under test is the JSON written
    // next, with no LevelDesign sheet beside it.
    sandbox.Remove("Sheets/LevelDesign.csv");
    sandbox.Write("StreamingAssets/Levels.json", fuzz::AsText(data, size));
    auto running = sandbox.GameEngine();
    ConfigManager::Instance()->torusColors.assign(6, engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    LevelManager* levels = LevelManager::Instance();
    levels->LoadDataFromTxt();
    // The catalogue is checked straight after the load, before levels 1 to 3 are built from it.
    fuzz::CheckCatalogue(*levels, *ConfigManager::Instance());
    for (int level = 1; level <= 3; ++level)
        levels->CreateLevel(level);
    return 0;
}
