/*
 * Routes the game's advert calls to one wrapper per format. SetAdUnit makes the wrappers, the show
 * calls start them, and results come back through the mediation events the wrappers listen to. An
 * interstitial must also pass the rationing, which its completion restarts, so Init or
 * SetInterstitialAdsDisplayConditions has to run before one can show. All state is static and a
 * callback may replace a wrapper in mid-call, so the show and hide calls work on a local
 * shared_ptr copy.
 */
#include "sdk/ads/brevano_ads.h"

#include <string>
#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "sdk/settings/brevano_settings.h"

namespace {

constexpr std::string_view kWho = "BrevanoAds";

void Log(std::string_view line) {
    engine::log::Info(line);
}

// Before Init there is no rationing to ask or to tell.
void NoConditions() {
    engine::log::Error("BrevanoAds: no interstitial display conditions before Init");
}

// Moving the pointer out empties the slot before Destroy runs, so code reached from Destroy finds
// no wrapper rather than a half-destroyed one. An empty slot is left alone.
template <typename Wrapper>
void DestroyAndForget(std::shared_ptr<Wrapper>& wrapper) {
    if (!wrapper)
        return;
    // Held for the call: the wrapper may be the one whose event led here.
    std::shared_ptr<Wrapper> old = std::move(wrapper);
    old->Destroy();
}

}  // namespace

void BrevanoAds::Init(const BrevanoSettings& settings) {
    Log("Initializing Ads ...");
    // Made before the mediation is looked up, so the rationing exists even when no engine is
    // running and the rest of the set-up is skipped.
    _interstitialAdDisplayConditions = std::make_unique<InterstitialAdDisplayConditions>(
        InterstitialAdDisplayConditions::DefaultDelayInSecondsBeforeFirstInterstitialAdAd,
        InterstitialAdDisplayConditions::DefaultDelayInSecondsBetweenInterstitialAds,
        InterstitialAdDisplayConditions::DefaultMaxGamesBetweenInterstitialAds);
    Log("Interstitial ads display conditions set to : " +
        _interstitialAdDisplayConditions->ToString());
    Log("Initializing Ironsrc and ad networks ...");
    engine::AdMediation* mediation = RunningAdMediation(kWho);
    if (!mediation)
        return;
    // Not null here: RunningAdMediation has just found the same engine.
    engine::Engine* running = engine::Engine::TryCurrent();
    const bool ios = running->application().platform == engine::RuntimePlatform::IPhonePlayer;
    mediation->SetClientSideCallbacks(true);
    mediation->SetNetworkStateTracking(true);
    mediation->ValidateIntegration();
    mediation->SetAdaptersDebug(true);
    // Any platform other than the iPhone player gets the Android key.
    mediation->Init(ios ? settings.IronSourceIOSAppKey : settings.IronSourceAndroidAppKey);
}

void BrevanoAds::SetAdUnit(AdUnitType type, std::string_view adUnit) {
    Log("SetAdUnit : " + ToString(type) + "; adUnit : " + std::string(adUnit));
    switch (type) {
        case AdUnitType::Banner:
            // Destroying the old wrapper hides its banner, and the new one loads nothing until
            // ShowBanner is called, so changing the unit takes a visible banner away.
            DestroyAndForget(_bannerAd);
            Log("UpdateBannerAdUnit");
            _bannerAd = std::make_shared<BannerAd>(std::string(adUnit));
            break;
        case AdUnitType::Interstitial:
            // Completion callbacks still pending on the old wrapper are dropped uncalled. The new
            // wrapper requests its first load in its constructor.
            DestroyAndForget(_interstitialAd);
            Log("UpdateInterstitialAdUnit");
            _interstitialAd = std::make_shared<InterstitialAd>(std::string(adUnit));
            break;
        // Takes RewardedVideo and also any value outside the enum's names.
        default:
            DestroyAndForget(_rewardedVideoAd);
            Log("UpdateRewardedVideoAdUnit");
            _rewardedVideoAd = std::make_shared<RewardedVideoAd>(std::string(adUnit));
            break;
    }
}

void BrevanoAds::SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                     int delayInSecondsBetweenInterstitialAds,
                                                     int maxGamesBetweenInterstitialAds) {
    Log("Setting interstitial ad display conditions to : " +
        std::to_string(delayInSecondsBeforeFirstInterstitialAd) +
        "s before the first interstitial, " + std::to_string(delayInSecondsBetweenInterstitialAds) +
        "s OR " + std::to_string(maxGamesBetweenInterstitialAds) +
        " max games between two interstitial ads.");
    // The rationing is replaced as a whole; nothing is carried over from the old object.
    _interstitialAdDisplayConditions = std::make_unique<InterstitialAdDisplayConditions>(
        delayInSecondsBeforeFirstInterstitialAd, delayInSecondsBetweenInterstitialAds,
        maxGamesBetweenInterstitialAds);
}

void BrevanoAds::ShowBanner(std::function<void()> onBannerDisplayed) {
    if (!_bannerAd)
        return;
    std::shared_ptr<BannerAd> banner = _bannerAd;
    Log("Showing banner ...");
    // Added before Show, so that a load event arriving during the call already finds the callback.
    banner->OnAdShown.Add(std::move(onBannerDisplayed));
    banner->Show();
}

