/*
 * Owns the one advert component that survives scene changes and passes the game's requests on to
 * BrevanoSauce. Awake claims the shared instance and loads the settings, and Start then shows the
 * banner. Availability is partly asked of the engine's mediation directly.
 */
#include "sdk/facade/ads_manager.h"

#include <stdexcept>
#include <utility>

#include "engine/object/game_object.h"
#include "engine/runtime/engine.h"
#include "sdk/facade/brevano_sauce.h"
#include "sdk/settings/brevano_settings.h"

void AdsManager::ResetForTests() {
    // Both are cleared together: with the flag left set, the next Awake would return early and
    // leave no instance.
    s_instance.reset();
    s_isInitialized = false;
}

void AdsManager::Awake() {
    // The flag decides, not the pointer, so once one component has claimed the role later ones
    // stay passive until ResetForTests.
    if (s_isInitialized)
        return;  // a later copy stays in its scene unused
    s_instance = engine::RefTo(this);
    gameObject().SetSurvivesSceneChange(true);
    s_isInitialized = true;

    settings_ = BrevanoSettings::Load(engine(), BrevanoSettings::kResourcePath);
    // The settings are required: a missing asset stops Awake with an exception instead of leaving
    // a manager without them.
    if (!settings_)
        throw std::runtime_error("[AdsManager] Couldn't find BrevanoSettings.");
}

void AdsManager::Start() {
    // A passive copy gets its Start too; without this check it would ask for the banner again.
    if (s_instance.get() == this)
        ShowBanner();
}

void AdsManager::ShowBanner() {
    BrevanoSauce::ShowBanner(&AdsManager::MyBannerDisplayedCallback);
}

void AdsManager::ShowInterstitial(InterstitialAdPlacement placement,
                                  std::function<void()> onComplete) {
    BrevanoSauce::ShowInterstitial(placement, std::move(onComplete));
}

void AdsManager::ShowVideo(RewardVideoPlacement placement, std::function<void(bool)> onComplete) {
    BrevanoSauce::ShowRewardedVideo(placement, std::move(onComplete), "");
}

void AdsManager::ShowUserRequestedAd(RewardVideoPlacement placement,
                                     std::function<void(bool)> onComplete,
                                     std::string_view location) {
    BrevanoSauce::ShowRewardedVideo(placement, std::move(onComplete), location);
}

bool AdsManager::IsVideoReady() const {
    return BrevanoSauce::IsRewardedVideoAvailable();
}

bool AdsManager::IsRewardedVideoAvailable() const {
    return engine().adMediation().IsRewardedVideoAvailable();
}

bool AdsManager::CanShowUserRequestedAd(std::string_view placementName) const {
    // A capped placement is refused even when a video is available. An empty name has no cap to
    // look up, so availability alone decides.
    if (!placementName.empty() &&
        engine().adMediation().IsRewardedVideoPlacementCapped(placementName))
        return false;
    return IsRewardedVideoAvailable();
}

void AdsManager::ResetInterstitialAd() {
    BrevanoSauce::ResetInterstitialAd();
}
