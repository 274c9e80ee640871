// The LevelDesign sheet as the level catalogue reads it at start-up, then the board of each of the
// first levels built from what it kept.
#include "core/config_manager.h"
#include "core/level_manager.h"
#include "fuzz/catalogue_check.h"
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& sandbox = fuzz::Sandbox::Get();
    sandbox.Write("Sheets/LevelDesign.csv", fuzz::AsText(data, size));
    auto running = sandbox.GameEngine();
    ConfigManager* config = ConfigManager::Instance();
    config->torusColors.assign(6, engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    LevelManager* levels = LevelManager::Instance();
    fuzz::CheckCatalogue(*levels, *ConfigManager::Instance());
    for (int level = 1; level <= 3; ++level)
        levels->CreateLevel(level);
    levels->GetLevelData(1000);
    return 0;
}
