#include "engine/services/ad_mediation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/services/services_config.h"

namespace engine {
namespace {

// A mediation stand-in on a clock of its own, with every delivered event written down as text.
class Mediation : public ::testing::Test {
  protected:
    void Make(ServicesConfig config = {}) {
        mediation_ = std::make_unique<AdMediationStandIn>(time_, std::move(config));
        mediation_->Subscribe([this](const AdEvent& event) {
            // The text carries just what tests compare, for example
            // "RewardedVideoAvailabilityChanged(true)", "InterstitialLoadFailed(509)" or
            // "RewardedVideoRewarded(Skip level)".
            std::string text = ToString(event.kind);
            if (event.kind == AdEventKind::RewardedVideoAvailabilityChanged)
                text += event.available ? "(true)" : "(false)";
            if (event.error.code != 0)
                text += "(" + std::to_string(event.error.code) + ")";
            if (event.kind == AdEventKind::RewardedVideoRewarded)
                text += "(" + event.placement.name + ")";
            heard_.push_back({time_.unscaledTime, text});
        });
    }
    // Steps `seconds` at 1/60 s, ticking the stand-in at the start of each frame as the engine
    // does.
    void Run(double seconds) {
        // Adding a half rounds to the nearest frame: 1.9 s gives 114 frames and 1/60 s gives one.
        // Plain truncation could lose a frame when the product falls just below a whole number.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0 + 0.5); ++frame) {
            // The clock moves before the tick, so an event is recorded with the time of the frame
            // that delivers it.
            time_.Advance(1.0f / 60.0f);
            mediation_->Tick();
        }
    }
    // The events heard so far, those of one format when `prefix` names it ("Banner").
    std::vector<std::string> Kinds(std::string_view prefix = "") const {
        std::vector<std::string> kinds;
        for (const auto& [time, text] : heard_)
            if (text.starts_with(prefix))
                kinds.push_back(text);
        return kinds;
    }
    // The time the event `text` was first delivered, or -1.
    double WhenHeard(const std::string& text) const {
        for (const auto& [time, heard] : heard_)
            if (heard == text)
                return time;
        return -1.0;
    }

    Time time_;
    std::unique_ptr<AdMediationStandIn> mediation_;
    std::vector<std::pair<double, std::string>> heard_;
};

TEST_F(Mediation, AnInterstitialIsReadyAfterItsLoadTimeShowsItsLengthAndClosesInOrder) {
    Make();
    mediation_->Init("app-key");
    mediation_->LoadInterstitial();
    // 114 frames, short of the 120 that the two-second load takes; the 12 frames that follow go
    // past it.
    Run(1.9);
    EXPECT_FALSE(mediation_->IsInterstitialReady());
    Run(0.2);
    ASSERT_TRUE(mediation_->IsInterstitialReady());
    EXPECT_NEAR(WhenHeard("InterstitialReady"), 2.0, 1.0 / 60.0);

    // Leaves only the events of the show itself for the comparison at the end.
    heard_.clear();
    mediation_->ShowInterstitial();
    EXPECT_FALSE(mediation_->IsInterstitialReady());
    Run(1.0);
    ASSERT_TRUE(mediation_->screen());
    EXPECT_EQ(mediation_->screen()->format, AdFormat::Interstitial);
    // The advert lasts 5 s, so 4 s remain after one; the tolerance is three frames. The 4.1 s run
    // below then passes its end.
    EXPECT_NEAR(mediation_->screen()->secondsLeft, 4.0, 0.05);
    Run(4.1);
    EXPECT_FALSE(mediation_->screen());
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"InterstitialOpened", "InterstitialShowSucceeded",
                                                 "InterstitialClosed"}));
}

