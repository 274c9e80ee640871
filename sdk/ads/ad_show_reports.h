// Where the advert layer reports the adverts it has shown: the analytics listen here. Either
// report may be empty.
#pragma once

#include <functional>

#include "sdk/facade/ad_placements.h"

struct AdShowReports {
    // An interstitial was shown (true) or failed to show (false).
    std::function<void(InterstitialAdPlacement, bool)> OnFsShown;
    // A rewarded video is about to be shown.
    std::function<void(RewardVideoPlacement)> OnRvShown;
};
