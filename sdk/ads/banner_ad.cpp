/*
 * Turns one ad unit's banner requests into mediation calls and the mediation's events back into
 * callbacks. Show only asks for a load; the display happens in OnEvent once the load is reported,
 * and a failed load runs OnAdFailed and asks again. The subscription made in the constructor
 * carries these events until Destroy or destruction cancels it.
 */
#include "sdk/ads/banner_ad.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/log/printable.h"

namespace {
constexpr std::string_view kWho = "BannerAd";
}

BannerAd::BannerAd(std::string adUnit) : _adUnit(std::move(adUnit)) {
    engine::log::Info("Creating banner for ad unit " + engine::Excerpt(_adUnit));
    RegisterEvents();
}

void BannerAd::RegisterEvents() {
    // The handler captures a bare this, so it must not outlive the banner. subscription_ is the
    // last member declared and is therefore destroyed first, while the chains OnEvent uses still
    // exist.
    subscription_ = AdEventSubscription(
        [this](const engine::AdEvent& event) {
            // Held for the call: a callback may replace this banner.
            auto self = weak_from_this().lock();
            OnEvent(event);
        },
        kWho);
}

void BannerAd::UnregisterEvents() {
    subscription_.Cancel();
}

void BannerAd::Show() {
    engine::log::Info("Showing banner for ad unit " + engine::Excerpt(_adUnit));
    if (engine::AdMediation* mediation = RunningAdMediation(kWho))
        mediation->LoadBanner();
}

void BannerAd::Hide() {
    engine::log::Info("Hiding banner for ad unit " + engine::Excerpt(_adUnit));
    if (engine::AdMediation* mediation = RunningAdMediation(kWho)) {
        mediation->HideBanner();
        mediation->DestroyBanner();
    }
}

void BannerAd::Destroy() {
    Hide();
    engine::log::Info("Destroying banner for ad unit " + engine::Excerpt(_adUnit));
    UnregisterEvents();
    OnAdFailed.Clear();
    OnAdShown.Clear();
}

void BannerAd::OnEvent(const engine::AdEvent& event) {
    switch (event.kind) {
        case engine::AdEventKind::BannerLoaded:
            if (engine::AdMediation* mediation = RunningAdMediation(kWho))
                mediation->DisplayBanner();
            // Runs after the display request, and also when no mediation runs. The chain is
            // emptied by this, so the BannerLoaded of a later reload calls only callbacks added
            // since.
            OnAdShown.RunOnce();
            break;
        case engine::AdEventKind::BannerLoadFailed:
            engine::log::Info("unity-script: I got BannerAdLoadFailedEvent, code :  " +
                              std::to_string(event.error.code) +
                              ", description : " + event.error.description);
            OnAdFailed.Run();
            // No delay and no limit: a banner slot left empty earns nothing.
            if (engine::AdMediation* mediation = RunningAdMediation(kWho))
                mediation->LoadBanner();
            break;
        case engine::AdEventKind::BannerClicked:
            engine::log::Info("unity-script: I got BannerAdClickedEvent ");
            break;
        default:
            break;
    }
}
