/*
 * Simulates an advert network in process: requests change state at once, and their results reach
 * subscribers later as events. After puts a delayed action in pending_ and Send puts an event in
 * queued_; neither runs a handler until Tick. Tick runs the due actions, moves the advert on
 * screen along and then delivers the queue, so the result of a finished load arrives in that same
 * Tick. Timing uses unscaled time, so a paused game does not hold adverts up. Interstitials and
 * rewarded videos share the single screen_ slot, while the banner has a state of its own.
 */
#include "engine/services/ad_mediation.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

// A load that fails at once would be asked again every frame; real networks take a moment.
constexpr double kMinRetrySeconds = 1.0;

std::string Seconds(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text + " s";
}

}  // namespace

// There is no default label, so a compiler can warn about a kind without a name here; "unknown"
// serves values that match no case.
const char* ToString(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::InterstitialReady:
            return "InterstitialReady";
        case AdEventKind::InterstitialLoadFailed:
            return "InterstitialLoadFailed";
        case AdEventKind::InterstitialShowSucceeded:
            return "InterstitialShowSucceeded";
        case AdEventKind::InterstitialShowFailed:
            return "InterstitialShowFailed";
        case AdEventKind::InterstitialClicked:
            return "InterstitialClicked";
        case AdEventKind::InterstitialOpened:
            return "InterstitialOpened";
        case AdEventKind::InterstitialClosed:
            return "InterstitialClosed";
        case AdEventKind::RewardedVideoOpened:
            return "RewardedVideoOpened";
        case AdEventKind::RewardedVideoClosed:
            return "RewardedVideoClosed";
        case AdEventKind::RewardedVideoAvailabilityChanged:
            return "RewardedVideoAvailabilityChanged";
        case AdEventKind::RewardedVideoStarted:
            return "RewardedVideoStarted";
        case AdEventKind::RewardedVideoEnded:
            return "RewardedVideoEnded";
        case AdEventKind::RewardedVideoRewarded:
            return "RewardedVideoRewarded";
        case AdEventKind::RewardedVideoShowFailed:
            return "RewardedVideoShowFailed";
        case AdEventKind::RewardedVideoClicked:
            return "RewardedVideoClicked";
        case AdEventKind::BannerLoaded:
            return "BannerLoaded";
        case AdEventKind::BannerLoadFailed:
            return "BannerLoadFailed";
        case AdEventKind::BannerClicked:
            return "BannerClicked";
        case AdEventKind::BannerScreenPresented:
            return "BannerScreenPresented";
        case AdEventKind::BannerScreenDismissed:
            return "BannerScreenDismissed";
        case AdEventKind::BannerLeftApplication:
            return "BannerLeftApplication";
    }
    return "unknown";
}

AdMediationStandIn::AdMediationStandIn(const Time& time, ServicesConfig config)
    : time_(time), config_(std::move(config)) {}

double AdMediationStandIn::Now() const {
    return time_.unscaledTime;
}

// Even a delay of zero waits for a Tick, so the action does not run inside the call that asked for
// it.
void AdMediationStandIn::After(double seconds, std::function<void()> action) {
    pending_.push_back({Now() + seconds, std::move(action)});
}

// Queueing lets a Load or Show call finish its state changes before a handler hears of them and
// perhaps calls back in.
void AdMediationStandIn::Send(AdEvent event) {
    queued_.push_back(std::move(event));
}

void AdMediationStandIn::SendError(AdEventKind kind, int code, std::string description) {
    AdEvent event;
    event.kind = kind;
    event.error = {code, std::move(description)};
    Send(std::move(event));
}

void AdMediationStandIn::SetClientSideCallbacks(bool on) {
    log::Info(std::string("ad mediation: client-side callbacks ") + (on ? "on" : "off"));
}

void AdMediationStandIn::SetNetworkStateTracking(bool on) {
    log::Info(std::string("ad mediation: network state tracking ") + (on ? "on" : "off"));
}

void AdMediationStandIn::ValidateIntegration() {
    log::Info("ad mediation: integration valid (stand-in)");
}

