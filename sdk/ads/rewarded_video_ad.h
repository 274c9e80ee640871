// Rewarded videos for one ad unit: the mediation keeps them available by itself; this holds the
// callback of the last show until the reward (true) or a show failure (false).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/ads/ad_event_subscription.h"

class RewardedVideoAd : public std::enable_shared_from_this<RewardedVideoAd> {
  public:
    explicit RewardedVideoAd(std::string adUnit);
    // Its events are bound to this object.
    RewardedVideoAd(const RewardedVideoAd&) = delete;
    RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

    // An empty placement name shows at the mediation's default placement.
    void Show(std::string_view placementName);
    bool IsLoaded() const;
    // Unsubscribes and forgets the pending callback without calling it.
    void Destroy();

    // Called once with the outcome, then forgotten. A video closed before its reward calls it
    // not at all.
    std::function<void(bool)> OnComplete;

  private:
    void RegisterEvents();
    void UnregisterEvents();
    void OnEvent(const engine::AdEvent& event);
    void Complete(bool rewarded);

    std::string _adUnit;
    AdEventSubscription subscription_;
};