TEST_F(Mediation, LoadsAndShowsFailAsConfigured) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*configure)(ServicesConfig&);
        std::vector<std::string> events;
    };
    // The first two cases differ in the load error, 509 or 510, but showing with nothing loaded
    // reports 509 in both. Only the last case gets as far as being ready, and then fails with its
    // own code, 520.
    const Case cases[] = {
        {"no fill",
         [](ServicesConfig& c) { c.interstitial.fill = false; },
         {"InterstitialLoadFailed(509)", "InterstitialShowFailed(509)"}},
        {"load failure",
         [](ServicesConfig& c) { c.interstitial.failLoad = true; },
         {"InterstitialLoadFailed(510)", "InterstitialShowFailed(509)"}},
        {"show failure",
         [](ServicesConfig& c) { c.interstitial.failShow = true; },
         {"InterstitialReady", "InterstitialShowFailed(520)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Make does not empty the record, so without this each case would also see the events of
        // the one before.
        heard_.clear();
        ServicesConfig config;
        c.configure(config);
        Make(config);
        mediation_->Init("k");
        mediation_->LoadInterstitial();
        // Longer than the load, as the 6 s below are longer than the show, so each outcome has had
        // time to arrive.
        Run(3.0);
        mediation_->ShowInterstitial();
        Run(6.0);
        // The filter is needed because a rewarded video loads by itself after Init and reports its
        // availability among these events.
        EXPECT_EQ(Kinds("Interstitial"), c.events);
        EXPECT_FALSE(mediation_->screen());
    }
}

TEST_F(Mediation, ARewardedVideoWatchedToItsEndRewardsItsPlacementThenCloses) {
    Make();
    mediation_->Init("k");
    // No load is asked for: Init alone starts loading the rewarded video.
    Run(2.1);
    ASSERT_TRUE(mediation_->IsRewardedVideoAvailable());
    mediation_->ShowRewardedVideo("Skip level");
    Run(15.1);
    // The order is part of the check: availability drops between opening and starting, and the
    // reward comes after the end but before the close.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{
                           "RewardedVideoAvailabilityChanged(true)", "RewardedVideoOpened",
                           "RewardedVideoAvailabilityChanged(false)", "RewardedVideoStarted",
                           "RewardedVideoEnded", "RewardedVideoRewarded(Skip level)",
                           "RewardedVideoClosed"}));
    // The next one loads by itself.
    Run(2.1);
    EXPECT_TRUE(mediation_->IsRewardedVideoAvailable());
}

TEST_F(Mediation, ARewardedVideoClosedBeforeItsEndGivesNoReward) {
    Make();
    mediation_->SetClosesByItself(false);
    mediation_->Init("k");
    Run(2.1);
    mediation_->ShowRewardedVideo();
    // Ten seconds into a video of about fifteen, so it is still playing and unrewarded.
    Run(10.0);
    ASSERT_TRUE(mediation_->screen());
    EXPECT_EQ(mediation_->screen()->placement, kDefaultRewardedPlacement);
    EXPECT_FALSE(mediation_->screen()->rewarded);
    mediation_->Close();
    // Much longer than the rest of the video, so a reward that was merely delayed by the close
    // would be heard.
    Run(20.0);
    EXPECT_EQ(WhenHeard("RewardedVideoRewarded(DefaultRewardedVideo)"), -1.0);
    EXPECT_EQ(WhenHeard("RewardedVideoEnded"), -1.0);
    EXPECT_GT(WhenHeard("RewardedVideoClosed"), 0.0);
    EXPECT_FALSE(mediation_->screen());
}

TEST_F(Mediation, InTheWindowAWatchedVideoRewardsAtItsEndAndStaysUntilClosed) {
    Make();
    mediation_->SetClosesByItself(false);
    mediation_->Init("k");
    Run(2.1);
    mediation_->ShowRewardedVideo("FreeGetCoin");
    Run(16.0);
    ASSERT_TRUE(mediation_->screen());
    EXPECT_TRUE(mediation_->screen()->rewarded);
    // The run goes past the end of the video, and the time left must stop at zero and not turn
    // negative.
    EXPECT_EQ(mediation_->screen()->secondsLeft, 0.0);
    EXPECT_EQ(WhenHeard("RewardedVideoClosed"), -1.0);
    mediation_->Close();
    Run(0.1);
    EXPECT_GT(WhenHeard("RewardedVideoRewarded(FreeGetCoin)"), 0.0);
    // Strictly later: events of one tick share a time, so the close must have come in a later
    // frame than the reward.
    EXPECT_GT(WhenHeard("RewardedVideoClosed"), WhenHeard("RewardedVideoRewarded(FreeGetCoin)"));
}