void AdMediationStandIn::SetAdaptersDebug(bool on) {
    log::Info(std::string("ad mediation: adapter debug output ") + (on ? "on" : "off"));
}

void AdMediationStandIn::Init(std::string_view appKey) {
    // The key is the publisher's secret: only whether there is one is worth a line.
    if (appKey.empty())
        log::Warning("ad mediation: initialised without an app key");
    // A repeated Init changes nothing. The first one starts the rewarded video's load by itself;
    // interstitials and banners wait to be asked for.
    if (initialised_)
        return;
    initialised_ = true;
    log::Info("ad mediation: initialised");
    LoadRewardedVideo();
}

void AdMediationStandIn::OnApplicationPause(bool paused) {
    pauses_.push_back(paused);
}

void AdMediationStandIn::LoadInterstitial() {
    if (!initialised_) {
        SendError(AdEventKind::InterstitialLoadFailed, kAdErrorNotInitialised,
                  "the mediation is not initialised");
        return;
    }
    // At most one load runs at a time, and a ready interstitial is kept. The extra request is
    // dropped without an event, so a caller must not wait for a second InterstitialReady.
    if (interstitialLoading_ || interstitialReady_)
        return;
    interstitialLoading_ = true;
    After(config_.interstitial.loadSeconds, [this] {
        // Cleared before the outcome is sent, so that a handler told of a failure can ask for a
        // new load. The outcome is read from the configuration now, when the load ends.
        interstitialLoading_ = false;
        if (config_.interstitial.failLoad) {
            SendError(AdEventKind::InterstitialLoadFailed, kAdErrorLoad, "load failed");
        } else if (!config_.interstitial.fill) {
            SendError(AdEventKind::InterstitialLoadFailed, kAdErrorNoFill, "no fill");
        } else {
            interstitialReady_ = true;
            Send({AdEventKind::InterstitialReady, {}, false, {}});
        }
    });
}

void AdMediationStandIn::ShowInterstitial() {
    if (screen_) {
        SendError(AdEventKind::InterstitialShowFailed, kAdErrorShowing,
                  "an advert is already showing");
        return;
    }
    if (!interstitialReady_) {
        SendError(AdEventKind::InterstitialShowFailed, kAdErrorNoFill, "no interstitial ready");
        return;
    }
    // Used up before the failure check: a failed show also costs the interstitial, and
    // LoadInterstitial has to be called again.
    interstitialReady_ = false;
    if (config_.interstitial.failShow) {
        SendError(AdEventKind::InterstitialShowFailed, kAdErrorShow, "show failed");
        return;
    }
    screen_ = AdScreen{AdFormat::Interstitial, {}, config_.interstitial.seconds, false};
    shownAt_ = Now();
    log::Info("ad mediation: interstitial on screen for " + Seconds(config_.interstitial.seconds));
    Send({AdEventKind::InterstitialOpened, {}, false, {}});
    Send({AdEventKind::InterstitialShowSucceeded, {}, false, {}});
}

void AdMediationStandIn::LoadRewardedVideo() {
    if (rewardedLoading_ || rewardedAvailable_)
        return;
    rewardedLoading_ = true;
    // The outcome is settled when the load starts and captured for its end. A load that will fail
    // waits at least kMinRetrySeconds: with loadSeconds 0.2 it retries after 1 second, with 3
    // after 3.
    bool loads = config_.rewardedVideo.fill && !config_.rewardedVideo.failLoad;
    After(loads ? config_.rewardedVideo.loadSeconds
                : std::max(config_.rewardedVideo.loadSeconds, kMinRetrySeconds),
          [this, loads] {
              // Must come before the retry below, which would otherwise return at the loading
              // check and end the chain of attempts.
              rewardedLoading_ = false;
              if (!loads) {
                  // The mediation keeps trying by itself; availability stays off.
                  LoadRewardedVideo();
                  return;
              }
              rewardedAvailable_ = true;
              Send({AdEventKind::RewardedVideoAvailabilityChanged, {}, true, {}});
          });
}