void BrevanoAds::HideBanner() {
    if (!_bannerAd)
        return;
    std::shared_ptr<BannerAd> banner = _bannerAd;
    Log("Hiding banner ...");
    banner->Hide();
}

void BrevanoAds::ShowInterstitial(InterstitialAdPlacement placement,
                                  std::function<void()> onComplete) {
    // Filled in by whichever check fails first. The branch that shows returns early, so the code
    // after the chain handles refusals only.
    std::string refusal;
    // The order matters: the rationing is asked (and writes its lines) only when an interstitial
    // is ready to show.
    if (!_interstitialAd) {
        refusal = "No registered interstitial ad unit.";
    } else if (!_interstitialAd->IsLoaded()) {
        refusal = "Interstitial ad is not loaded yet.";
    } else if (!_interstitialAdDisplayConditions) {
        // Without a rationing the answer is a refusal, not an unrestricted show.
        NoConditions();
        refusal = "Interstitial ad display conditions not met.";
    } else if (!_interstitialAdDisplayConditions->AreConditionsMet()) {
        refusal = "Interstitial ad display conditions not met.";
    } else {
        std::shared_ptr<InterstitialAd> interstitial = _interstitialAd;
        Log("Displaying an interstitial ad ...");
        // Added before the caller's callback because the chain runs in order: a caller that asks
        // for another interstitial from its callback meets the rationing already restarted.
        interstitial->OnComplete.Add(&BrevanoAds::InterstitialEnded);
        interstitial->OnComplete.Add(std::move(onComplete));
        interstitial->Show(placement);
        return;
    }
    Log(refusal);
    if (onComplete) {
        Log("No Displaying an interstitial ad ... onComplete");
        onComplete();
    }
}

void BrevanoAds::ShowRewardedVideo(RewardVideoPlacement placement,
                                   std::function<void(bool)> onComplete,
                                   std::string_view placementName) {
    // The same pattern as ShowInterstitial but without rationing: the player can watch rewarded
    // videos as often as they are loaded.
    std::string refusal;
    if (!_rewardedVideoAd) {
        refusal = "No registered rewarded video ad unit.";
    } else if (!_rewardedVideoAd->IsLoaded()) {
        refusal = "Rewarded video ad is not loaded yet.";
    } else {
        std::shared_ptr<RewardedVideoAd> video = _rewardedVideoAd;
        Log("Displaying a rewarded video ad ...");
        // A callback still pending from an earlier show is dropped uncalled.
        if (onComplete)
            video->OnComplete = std::move(onComplete);
        // Reported before the show call, so the report also covers a video that then fails to
        // show.
        if (_reports.OnRvShown)
            _reports.OnRvShown(placement);
        video->Show(placementName);
        return;
    }
    Log(refusal);
    if (onComplete)
        onComplete(false);
}

bool BrevanoAds::IsInterstitialAvailable() {
    // Says only that an advert is loaded. ShowInterstitial may still refuse it, since the
    // rationing is not asked here.
    return _interstitialAd && _interstitialAd->IsLoaded();
}

bool BrevanoAds::IsRewardedVideoAvailable() {
    return _rewardedVideoAd && _rewardedVideoAd->IsLoaded();
}

void BrevanoAds::OnGamePlayed() {
    if (!_interstitialAdDisplayConditions) {
        NoConditions();
        return;
    }
    // Feeds the limit on games between interstitials; call it once for each game played.
    _interstitialAdDisplayConditions->GamePlayed();
}

void BrevanoAds::ResetInterstitialAd() {
    // Without an interstitial ad unit there is nothing to space, so the rationing is left
    // untouched and no line is written.
    if (!_interstitialAd)
        return;
    if (!_interstitialAdDisplayConditions) {
        NoConditions();
        return;
    }
    // Restarts the rationing as if an interstitial had just ended, which puts off the next one.
    _interstitialAdDisplayConditions->InterstitialDisplayed();
}

void BrevanoAds::DisableBannerAndInterstitial() {
    // The rewarded video stays. Until SetAdUnit makes new wrappers, ShowBanner does nothing and
    // ShowInterstitial refuses and answers at once.
    DestroyAndForget(_bannerAd);
    DestroyAndForget(_interstitialAd);
}

void BrevanoAds::ReportShowsTo(AdShowReports reports) {
    // Replaces both reports together: one left empty in the new set goes silent even if the old
    // set had it.
    _reports = std::move(reports);
}

void BrevanoAds::ResetForTests() {
    // Dropped, not destroyed: their subscriptions end with them and no line is written.
    _bannerAd.reset();
    _interstitialAd.reset();
    _interstitialAdDisplayConditions.reset();
    _rewardedVideoAd.reset();
    _reports = {};
}

void BrevanoAds::ReportFsShown(InterstitialAdPlacement placement, bool success) {
    // Reports are optional, and calling an empty std::function would throw.
    if (_reports.OnFsShown)
        _reports.OnFsShown(placement, success);
}

void BrevanoAds::InterstitialEnded() {
    // The rationing in force when the interstitial ends, which may be newer than the one that
    // let it through: the next interstitial is spaced from this one either way.
    if (_interstitialAdDisplayConditions)
        _interstitialAdDisplayConditions->InterstitialDisplayed();
}