// The reward comes once the configured length has passed and not a frame earlier: the shipped
// length, and a shorter and a longer one, so that no fixed length passes for the configured one.
TEST_F(Mediation, ARewardedVideoRewardsAtItsConfiguredLengthAndNotBefore) {
    const ServicesConfig shipped = LoadServicesConfig(SPINDLE_DATA_DIR "/Services.json");
    // Keeps the shipped length long enough for the frame-by-frame wait below to mean something.
    ASSERT_GT(shipped.rewardedVideo.seconds, 1.0);
    constexpr double kFrame = 1.0 / 60.0;
    for (double length : {shipped.rewardedVideo.seconds, 4.0, 31.0}) {
        SCOPED_TRACE(std::to_string(length) + " s");
        ServicesConfig config = shipped;
        config.rewardedVideo.seconds = length;
        heard_.clear();
        Make(config);
        mediation_->Init("k");
        Run(config.rewardedVideo.loadSeconds + 0.1);
        ASSERT_TRUE(mediation_->IsRewardedVideoAvailable());
        // The clock runs on from one length to the next, so the reward is measured from this
        // moment and not from zero.
        const double shown = time_.unscaledTime;
        mediation_->ShowRewardedVideo("FreeGetCoin");
        // Up to the last frame before the end: still on screen, unrewarded.
        while (time_.unscaledTime + kFrame < shown + length - 1e-6)
            Run(kFrame);
        ASSERT_TRUE(mediation_->screen());
        EXPECT_FALSE(mediation_->screen()->rewarded);
        EXPECT_GT(mediation_->screen()->secondsLeft, 0.0);
        EXPECT_EQ(WhenHeard("RewardedVideoEnded"), -1.0);
        EXPECT_EQ(WhenHeard("RewardedVideoRewarded(FreeGetCoin)"), -1.0);
        // One frame reaches the end, and the second leaves room for rounding in the clock's sums.
        Run(2 * kFrame);
        const double rewarded = WhenHeard("RewardedVideoRewarded(FreeGetCoin)");
        ASSERT_GT(rewarded, 0.0) << "no reward a frame after the end";
        EXPECT_GE(rewarded - shown, length - 1e-6);
        // At most one frame late: for a length of 4 s the reward must fall between 4.0 and about
        // 4.017 s after the show. The tiny margin absorbs floating-point error.
        EXPECT_LT(rewarded - shown, length + kFrame + 1e-6);
        // Exact equality is right here, as both events must be delivered in the same tick and so
        // carry the same time.
        EXPECT_EQ(WhenHeard("RewardedVideoEnded"), rewarded);
    }
}

TEST_F(Mediation, ACappedPlacementRefusesToShowAndOthersStillDo) {
    ServicesConfig config;
    // The second name holds a tab and a byte that is not valid UTF-8. It must match as a
    // placement, yet its tab must not reach the log as it is.
    config.cappedPlacements = {"SkipLevel", "tab\there \xff"};
    Make(config);
    mediation_->Init("k");
    Run(2.1);
    EXPECT_TRUE(mediation_->IsRewardedVideoPlacementCapped("SkipLevel"));
    EXPECT_TRUE(mediation_->IsRewardedVideoPlacementCapped("tab\there \xff"));
    EXPECT_FALSE(mediation_->IsRewardedVideoPlacementCapped("FreeGetCoin"));
    heard_.clear();
    LogCapture log;
    mediation_->ShowRewardedVideo("tab\there \xff");
    Run(0.1);
    EXPECT_EQ(Kinds(), std::vector<std::string>{"RewardedVideoShowFailed(524)"});
    // The refusal must not use up the loaded video, which the next placement then shows without
    // another load.
    EXPECT_TRUE(mediation_->IsRewardedVideoAvailable());
    mediation_->ShowRewardedVideo("FreeGetCoin");
    Run(0.1);
    EXPECT_TRUE(mediation_->screen());
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find('\t'), std::string::npos) << line.text;
}

