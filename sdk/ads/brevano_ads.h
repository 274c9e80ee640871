// The advert layer: one wrapper per format (banner, interstitial, rewarded video) over the
// ad-mediation service, the interstitial rationing, and the reports of shown adverts. A static
// holder for the run: the start-up initialises it and sets its ad units; the game reaches it
// through the facade. Every refusal logs a line and answers the caller's callback at once;
// nothing throws.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/ads/ad_show_reports.h"
#include "sdk/ads/ad_unit_type.h"
#include "sdk/ads/banner_ad.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/interstitial_ad_display_conditions.h"
#include "sdk/ads/rewarded_video_ad.h"
#include "sdk/facade/ad_placements.h"

class BrevanoSettings;

class BrevanoAds {
  public:
    BrevanoAds() = delete;

    // A new rationing (60 s, 60 s, 3 games) and the mediation's set-up with the app key of the
    // running platform. The wrappers already set stay.
    static void Init(const BrevanoSettings& settings);
    static void SetAdUnit(AdUnitType type, std::string_view adUnit);
    static void SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                    int delayInSecondsBetweenInterstitialAds,
                                                    int maxGamesBetweenInterstitialAds);

    // Without a banner ad unit nothing happens and the callback never runs.
    static void ShowBanner(std::function<void()> onBannerDisplayed = {});
    static void HideBanner();
    // The callback runs exactly once: at once when nothing is shown, else when the interstitial
    // is closed or fails to show.
    static void ShowInterstitial(InterstitialAdPlacement placement,
                                 std::function<void()> onComplete = {});
    // true once the reward is earned; false at once when nothing is shown or when the video fails
    // to show; no call when the player closes the video early. An empty placement name is the
    // mediation's default placement.
    static void ShowRewardedVideo(RewardVideoPlacement placement,
                                  std::function<void(bool)> onComplete = {},
                                  std::string_view placementName = {});
    static bool IsInterstitialAvailable();
    static bool IsRewardedVideoAvailable();
    static void OnGamePlayed();
    static void ResetInterstitialAd();
    static void DisableBannerAndInterstitial();

    // The analytics' ears for shown adverts.
    static void ReportShowsTo(AdShowReports reports);

    // Read-only views for the facade and the tests; nullptr when there is none.
    static const InterstitialAdDisplayConditions* interstitialAdDisplayConditions() {
        return _interstitialAdDisplayConditions.get();
    }
    static const BannerAd* bannerAd() { return _bannerAd.get(); }
    static const InterstitialAd* interstitialAd() { return _interstitialAd.get(); }
    static const RewardedVideoAd* rewardedVideoAd() { return _rewardedVideoAd.get(); }

    // Back to the state at program start (no wrappers, no rationing, no reports), silently and
    // without calling any pending callback. For tests, between cases, while their engine runs.
    static void ResetForTests();

  private:
    friend class InterstitialAd;

    static void ReportFsShown(InterstitialAdPlacement placement, bool success);
    // Restarts the rationing in place at the time an interstitial ends.
    static void InterstitialEnded();

    static inline std::shared_ptr<BannerAd> _bannerAd;
    static inline std::shared_ptr<InterstitialAd> _interstitialAd;
    static inline std::unique_ptr<InterstitialAdDisplayConditions> _interstitialAdDisplayConditions;
    static inline std::shared_ptr<RewardedVideoAd> _rewardedVideoAd;
    static inline AdShowReports _reports;
};