void AdMediationStandIn::ShowRewardedVideo() {
    ShowRewardedVideo(kDefaultRewardedPlacement);
}

void AdMediationStandIn::ShowRewardedVideo(std::string_view placement) {
    // Replaced before the cap lookup, so an empty name is subject to the default placement's cap.
    if (placement.empty())
        placement = kDefaultRewardedPlacement;
    if (screen_) {
        SendError(AdEventKind::RewardedVideoShowFailed, kAdErrorShowing,
                  "an advert is already showing");
        return;
    }
    // Tested before availability, so a capped placement is reported as capped even when no video
    // is loaded.
    if (IsRewardedVideoPlacementCapped(placement)) {
        SendError(AdEventKind::RewardedVideoShowFailed, kAdErrorCapped,
                  "placement " + Printable(placement) + " is capped");
        return;
    }
    if (!rewardedAvailable_) {
        SendError(AdEventKind::RewardedVideoShowFailed, kAdErrorNoFill,
                  "no rewarded video available");
        return;
    }
    // Tested before availability is cleared: after a failed show the video is still available,
    // unlike an interstitial.
    if (config_.rewardedVideo.failShow) {
        SendError(AdEventKind::RewardedVideoShowFailed, kAdErrorShow, "show failed");
        return;
    }
    // Stays off while the video is on screen; the next load begins in EndShow.
    rewardedAvailable_ = false;
    screen_ = AdScreen{AdFormat::RewardedVideo, std::string(placement),
                       config_.rewardedVideo.seconds, false};
    shownAt_ = Now();
    log::Info("ad mediation: rewarded video on screen for " +
              Seconds(config_.rewardedVideo.seconds) + " at placement " + Printable(placement));
    Send({AdEventKind::RewardedVideoOpened, {}, false, {}});
    Send({AdEventKind::RewardedVideoAvailabilityChanged, {}, false, {}});
    Send({AdEventKind::RewardedVideoStarted, {}, false, {}});
}

bool AdMediationStandIn::IsRewardedVideoPlacementCapped(std::string_view placement) const {
    return config_.cappedPlacements.find(placement) != config_.cappedPlacements.end();
}

void AdMediationStandIn::LoadBanner() {
    // Set even when the load is then refused or fails. The engine keeps the banner's strip by this
    // flag, and DestroyBanner clears it.
    bannerWanted_ = true;
    if (!initialised_) {
        SendError(AdEventKind::BannerLoadFailed, kAdErrorNotInitialised,
                  "the mediation is not initialised");
        return;
    }
    // Only a running load blocks a new one; a shown or hidden banner goes back to Loading.
    if (bannerState_ == BannerState::Loading)
        return;
    bannerState_ = BannerState::Loading;
    // Tells this load from an older one whose action is still pending. Load, destroy, load counts
    // 1, 2, 3: the first action finds 3 instead of 1 and leaves, although the state is Loading
    // again.
    int generation = ++bannerGeneration_;
    After(config_.banner.loadSeconds, [this, generation] {
        if (generation != bannerGeneration_ || bannerState_ != BannerState::Loading)
            return;
        if (config_.banner.failLoad || !config_.banner.fill) {
            bannerState_ = BannerState::None;
            SendError(AdEventKind::BannerLoadFailed,
                      config_.banner.failLoad ? kAdErrorLoad : kAdErrorNoFill,
                      config_.banner.failLoad ? "load failed" : "no fill");
            return;
        }
        // A loaded banner shows at once, as the mediation's do.
        bannerState_ = BannerState::Shown;
        Send({AdEventKind::BannerLoaded, {}, false, {}});
    });
}

void AdMediationStandIn::DisplayBanner() {
    // A finished load goes straight to Shown, so Loaded means hidden and this call undoes
    // HideBanner. In other states it does nothing.
    if (bannerState_ == BannerState::Loaded)
        bannerState_ = BannerState::Shown;
}

