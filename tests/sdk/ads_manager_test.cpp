#include "sdk/facade/ads_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/runtime/engine.h"
#include "engine/temp_resources.h"
#include "sdk/ads/brevano_ads.h"
#include "sdk/facade/brevano_sauce.h"
#include "sdk/settings/brevano_settings.h"

namespace {

// A real engine over a private data folder, with the advert layer started as the start-up
// starts it (or not at all), and AdsManager objects spawned into its scene.
class AdsManagerScene : public ::testing::Test {
  protected:
    void SetUp() override {
        AdsManager::ResetForTests();
        BrevanoAds::ResetForTests();
    }
    // The layer is reset while the engine still exists, because it holds wrappers made for that
    // engine's mediation.
    void TearDown() override {
        BrevanoAds::ResetForTests();
        AdsManager::ResetForTests();
        engine_.reset();
    }

    struct Setup {
        // When off, no settings file is written, and the manager's own lookup fails even though
        // the layer may be started.
        bool settingsAsset = true;
        bool advertsStarted = true;
        bool rewardedUnit = true;
        engine::ServicesConfig services = {};
    };

    void Boot(Setup setup) {
        if (setup.settingsAsset)
            files_.Write("BrevanoSettings.json", "{\"IronSourceAndroidAppKey\": \"app-key\"}");
        engine::EngineOptions options;
        options.dataRoot = files_.root();
        options.services = std::move(setup.services);
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        if (!setup.advertsStarted)
            return;
        // The layer gets its settings directly and not from the file, so the two switches work
        // independently.
        BrevanoSettings settings;
        settings.IronSourceAndroidAppKey = "app-key";
        BrevanoAds::Init(settings);
        BrevanoAds::SetAdUnit(AdUnitType::Banner, "DefaultBanner");
        BrevanoAds::SetAdUnit(AdUnitType::Interstitial, "DefaultInterstitial");
        if (setup.rewardedUnit)
            BrevanoAds::SetAdUnit(AdUnitType::RewardedVideo, "DefaultRewardedVideo");
    }
    AdsManager* Spawn(const char* name = "AdsManager") {
        return engine_->scene().CreateGameObject(name)->AddComponent<AdsManager>();
    }
    void Wait(double seconds) {
        // The small margin keeps a rounding error in the summed clock from costing one more frame.
        const double end = engine_->time().unscaledTime + seconds;
        while (engine_->time().unscaledTime < end - 1e-6)
            engine_->StepFixed();
    }
    engine::AdMediationStandIn& mediation() { return engine_->adMediation(); }

