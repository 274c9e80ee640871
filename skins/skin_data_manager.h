// Stored skin choices: which skin is in use.
#pragma once

#include <string>

class SkinDataManager {
  public:
    SkinDataManager() = delete;
    // The skin in use; the default skin when nothing is stored.
    static std::string UseSkinName();
    static void UseSkinName(const std::string& skinName);
};
