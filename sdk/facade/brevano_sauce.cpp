/*
 * Passes the game's calls on to BrevanoAds and BrevanoAnalytics and keeps no state of its own.
 * Callbacks are taken by value and moved along, so the advert layer receives them without a
 * further copy, while names travel as views and must stay valid for the length of the call.
 * OnGameFinished and TrackCustomEvent each make two calls; the other functions make one.
 */
#include "sdk/facade/brevano_sauce.h"

#include <utility>

#include "sdk/ads/brevano_ads.h"
#include "sdk/analytics/brevano_analytics.h"

void BrevanoSauce::ShowBanner(std::function<void()> onBannerDisplayed) {
    BrevanoAds::ShowBanner(std::move(onBannerDisplayed));
}

void BrevanoSauce::HideBanner() {
    BrevanoAds::HideBanner();
}

void BrevanoSauce::ShowInterstitial(InterstitialAdPlacement placement,
                                    std::function<void()> onComplete) {
    BrevanoAds::ShowInterstitial(placement, std::move(onComplete));
}

void BrevanoSauce::ShowRewardedVideo(RewardVideoPlacement placement,
                                     std::function<void(bool)> onComplete,
                                     std::string_view location) {
    BrevanoAds::ShowRewardedVideo(placement, std::move(onComplete), location);
}

bool BrevanoSauce::IsInterstitialAvailable() {
    return BrevanoAds::IsInterstitialAvailable();
}

bool BrevanoSauce::IsRewardedVideoAvailable() {
    return BrevanoAds::IsRewardedVideoAvailable();
}

void BrevanoSauce::SetAdUnit(AdUnitType type, std::string_view adUnit) {
    BrevanoAds::SetAdUnit(type, adUnit);
}

void BrevanoSauce::SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                       int delayInSecondsBetweenInterstitialAds,
                                                       int maxGamesBetweenInterstitialAds) {
    BrevanoAds::SetInterstitialAdsDisplayConditions(delayInSecondsBeforeFirstInterstitialAd,
                                                    delayInSecondsBetweenInterstitialAds,
                                                    maxGamesBetweenInterstitialAds);
}

void BrevanoSauce::ResetInterstitialAd() {
    BrevanoAds::ResetInterstitialAd();
}

void BrevanoSauce::OnGameStarted(int levelNumber) {
    BrevanoAnalytics::OnGameStarted(levelNumber);
}

void BrevanoSauce::OnGameFinished(int levelNumber, bool levelComplete) {
    BrevanoAnalytics::OnGameFinished(levelNumber, levelComplete);
    // Counts won and lost games alike, as levelComplete is not passed on.
    BrevanoAds::OnGamePlayed();
}

void BrevanoSauce::TrackCustomEvent(std::string_view eventName,
                                    const std::optional<engine::AppEventParameters>& parameters) {
    // The design event carries the name alone; the parameters reach only the app event, where an
    // absent map is sent as an empty one.
    BrevanoAnalytics::GANewDesignEvent(eventName);
    BrevanoAnalytics::TrackFacebookCustomEvent(eventName, parameters);
}

void BrevanoSauce::TrackLevelEvent(std::string_view eventName, int levelNumber) {
    // The level becomes a float, which holds whole numbers exactly up to 16777216, so level 12
    // arrives as 12.
    BrevanoAnalytics::GANewDesignEvent(eventName, static_cast<float>(levelNumber));
}

void BrevanoSauce::TrackTenjinCustomEvent(std::string_view eventName) {
    BrevanoAnalytics::TrackTenjinCustomEvent(eventName);
}

void BrevanoSauce::RateUsApp() {
    BrevanoAnalytics::RateUsApp();
}

// Only answers the question and opens nothing; the caller follows a true with RateUsApp.
bool BrevanoSauce::IsNeedRateUsApp(int currentLevel) {
    return BrevanoAnalytics::IsNeedRateUsApp(currentLevel);
}
