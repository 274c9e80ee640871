// The Skin sheet as the skin catalogue reads it at start-up, then a skin chosen and unlocked.
#include <cstdlib>
#include <set>
#include <string>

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
    // Each skin once, on a page the shop has.
    std::set<std::string> names;
    for (const auto& skin : list)
        if (skin->name.empty() || !names.insert(skin->name).second ||
            static_cast<int>(skin->type) < 0 || static_cast<int>(skin->type) > 2)
            std::abort();
    if (!list.empty()) {
        skins->UnlockSkin(list.back()->name);
        skins->ChangeSkin(list.back()->name);
    }
    return 0;
}
