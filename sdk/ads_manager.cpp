/*
 * Keeps the first component to wake as the shared instance and answers each request inside the
 * call itself.
 */
#include "sdk/ads_manager.h"

#include "engine/log/log.h"
#include "engine/object/game_object.h"

void AdsManager::Awake() {
    if (s_instance)
        return;  // a later copy stays in its scene unused
    s_instance = engine::RefTo(this);
    gameObject().SetSurvivesSceneChange(true);
}

void AdsManager::ShowVideo(RewardVideoPlacement, std::function<void(bool)> onComplete) {
    engine::log::Info("No registered rewarded video ad unit.");
    // Callers may pass no callback, and calling an empty std::function would throw.
    if (onComplete)
        onComplete(false);
}

void AdsManager::ShowInterstitial(InterstitialAdPlacement, std::function<void()> onComplete) {
    engine::log::Info("No registered interstitial ad unit.");
    if (onComplete)
        onComplete();
}
