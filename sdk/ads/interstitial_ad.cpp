/*
 * Carries an interstitial through load, show and completion for one ad unit. The constructor
 * subscribes and requests the first load, Show remembers the placement and asks for the display,
 * and the outcome arrives in OnEvent. Success and failure to show are reported to BrevanoAds with
 * that placement; closing or failing to show then leads to Complete, which requests the next load
 * and runs OnComplete.
 */
#include "sdk/ads/interstitial_ad.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "sdk/ads/brevano_ads.h"

namespace {
constexpr std::string_view kWho = "InterstitialAd";

// Gives the tail of a log line, the caller supplying the label before the code: code 7 with
// description "x" becomes "7, description : x".
std::string ErrorText(const engine::AdError& error) {
    return std::to_string(error.code) + ", description : " + error.description;
}
}  // namespace

InterstitialAd::InterstitialAd(std::string adUnit) : _adUnit(std::move(adUnit)) {
    engine::log::Info("Creating an interstitial for ad unit " + engine::Excerpt(_adUnit));
    RegisterEvents();
    // Comes after RegisterEvents so that the events of this first load already have a handler.
    if (engine::AdMediation* mediation = RunningAdMediation(kWho))
        mediation->LoadInterstitial();
}

void InterstitialAd::RegisterEvents() {
    subscription_ = AdEventSubscription(
        [this](const engine::AdEvent& event) {
            // Held for the call: a completion callback may replace this wrapper.
            auto self = weak_from_this().lock();
            OnEvent(event);
        },
        kWho);
}

void InterstitialAd::UnregisterEvents() {
    subscription_.Cancel();
}

void InterstitialAd::Show(InterstitialAdPlacement placement) {
    engine::log::Info("Displaying interstitial for ad unit " + engine::Excerpt(_adUnit));
    // Stored before the show call because OnEvent takes the placement for its reports from here,
    // not from the event.
    m_placement = placement;
    if (engine::AdMediation* mediation = RunningAdMediation(kWho))
        mediation->ShowInterstitial();
}

bool InterstitialAd::IsLoaded() const {
    engine::AdMediation* mediation = RunningAdMediation(kWho);
    return mediation && mediation->IsInterstitialReady();
}

void InterstitialAd::Destroy() {
    engine::log::Info("Destroying interstitial for ad unit " + engine::Excerpt(_adUnit));
    UnregisterEvents();
    // Pending completions are dropped, not called. When a completion callback itself calls
    // Destroy, the rest of that run still happens, since RunOnce has already taken the callbacks
    // out.
    OnComplete.Clear();
}

void InterstitialAd::Complete() {
    if (engine::AdMediation* mediation = RunningAdMediation(kWho))
        mediation->LoadInterstitial();
    OnComplete.RunOnce();
}

void InterstitialAd::OnEvent(const engine::AdEvent& event) {
    switch (event.kind) {
        case engine::AdEventKind::InterstitialReady:
            engine::log::Info("unity-script: I got InterstitialAdReadyEvent");
            break;
        case engine::AdEventKind::InterstitialLoadFailed:
            // No new request: the next load comes with the next completion or a new wrapper.
            engine::log::Info("unity-script: I got InterstitialAdLoadFailedEvent, code: " +
                              ErrorText(event.error));
            break;
        case engine::AdEventKind::InterstitialShowSucceeded:
            engine::log::Info("unity-script: I got InterstitialAdShowSucceededEvent");
            BrevanoAds::ReportFsShown(m_placement, true);
            break;
        case engine::AdEventKind::InterstitialShowFailed:
            engine::log::Info("unity-script: I got InterstitialAdShowFailedEvent, code :  " +
                              ErrorText(event.error));
            // Reported before Complete: a completion callback may call Show again and overwrite
            // m_placement.
            BrevanoAds::ReportFsShown(m_placement, false);
            Complete();
            break;
        case engine::AdEventKind::InterstitialClicked:
            engine::log::Info("unity-script: I got InterstitialAdClickedEvent");
            break;
        case engine::AdEventKind::InterstitialOpened:
            engine::log::Info("unity-script: I got InterstitialAdOpenedEvent");
            break;
        case engine::AdEventKind::InterstitialClosed:
            engine::log::Info("unity-script: I got InterstitialAdClosedEvent");
            Complete();
            break;
        default:
            break;
    }
}
