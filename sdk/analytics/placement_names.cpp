/*
 * Turns placement values into the text that advert events carry; neither switch has a default, so
 * a compiler that warns about unhandled enumerators can point out a newly added one.
 */
#include "sdk/analytics/placement_names.h"

#include <cstdint>

std::string PlacementName(InterstitialAdPlacement placement) {
    switch (placement) {
        case InterstitialAdPlacement::None:
            return "None";
    }
    return std::to_string(static_cast<std::int32_t>(placement));
}

std::string PlacementName(RewardVideoPlacement placement) {
    switch (placement) {
        case RewardVideoPlacement::None:
            return "None";
        case RewardVideoPlacement::FreeGetCoin:
            return "FreeGetCoin";
        case RewardVideoPlacement::SkipLevel:
            return "SkipLevel";
        case RewardVideoPlacement::Undo:
            return "Undo";
        case RewardVideoPlacement::Hint:
            return "Hint";
    }
    // Reached by a value cast from a number outside the enum's names: 7 becomes "7".
    return std::to_string(static_cast<std::int32_t>(placement));
}
