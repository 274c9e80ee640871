/*
 * Keeps the skin choices in the engine's preferences: one text key for the skin in use and one
 * number key per owned skin. Without a running engine, reads fall back to the default skin and
 * writes are dropped.
 */
#include "skins/skin_data_manager.h"

#include "engine/runtime/engine.h"
#include "skins/skin_constants.h"

std::string SkinDataManager::GetDefaultSkinName() {
    return SkinConstants::DEFAULT_SKIN_NAME;
}

std::string SkinDataManager::UseSkinName() {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (!running)
        return SkinConstants::DEFAULT_SKIN_NAME;
    return running->prefs().GetString(SkinConstants::KEY_USE_SKIN,
                                      SkinConstants::DEFAULT_SKIN_NAME);
}

void SkinDataManager::UseSkinName(const std::string& skinName) {
    if (engine::Engine* running = engine::Engine::TryCurrent())
        running->prefs().SetString(SkinConstants::KEY_USE_SKIN, skinName);
}

bool SkinDataManager::IsUnlockSkin(const std::string& skinName) {
    // Answered without the store, so the default skin counts as owned even before anything has
    // been saved.
    if (skinName == SkinConstants::DEFAULT_SKIN_NAME)
        return true;
    engine::Engine* running = engine::Engine::TryCurrent();
    // For a skin named "7" the key is "skin_unlock_7"; a missing key reads as 0, which means not
    // owned.
    return running && running->prefs().GetInt(SkinConstants::KEY_SKIN_UNLOCK + skinName, 0) == 1;
}

void SkinDataManager::SetSkinUnlcok(const std::string& skinName) {
    if (engine::Engine* running = engine::Engine::TryCurrent())
        running->prefs().SetInt(SkinConstants::KEY_SKIN_UNLOCK + skinName, 1);
}
