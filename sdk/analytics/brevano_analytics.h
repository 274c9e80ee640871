// The publisher layer's analytics: level starts and finishes, games-played milestones and shown
// adverts become progression and design events of the game-analytics service and app events of
// the social network. It also counts the games started in the preference store and holds the rule
// of when the rate-us prompt is offered. Every event name and parameter the layer sends is made
// here.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/services/game_analytics.h"
#include "engine/services/social_sdk.h"
#include "sdk/ads/ad_unit_type.h"
#include "sdk/facade/ad_placements.h"

class BrevanoSettings;

class BrevanoAnalytics {
  public:
    BrevanoAnalytics() = delete;

    // Game counts at which a games-played milestone is sent.
    static constexpr std::array<int, 5> GameCountsToTrackOn{2, 5, 10, 100, 1000};
    // Levels at which the rate-us prompt is offered.
    static constexpr std::array<int, 2> LevelToRateUS{10, 30};
    // The settings asset, loaded by the first TrackTenjinCustomEvent; none before.
    static inline std::shared_ptr<const BrevanoSettings> settings;

    // Counts the game ("game_count" + 1, stored at once) and sends the progression start.
    static void OnGameStarted(int level);
    // Progression complete or fail, "GameCount" with the stored count, and at a count of
    // GameCountsToTrackOn the games-played milestone to both services.
    static void OnGameFinished(int level, bool levelComplete);
    // An interstitial was shown (true) or failed to show (false).
    static void OnFsShown(InterstitialAdPlacement placement, bool success);
    // A rewarded video is about to be shown.
    static void OnRvShown(RewardVideoPlacement placement);

    // One design event, with a log line.
    static void GANewDesignEvent(std::string_view eventName);
    static void GANewDesignEvent(std::string_view eventName, float eventValue);
    // One progression event on the path "Game" / progression02. No log line.
    static void GANewProgressionEvent(engine::ProgressionStatus status,
                                      std::string_view progression02);
    static void TrackGACustomEvent(std::string_view eventName);
    // One app event without a value, with a log line per parameter. While the social network is
    // not initialised the event is dropped (its parameter lines are still written).
    static void TrackFacebookCustomEvent(
        std::string_view eventName,
        const std::optional<engine::AppEventParameters>& parameters = std::nullopt);
    // A new, empty parameter map.
    static engine::AppEventParameters GetFBDefaultParam();
    // Sends nothing: it only makes sure the settings asset is loaded.
    static void TrackTenjinCustomEvent(std::string_view eventName);
    static bool IsNeedRateUsApp(int currentLevel);
    // Asks the rate-us manager to offer the prompt; nothing shows on Android.
    static void RateUsApp();

  private:
    // The design event and the app event, with "Placement", of one advert result.
    static void analyticsAds(std::string_view placementName, AdUnitType type, bool success);
};