void AdMediationStandIn::HideBanner() {
    // Hiding during a load has no effect, and the banner still shows when the load ends.
    // bannerWanted_ is untouched, so the strip stays reserved while the banner is hidden.
    if (bannerState_ == BannerState::Shown)
        bannerState_ = BannerState::Loaded;
}

void AdMediationStandIn::DestroyBanner() {
    bannerState_ = BannerState::None;
    bannerWanted_ = false;
    // Makes a load still in pending_ stale, so it cannot bring the banner back.
    ++bannerGeneration_;
}

int AdMediationStandIn::Subscribe(AdEventHandler handler) {
    int token = nextToken_++;
    handlers_.emplace_back(token, std::move(handler));
    return token;
}

void AdMediationStandIn::Unsubscribe(int token) {
    // An unknown or already removed token matches nothing and is harmless.
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
}

// Needs an advert on screen, which both callers check. The format and the reward flag are copied
// out first because reset() destroys them.
void AdMediationStandIn::EndShow() {
    AdFormat format = screen_->format;
    bool rewarded = screen_->rewarded;
    screen_.reset();
    if (format == AdFormat::Interstitial) {
        Send({AdEventKind::InterstitialClosed, {}, false, {}});
        return;
    }
    log::Info(std::string("ad mediation: rewarded video closed") +
              (rewarded ? "" : " before its end, no reward"));
    Send({AdEventKind::RewardedVideoClosed, {}, false, {}});
    LoadRewardedVideo();
}

// Closing a rewarded video before its time is up forfeits the reward, since Tick grants it only
// once the full length has passed.
void AdMediationStandIn::Close() {
    if (screen_)
        EndShow();
}

void AdMediationStandIn::Tick() {
    double now = Now();
    // Only what is due now: actions asked for while these run wait for a later frame.
    std::vector<Pending> due;
    // Actions not yet due move to the front and due ones to the back, each group in its old order.
    // The 1e-9 lets an action run on its frame despite rounding.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [now](const Pending& p) { return p.due > now + 1e-9; });
    // Moved out before any of them runs: an action may call After, and growing pending_ would
    // invalidate a loop over it.
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    // Runs them by due time, whatever order they were asked in; equal times keep the order of the
    // requests.
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (Pending& p : due)
        p.action();

    if (screen_) {
        double length = screen_->format == AdFormat::Interstitial ? config_.interstitial.seconds
                                                                  : config_.rewardedVideo.seconds;
        // An advert of 30 seconds shown at 10 has 15 left at 25; after a long frame the result
        // stops at zero.
        screen_->secondsLeft = std::max(0.0, shownAt_ + length - now);
        if (screen_->secondsLeft <= 1e-9) {
            // The flag keeps the end and the reward from being sent again on later Ticks while the
            // advert waits for Close.
            if (screen_->format == AdFormat::RewardedVideo && !screen_->rewarded) {
                screen_->rewarded = true;
                Send({AdEventKind::RewardedVideoEnded, {}, false, {}});
                AdEvent reward;
                reward.kind = AdEventKind::RewardedVideoRewarded;
                reward.placement = {screen_->placement, "Virtual Item", 1};
                Send(std::move(reward));
            }
            // Comes after the reward, so subscribers hear ended, rewarded, closed in that order
            // within one Tick.
            if (closesByItself_)
                EndShow();
        }
    }

    std::vector<AdEvent> events;
    // Events sent by handlers land in the emptied queue and wait for the next Tick, so a handler
    // that keeps asking cannot hold this loop forever.
    events.swap(queued_);
    for (const AdEvent& event : events) {
        // Copied: a handler may unsubscribe itself or others.
        auto handlers = handlers_;
        for (const auto& subscriber : handlers) {
            const auto token = subscriber.first;
            // The copy may still hold a handler that an earlier one has just unsubscribed, so it
            // is looked up again before the call. A handler added meanwhile is not in this copy
            // and first hears the next event.
            bool live = std::any_of(handlers_.begin(), handlers_.end(),
                                    [token](const auto& entry) { return entry.first == token; });
            if (live && subscriber.second)
                subscriber.second(event);
        }
    }
}

}  // namespace engine
