// The ad-mediation service the publisher layer shows adverts through, and its stand-in: adverts
// load after the configured time (or fail to), show for their configured length and report every
// step as the mediation SDK's events, delivered in order on the main thread at the start of a
// frame. The window build draws what screen() and bannerShown() say; headless runs close each
// advert by itself when its time is up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/services_config.h"

namespace engine {

struct Time;

enum class AdFormat { Banner, Interstitial, RewardedVideo };

enum class AdEventKind {
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialClicked,
    InterstitialOpened,
    InterstitialClosed,
    RewardedVideoOpened,
    RewardedVideoClosed,
    RewardedVideoAvailabilityChanged,
    RewardedVideoStarted,
    RewardedVideoEnded,
    RewardedVideoRewarded,
    RewardedVideoShowFailed,
    RewardedVideoClicked,
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,
};

// The kind's name as the log writes it: "InterstitialReady", ...
const char* ToString(AdEventKind kind);

struct AdError {
    int code = 0;
    std::string description;
};

// A rewarded-video placement as the mediation reports it.
struct AdPlacement {
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;
};

struct AdEvent {
    AdEventKind kind = AdEventKind::InterstitialReady;
    AdError error;           // the load-failed and show-failed kinds
    bool available = false;  // RewardedVideoAvailabilityChanged
    AdPlacement placement;   // RewardedVideoRewarded, RewardedVideoClicked
};

using AdEventHandler = std::function<void(const AdEvent&)>;

// Error codes the stand-in reports.
inline constexpr int kAdErrorNoFill = 509;
inline constexpr int kAdErrorLoad = 510;
inline constexpr int kAdErrorShow = 520;
inline constexpr int kAdErrorCapped = 524;
inline constexpr int kAdErrorNotInitialised = 508;
inline constexpr int kAdErrorShowing = 1036;

// The placement used when a rewarded video is shown without a name.
inline constexpr const char* kDefaultRewardedPlacement = "DefaultRewardedVideo";

class AdMediation {
  public:
    virtual ~AdMediation() = default;

    // Set-up; the app key is a secret and goes nowhere else.
    virtual void SetClientSideCallbacks(bool on) = 0;
    virtual void SetNetworkStateTracking(bool on) = 0;
    virtual void ValidateIntegration() = 0;
    virtual void SetAdaptersDebug(bool on) = 0;
    virtual void Init(std::string_view appKey) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;

    // Rewarded videos load by themselves once the mediation is initialised.
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;  // the default placement
    virtual void ShowRewardedVideo(std::string_view placement) = 0;
    virtual bool IsRewardedVideoPlacementCapped(std::string_view placement) const = 0;

    // The standard banner at the bottom of the screen.
    virtual void LoadBanner() = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    // Every handler hears every event; a token for Unsubscribe. A handler may subscribe,
    // unsubscribe and call the mediation again; events it causes come at the next delivery.
    virtual int Subscribe(AdEventHandler handler) = 0;
    virtual void Unsubscribe(int token) = 0;
};

// What is on screen for a presenter to draw.
struct AdScreen {
    AdFormat format = AdFormat::Interstitial;
    std::string placement;  // rewarded videos
    double secondsLeft = 0.0;
    bool rewarded = false;  // a rewarded video ran its full length
};

class AdMediationStandIn : public AdMediation {
  public:
    AdMediationStandIn(const Time& time, ServicesConfig config);

    void SetClientSideCallbacks(bool on) override;
    void SetNetworkStateTracking(bool on) override;
    void ValidateIntegration() override;
    void SetAdaptersDebug(bool on) override;
    void Init(std::string_view appKey) override;
    void OnApplicationPause(bool paused) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable_; }
    void ShowRewardedVideo() override;
    void ShowRewardedVideo(std::string_view placement) override;
    bool IsRewardedVideoPlacementCapped(std::string_view placement) const override;
    void LoadBanner() override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    int Subscribe(AdEventHandler handler) override;
    void Unsubscribe(int token) override;

    // Called by the engine at the start of each frame: runs what is due by the unscaled clock,
    // then delivers the events queued so far, in order.
    void Tick();

    bool initialised() const { return initialised_; }
    const std::optional<AdScreen>& screen() const { return screen_; }
    bool bannerShown() const { return bannerState_ == BannerState::Shown; }
    // From the first banner load until the banner is destroyed the game means to show one: its
    // strip stays kept while it loads, reloads after a failure or is hidden.
    bool bannerWanted() const { return bannerWanted_; }
    // The player closes the advert on screen; a rewarded video closed before its end earns
    // nothing. Nothing on screen: nothing happens.
    void Close();
    // Headless (the default) adverts close by themselves when their time is up; a window
    // leaves that to the player.
    void SetClosesByItself(bool closes) { closesByItself_ = closes; }
    // The paused flags forwarded so far, oldest first.
    const std::vector<bool>& pauses() const { return pauses_; }
    const ServicesConfig& config() const { return config_; }

  private:
    enum class BannerState { None, Loading, Loaded, Shown };
    struct Pending {
        double due;
        std::function<void()> action;
    };

    double Now() const;
    void After(double seconds, std::function<void()> action);
    void Send(AdEvent event);
    void SendError(AdEventKind kind, int code, std::string description);
    void LoadRewardedVideo();
    void EndShow();

    const Time& time_;
    ServicesConfig config_;
    std::vector<Pending> pending_;  // in the order asked, run when due
    std::vector<AdEvent> queued_;
    std::vector<std::pair<int, AdEventHandler>> handlers_;
    int nextToken_ = 1;
    bool initialised_ = false;
    bool closesByItself_ = true;
    bool interstitialLoading_ = false;
    bool interstitialReady_ = false;
    bool rewardedLoading_ = false;
    bool rewardedAvailable_ = false;
    BannerState bannerState_ = BannerState::None;
    bool bannerWanted_ = false;
    int bannerGeneration_ = 0;  // a destroyed banner's load must not land
    std::optional<AdScreen> screen_;
    double shownAt_ = 0.0;
    std::vector<bool> pauses_;
};

}  // namespace engine
