/*
 * Keeps the skin choices in the engine's preferences: one key for the skin in use and one per
 * unlocked skin, made of a prefix and the name, as "skin_unlock_3" for skin "3". With no engine
 * running, reads fall back to the default skin and writes do nothing.
 */
#include "skins/skin_data_manager.h"

#include "engine/runtime/engine.h"
#include "skins/skin_constants.h"
#include "skins/skin_manager.h"
#include "skins/skin_name.h"

std::string SkinDataManager::GetDefaultSkinName() {
    return SkinConstants::DEFAULT_SKIN_NAME;
}

namespace {

// Every ring loads the model of the stored name: one that names no skin of the catalogue would
// fail for each of them, so it reads as damage.
std::optional<std::string> StoredSkinProblem(std::string_view name) {
    if (auto why = SkinNameProblem(name))
        return "cannot be a skin's name: it " + *why;
    // Without a live SkinManager there is no catalogue to ask, so only the form of the name is
    // checked.
    SkinManager* skins = SkinManager::Instance();
    if (skins && !skins->GetSkinData(std::string(name)))
        return "is no skin of the catalogue";
    return std::nullopt;
}

}  // namespace

std::string SkinDataManager::UseSkinName() {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (!running)
        return SkinConstants::DEFAULT_SKIN_NAME;
    return running->prefs().GetCheckedString(SkinConstants::KEY_USE_SKIN,
                                             SkinConstants::DEFAULT_SKIN_NAME, StoredSkinProblem);
}

void SkinDataManager::UseSkinName(const std::string& skinName) {
    if (engine::Engine* running = engine::Engine::TryCurrent())
        running->prefs().SetString(SkinConstants::KEY_USE_SKIN, skinName);
}

bool SkinDataManager::IsUnlockSkin(const std::string& skinName) {
    if (skinName == SkinConstants::DEFAULT_SKIN_NAME)
        return true;
    engine::Engine* running = engine::Engine::TryCurrent();
    return running && running->prefs().GetInt(SkinConstants::KEY_SKIN_UNLOCK + skinName, 0) == 1;
}

// Writes the store only. SkinManager::UnlockSkin calls this and also updates its owned and
// not-owned lists.
void SkinDataManager::SetSkinUnlcok(const std::string& skinName) {
    if (engine::Engine* running = engine::Engine::TryCurrent())
        running->prefs().SetInt(SkinConstants::KEY_SKIN_UNLOCK + skinName, 1);
}
