// The Skin sheet as the skin catalogue reads it at start-up, then a skin chosen and unlocked.
#include "fuzz/fuzz_sandbox.h"
#include "skins/skin_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& sandbox = fuzz::Sandbox::Get();
    sandbox.Write("Sheets/Skin.csv", fuzz::AsText(data, size));
    auto running = sandbox.GameEngine();
    SkinManager* skins = SkinManager::Instance();
    for (SkinType type : SkinManager::skinTypes)
        skins->GetSkinListByType(type);
    const auto& list = skins->GetSkinList();
    if (!list.empty()) {
        skins->UnlockSkin(list.back()->name);
        skins->ChangeSkin(list.back()->name);
    }
    return 0;
}
