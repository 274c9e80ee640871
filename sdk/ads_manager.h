// The game's advert component: the screens ask it for interstitials and rewarded videos by
// placement. Until the publisher layer lands no ad unit is registered, so every request is
// refused with its log line and its callback runs at once (a video reports failure), as a real
// layer does before start-up.
#pragma once

#include <functional>

#include "engine/object/component.h"
#include "sdk/ad_placements.h"

class AdsManager : public engine::Component {
    ENGINE_COMPONENT(AdsManager)
  public:
    // The first AdsManager created; none before.
    static AdsManager* instance() { return s_instance.get(); }

    bool IsRewardedVideoAvailable() const { return false; }
    void ShowVideo(RewardVideoPlacement placement, std::function<void(bool)> onComplete);
    void ShowInterstitial(InterstitialAdPlacement placement, std::function<void()> onComplete = {});

  protected:
    void Awake() override;

  private:
    static inline engine::Ref<AdsManager> s_instance;
};
