// The ad-unit names of one platform: labels the advert wrappers put in their log lines. The
// ad-mediation service never receives them.
#pragma once

#include <string>

class AdUnits {
  public:
    // The three names empty; an asset read fills the fields without the log lines below.
    AdUnits() = default;
    // Stores the names and writes one log line per name.
    AdUnits(std::string bannerAdUnit, std::string interstitialAdUnit,
            std::string rewardedVideoAdUnit);

    std::string BannerAdUnit;
    std::string InterstitialAdUnit;
    std::string RewardedVideoAdUnit;
};
