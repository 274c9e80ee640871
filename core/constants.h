// Preference keys of the player's progress and the fixed diamond amounts.
#pragma once

#include <string>

struct Constants {
    static constexpr const char* PrefsLevel = "Level";
    static inline const std::string DIAMOND_AMOUNT = "Diamond_Amount";
    static inline const std::string GIVING_DIAMOND_AMOUNT = "Giving_Diamond_Amount";
    static inline const std::string BUY_DIAMOND_AMOUNT = "Buy_Diamond_Amount";
    static constexpr int INIT_DIAMOND = 10;
    static constexpr int LEVEL_PASSED_DIAMOND = 10;
};
