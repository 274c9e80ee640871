// The three advert formats an ad unit can be set for.
#pragma once

#include <cstdint>
#include <string>

enum class AdUnitType : std::int32_t { Banner = 0, Interstitial = 1, RewardedVideo = 2 };

// The value's name as the log lines write it; a value without a name as its number.
std::string ToString(AdUnitType type);
