// Where in the game an advert is asked for.
#pragma once

#include <cstdint>

enum class InterstitialAdPlacement : std::int32_t { None = 0 };
enum class RewardVideoPlacement : std::int32_t {
    None = 0,
    FreeGetCoin = 1,
    SkipLevel = 2,
    Undo = 3,
    Hint = 4,
};
