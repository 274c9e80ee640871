// The value names of the advert placements, as the advert events' "Placement" parameter carries
// them.
#pragma once

#include <string>

#include "sdk/facade/ad_placements.h"

// "None"; a value without a name as its number.
std::string PlacementName(InterstitialAdPlacement placement);
// "None", "FreeGetCoin", "SkipLevel" or "Undo"; a value without a name as its number.
std::string PlacementName(RewardVideoPlacement placement);