TEST_F(Mediation, ABannerLoadsShowsHidesAndADestroyedOneNeverLands) {
    Make();
    mediation_->Init("k");
    mediation_->LoadBanner();
    Run(1.9);
    EXPECT_FALSE(mediation_->bannerShown());
    Run(0.2);
    EXPECT_EQ(Kinds("Banner"), std::vector<std::string>{"BannerLoaded"});
    EXPECT_TRUE(mediation_->bannerShown());
    // Hiding keeps the loaded banner: DisplayBanner brings it back at once, with no new load.
    mediation_->HideBanner();
    EXPECT_FALSE(mediation_->bannerShown());
    mediation_->DisplayBanner();
    EXPECT_TRUE(mediation_->bannerShown());
    mediation_->DestroyBanner();
    EXPECT_FALSE(mediation_->bannerShown());

    heard_.clear();
    mediation_->LoadBanner();
    // Destroyed while its load is pending. The 3 s below are longer than the load, so a load that
    // was still running would be heard.
    mediation_->DestroyBanner();
    Run(3.0);
    EXPECT_TRUE(Kinds("Banner").empty());
    EXPECT_FALSE(mediation_->bannerShown());
}

TEST_F(Mediation, AHandlerThatLoadsAgainOnFailureGetsOneFailurePerLoadTime) {
    ServicesConfig config;
    config.banner.fill = false;
    config.banner.loadSeconds = 1.0;
    Make(config);
    // A second subscriber beside the recorder from Make, which asks for the next load from inside
    // the delivery of a failure.
    mediation_->Subscribe([this](const AdEvent& event) {
        if (event.kind == AdEventKind::BannerLoadFailed)
            mediation_->LoadBanner();
    });
    mediation_->Init("k");
    mediation_->LoadBanner();
    // With a load time of 1 s the failures fall at about 1, 2 and 3 s, and a fourth would need 4
    // s. A reload that failed at once inside the handler would give far more.
    Run(3.5);
    EXPECT_EQ(Kinds("Banner"), std::vector<std::string>(3, "BannerLoadFailed(509)"));
}

TEST_F(Mediation, TheAppKeyIsNeverLoggedWhateverItHoldsAndPausesAreKept) {
    using namespace std::string_literals;
    // The s suffix keeps the length of the literal, so the second key goes on past its zero byte.
    // A plain literal turned into a string would stop there.
    for (const std::string& key : {"s3cr3t-app-key"s, "s3cr3t\t\n\xff\x00\"'%s"s}) {
        SCOPED_TRACE(key);
        LogCapture log;
        Make();
        mediation_->SetClientSideCallbacks(true);
        mediation_->ValidateIntegration();
        mediation_->Init(key);
        mediation_->OnApplicationPause(true);
        mediation_->OnApplicationPause(false);
        Run(3.0);
        EXPECT_TRUE(mediation_->initialised());
        EXPECT_TRUE(mediation_->IsRewardedVideoAvailable());
        // Both keys begin with this text, so one search finds either of them, even when it is cut
        // off at the zero byte.
        EXPECT_FALSE(log.Contains("s3cr3t"));
        EXPECT_EQ(mediation_->pauses(), (std::vector<bool>{true, false}));
    }
}

TEST(EngineServices, TheEngineDeliversAdvertEventsAtTheStartOfAFrameByItsUnscaledClock) {
    Engine engine{EngineOptions{}};
    engine.time().timeScale = 0.0f;  // a paused game still hears its adverts
    std::vector<long long> frames;
    engine.adMediation().Subscribe([&](const AdEvent& event) {
        if (event.kind == AdEventKind::InterstitialReady)
            frames.push_back(engine.time().frameCount);
    });
    engine.adMediation().Init("k");
    engine.adMediation().LoadInterstitial();
    // 119 frames of 1/60 s stop just short of the two-second load. Two more are run so that
    // delivery in frame 121 would also be seen, and would fail.
    engine.RunFrames(119);
    EXPECT_TRUE(frames.empty());
    engine.RunFrames(2);
    EXPECT_EQ(frames, std::vector<long long>{120});
}

}  // namespace
}  // namespace engine