    engine::LogCapture log_;
    TempResources files_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(AdsManagerScene, TheFirstIsTheInstanceAndShowsTheBannerAtItsFirstFrame) {
    Boot({});
    AdsManager* first = Spawn();
    AdsManager* later = Spawn("LaterAdsManager");
    EXPECT_EQ(AdsManager::instance(), first);
    EXPECT_TRUE(AdsManager::isInitialized());
    EXPECT_TRUE(first->gameObject().survivesSceneChange());
    EXPECT_FALSE(later->gameObject().survivesSceneChange());
    // No frame has run yet, so waking alone must not ask for the banner.
    EXPECT_EQ(log_.Count("Showing banner ..."), 0);

    Wait(3.0);  // first frame, then past the banner's load
    EXPECT_EQ(log_.Count("Showing banner ..."), 1);
    EXPECT_TRUE(mediation().bannerShown());
    EXPECT_EQ(AdsManager::instance(), first);
}

TEST_F(AdsManagerScene, WithoutTheSettingsAssetItThrowsOnceItIsTheInstance) {
    Boot({.settingsAsset = false});
    AdsManager* manager = Spawn();
    // The engine logs the exception instead of passing it on, so Spawn still returns; the instance
    // was set before the throw.
    EXPECT_EQ(log_.Count("Exception in AdsManager.Awake on 'AdsManager': [AdsManager] Couldn't "
                         "find BrevanoSettings."),
              1);
    EXPECT_EQ(AdsManager::instance(), manager);
    Wait(1.0);  // the game goes on
}

TEST_F(AdsManagerScene, TheMediationAnswersAvailabilityWithoutTheLayersWrapper) {
    // Without a rewarded unit the layer has no wrapper, so the two answers part after the load:
    // IsRewardedVideoAvailable turns true from the mediation, while IsVideoReady stays false.
    Boot({.rewardedUnit = false});
    AdsManager* manager = Spawn();
    EXPECT_FALSE(manager->IsRewardedVideoAvailable());
    Wait(3.0);  // past the 2 s load
    EXPECT_TRUE(manager->IsRewardedVideoAvailable());
    EXPECT_FALSE(manager->IsVideoReady());
}

TEST_F(AdsManagerScene, OnlyANamedCappedPlacementIsRefusedByCapping) {
    Setup setup;
    setup.services.cappedPlacements = {"Capped"};
    Boot(std::move(setup));
    AdsManager* manager = Spawn();
    EXPECT_FALSE(manager->CanShowUserRequestedAd(""));  // nothing loaded yet
    Wait(3.0);
    // With a video loaded, the empty name and the uncapped "Shop" pass; the name listed in
    // cappedPlacements is refused.
    EXPECT_TRUE(manager->CanShowUserRequestedAd(""));
    EXPECT_TRUE(manager->CanShowUserRequestedAd("Shop"));
    EXPECT_FALSE(manager->CanShowUserRequestedAd("Capped"));
}

TEST_F(AdsManagerScene, AVideoRewardsOnceAtTheDefaultPlacementOrANamedOne) {
    Boot({});
    AdsManager* manager = Spawn();
    Wait(3.0);
    std::vector<bool> results;
    manager->ShowVideo(RewardVideoPlacement::SkipLevel, [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(mediation().screen().has_value());
    EXPECT_EQ(mediation().screen()->placement, engine::kDefaultRewardedPlacement);
    // The reward comes about 15 s into the video, so 16 s covers it.
    Wait(16.0);
    EXPECT_EQ(results, std::vector<bool>{true});

    Wait(3.0);  // the next video loads
    manager->ShowUserRequestedAd(
        RewardVideoPlacement::FreeGetCoin, [&](bool ok) { results.push_back(ok); }, "Shop");
    ASSERT_TRUE(mediation().screen().has_value());
    EXPECT_EQ(mediation().screen()->placement, "Shop");
    mediation().Close();  // closed early: no reward and no answer
    Wait(1.0);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(AdsManagerScene, BeforeStartUpVideosFailAtOnceAndInterstitialsCompleteAtOnce) {
    Boot({.advertsStarted = false});
    AdsManager* manager = Spawn();
    Wait(3.0);
    std::vector<bool> results;
    int completed = 0;
    // Neither call needs a frame: the video answers false and the interstitial completes before
    // returning, so a caller waiting for either can go on.
    manager->ShowVideo(RewardVideoPlacement::SkipLevel, [&](bool ok) { results.push_back(ok); });
    manager->ShowInterstitial(InterstitialAdPlacement::None, [&] { ++completed; });
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(mediation().screen().has_value());
    EXPECT_FALSE(mediation().bannerShown());
}

TEST_F(AdsManagerScene, AFinishedGameCountsForTheRationing) {
    Boot({});
    Spawn();
    // Starting a game adds nothing; each finish adds one whatever its second argument, so one
    // start and two finishes give 2.
    BrevanoSauce::OnGameStarted(1);
    BrevanoSauce::OnGameFinished(1, false);
    BrevanoSauce::OnGameFinished(2, true);
    EXPECT_EQ(BrevanoAds::interstitialAdDisplayConditions()->gamesPlayedSinceLastInterstitial(), 2);
    EXPECT_EQ(log_.Times("TrackGACustomEvent : EventName : GameCount : eventValue : 1"), 2);
}

}  // namespace
