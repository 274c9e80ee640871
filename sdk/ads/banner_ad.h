// The banner at the bottom of the screen for one ad unit: loads it when asked, displays it when
// it has loaded and loads again at once after every failure.
#pragma once

#include <memory>
#include <string>

#include "sdk/ads/ad_event_subscription.h"
#include "sdk/ads/callback_chain.h"

class BannerAd : public std::enable_shared_from_this<BannerAd> {
  public:
    explicit BannerAd(std::string adUnit);
    // Its events are bound to this object.
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    void Show();
    // Hides and destroys the banner; a later Show loads a new one.
    void Hide();
    void Destroy();

    // Run once when a banner has loaded and been displayed, then forgotten.
    CallbackChain OnAdShown;
    // Run at every failed load; kept.
    CallbackChain OnAdFailed;

  private:
    void RegisterEvents();
    void UnregisterEvents();
    void OnEvent(const engine::AdEvent& event);

    std::string _adUnit;
    AdEventSubscription subscription_;
};
