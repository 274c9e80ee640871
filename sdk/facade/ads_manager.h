// The game's advert component: the screens ask it for banners, interstitials and rewarded videos
// by placement and it forwards to the facade. It shows the banner at its first frame and answers
// whether a rewarded video is available straight from the ad mediation.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/object/component.h"
#include "engine/object/handle.h"
#include "sdk/facade/ad_placements.h"

class BrevanoSettings;

class AdsManager : public engine::Component {
    ENGINE_COMPONENT(AdsManager)
  public:
    // The first AdsManager created; none before.
    static AdsManager* instance() { return s_instance.get(); }
    static bool isInitialized() { return s_isInitialized; }

    void ShowBanner();
    void ShowInterstitial(InterstitialAdPlacement placement, std::function<void()> onComplete = {});
    // The mediation's default placement.
    void ShowVideo(RewardVideoPlacement placement, std::function<void(bool)> onComplete);
    void ShowUserRequestedAd(RewardVideoPlacement placement, std::function<void(bool)> onComplete,
                             std::string_view location = {});
    // The layer's answer: a rewarded-video wrapper exists and has a video.
    bool IsVideoReady() const;
    // The mediation's answer, without the layer.
    bool IsRewardedVideoAvailable() const;
    // A capped named placement is never shown; an empty name ignores capping.
    bool CanShowUserRequestedAd(std::string_view placementName) const;
    void ResetInterstitialAd();

    // Back to the state at program start. For tests, between cases.
    static void ResetForTests();

  protected:
    void Awake() override;
    void Start() override;

  private:
    static void MyBannerDisplayedCallback() {}

    static inline engine::Ref<AdsManager> s_instance;
    static inline bool s_isInitialized = false;

    std::shared_ptr<const BrevanoSettings> settings_;
};
