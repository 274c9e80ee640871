// The publisher layer's facade: every advert, analytics and rate-us operation the game may use,
// each forwarded unchanged to the advert layer or the analytics. The end of a game feeds both.
// Before start-up has initialised the adverts, their operations refuse as the advert layer does.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/services/social_sdk.h"
#include "sdk/ads/ad_unit_type.h"
#include "sdk/facade/ad_placements.h"

class BrevanoSauce {
  public:
    BrevanoSauce() = delete;

    static constexpr const char* VERSION = "1.0.0";

    static void ShowBanner(std::function<void()> onBannerDisplayed = {});
    static void HideBanner();
    static void ShowInterstitial(InterstitialAdPlacement placement,
                                 std::function<void()> onComplete = {});
    static void ShowRewardedVideo(RewardVideoPlacement placement,
                                  std::function<void(bool)> onComplete = {},
                                  std::string_view location = {});
    static bool IsInterstitialAvailable();
    static bool IsRewardedVideoAvailable();
    static void SetAdUnit(AdUnitType type, std::string_view adUnit);
    static void SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                    int delayInSecondsBetweenInterstitialAds,
                                                    int maxGamesBetweenInterstitialAds);
    static void ResetInterstitialAd();

    static void OnGameStarted(int levelNumber);
    // The finish analytics first, then one more game for the interstitial rationing.
    static void OnGameFinished(int levelNumber, bool levelComplete);
    static void TrackCustomEvent(
        std::string_view eventName,
        const std::optional<engine::AppEventParameters>& parameters = std::nullopt);
    // A design event of the game's own with the level it happened on as its value.
    static void TrackLevelEvent(std::string_view eventName, int levelNumber);
    static void TrackTenjinCustomEvent(std::string_view eventName);
    static void RateUsApp();
    static bool IsNeedRateUsApp(int currentLevel);
};
