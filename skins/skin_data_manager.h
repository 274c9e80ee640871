// Stored skin choices: which skin is in use and which are owned. Reads the store on every call.
#pragma once

#include <string>

class SkinDataManager {
  public:
    SkinDataManager() = delete;

    static std::string GetDefaultSkinName();
    // The skin in use; the default skin when nothing is stored.
    static std::string UseSkinName();
    static void UseSkinName(const std::string& skinName);
    // The default skin is always owned; any other when its key holds exactly 1.
    static bool IsUnlockSkin(const std::string& skinName);
    static void SetSkinUnlcok(const std::string& skinName);
};
