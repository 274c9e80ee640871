// Interstitials for one ad unit: keeps one loading, shows it when asked and turns the
// mediation's events into one completion, after which the next one loads.
#pragma once

#include <memory>
#include <string>

#include "sdk/ads/ad_event_subscription.h"
#include "sdk/ads/callback_chain.h"
#include "sdk/facade/ad_placements.h"

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
  public:
    // Asks for the first interstitial at once.
    explicit InterstitialAd(std::string adUnit);
    // Its events are bound to this object.
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void Show(InterstitialAdPlacement placement);
    bool IsLoaded() const;
    // Unsubscribes and forgets the completion chain without running it.
    void Destroy();

    // Run once, in the order added, when the shown interstitial is closed or fails to show.
    CallbackChain OnComplete;

  private:
    void RegisterEvents();
    void UnregisterEvents();
    void OnEvent(const engine::AdEvent& event);
    void Complete();

    std::string _adUnit;
    InterstitialAdPlacement m_placement = InterstitialAdPlacement::None;
    AdEventSubscription subscription_;
};
