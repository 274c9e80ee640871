/*
 * Stores the three ad-unit names of one platform and logs a labelled excerpt of each.
 */
#include "sdk/settings/ad_units.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/log/printable.h"

AdUnits::AdUnits(std::string bannerAdUnit, std::string interstitialAdUnit,
                 std::string rewardedVideoAdUnit)
    : BannerAdUnit(std::move(bannerAdUnit)),
      InterstitialAdUnit(std::move(interstitialAdUnit)),
      RewardedVideoAdUnit(std::move(rewardedVideoAdUnit)) {
    // The members are read here because the parameters were moved from above.
    engine::log::Info("BannerAdUnit :" + engine::Excerpt(BannerAdUnit));
    engine::log::Info("InterstitialAdUnit :" + engine::Excerpt(InterstitialAdUnit));
    engine::log::Info("RewardedVideoAdUnit :" + engine::Excerpt(RewardedVideoAdUnit));
}
