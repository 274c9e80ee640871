/*
 * Shows rewarded videos for one ad unit and answers OnComplete with whether the reward was earned.
 * No load is requested here; IsLoaded just asks the mediation whether a video is available. After
 * Show, the answer comes through OnEvent: a reward gives true and a failed show gives false, both
 * by way of Complete, while the other kinds handled are only logged.
 */
#include "sdk/ads/rewarded_video_ad.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/log/printable.h"

namespace {
constexpr std::string_view kWho = "RewardedVideoAd";
}

RewardedVideoAd::RewardedVideoAd(std::string adUnit) : _adUnit(std::move(adUnit)) {
    engine::log::Info("Creating an rewarded video for ad unit " + engine::Excerpt(_adUnit));
    engine::log::Info("Register IronSourceEvents");
    RegisterEvents();
}

void RewardedVideoAd::RegisterEvents() {
    subscription_ = AdEventSubscription(
        [this](const engine::AdEvent& event) {
            // Held for the call: the reward callback may replace this wrapper.
            auto self = weak_from_this().lock();
            OnEvent(event);
        },
        kWho);
}

void RewardedVideoAd::UnregisterEvents() {
    subscription_.Cancel();
}

void RewardedVideoAd::Show(std::string_view placementName) {
    engine::log::Info("Displaying rewarded video for ad unit " + engine::Excerpt(_adUnit));
    engine::AdMediation* mediation = RunningAdMediation(kWho);
    if (!mediation)
        return;
    // An empty name selects the overload without an argument, which leaves the choice to the
    // mediation's default placement.
    if (placementName.empty())
        mediation->ShowRewardedVideo();
    else
        mediation->ShowRewardedVideo(placementName);
}

bool RewardedVideoAd::IsLoaded() const {
    engine::AdMediation* mediation = RunningAdMediation(kWho);
    return mediation && mediation->IsRewardedVideoAvailable();
}

void RewardedVideoAd::Destroy() {
    engine::log::Info("Destroying rewarded video for ad unit " + engine::Excerpt(_adUnit));
    UnregisterEvents();
    OnComplete = nullptr;
}

// Answers at most once per callback set: if a reward has run it with true, a following show
// failure finds OnComplete empty and calls nothing.
void RewardedVideoAd::Complete(bool rewarded) {
    // Forgotten before the call: the callback may show the next video.
    auto callback = std::exchange(OnComplete, nullptr);
    if (callback)
        callback(rewarded);
}

void RewardedVideoAd::OnEvent(const engine::AdEvent& event) {
    switch (event.kind) {
        case engine::AdEventKind::RewardedVideoRewarded:
            engine::log::Info("unity-script: I got RewardedVideoAdRewardedEvent, RewardName = " +
                              event.placement.rewardName);
            // The reward is answered as soon as it is reported, without waiting for the closed
            // event, so the callback may run while the video is still on screen.
            Complete(true);
            break;
        case engine::AdEventKind::RewardedVideoShowFailed:
            engine::log::Info("unity-script: I got RewardedVideoAdShowFailedEvent, code :  " +
                              std::to_string(event.error.code) +
                              ", description : " + event.error.description);
            Complete(false);
            break;
        // Closing answers nothing, because the event alone does not tell whether a reward was
        // earned. After an early close OnComplete stays set until it is replaced, answered by a
        // later event or dropped by Destroy.
        case engine::AdEventKind::RewardedVideoClosed:
            engine::log::Info("unity-script: Rewarded Video Ad Closed Event");
            break;
        case engine::AdEventKind::RewardedVideoOpened:
            engine::log::Info("unity-script: Rewarded Video Ad Opened Event");
            break;
        case engine::AdEventKind::RewardedVideoStarted:
            engine::log::Info("unity-script: Rewarded Video Ad Started Event");
            break;
        case engine::AdEventKind::RewardedVideoEnded:
            engine::log::Info("unity-script: Rewarded Video Ad Ended Event");
            break;
        // Nothing is stored here, as IsLoaded asks the mediation afresh on each call.
        case engine::AdEventKind::RewardedVideoAvailabilityChanged:
            engine::log::Info("unity-script: Rewarded Video Availability Changed Event");
            break;
        case engine::AdEventKind::RewardedVideoClicked:
            engine::log::Info("unity-script: I got RewardedVideoAdClickedEvent, RewardName = " +
                              event.placement.rewardName);
            break;
        default:
            break;
    }
}
