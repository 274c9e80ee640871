/*
 * Takes over the three ad-unit names and logs them in the same step.
 */
#include "sdk/settings/ad_units.h"

#include <utility>

#include "engine/log/log.h"

AdUnits::AdUnits(std::string bannerAdUnit, std::string interstitialAdUnit,
                 std::string rewardedVideoAdUnit)
    : BannerAdUnit(std::move(bannerAdUnit)),
      InterstitialAdUnit(std::move(interstitialAdUnit)),
      RewardedVideoAdUnit(std::move(rewardedVideoAdUnit)) {
    // The fields are logged because the moved-from parameters may no longer hold their text.
    engine::log::Info("BannerAdUnit :" + BannerAdUnit);
    engine::log::Info("InterstitialAdUnit :" + InterstitialAdUnit);
    engine::log::Info("RewardedVideoAdUnit :" + RewardedVideoAdUnit);
}
