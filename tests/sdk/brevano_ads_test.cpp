#include "sdk/ads/brevano_ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "sdk/settings/brevano_settings.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Start stores 0 under this key to make the run count as a later one. It has to match the key the
// rationing reads, or the cases with `laterRun` would fall under the first-run rule and be
// refused.
constexpr std::string_view kFirstLaunchKey = "HolvikSauce.Interstitial.FirstAppLaunch";

// A layer started as the start-up does it (Init, then banner, interstitial and rewarded-video
// units) on a real engine whose mediation stand-in follows `services`. The clock advances by
// the fixed step; the mediation's events arrive at the start of each frame.
class StartedAdLayer : public ::testing::Test {
  protected:
    void SetUp() override { BrevanoAds::ResetForTests(); }
    // The layer goes first, while the engine its wrappers were made for is still alive. This also
    // drops the observers, which hold a pointer to this fixture.
    void TearDown() override {
        BrevanoAds::ResetForTests();
        engine_.reset();
    }

    // `laterRun`: the rationing has been built on this install before.
    void Start(engine::ServicesConfig services = {}, bool laterRun = false, bool units = true) {
        engine::EngineOptions options;
        options.services = std::move(services);
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        // The stored value has to be in place between these two steps: the prefs belong to the
        // engine, and Init builds the rationing that depends on it.
        if (laterRun)
            engine_->prefs().SetInt(kFirstLaunchKey, 0);
        BrevanoSettings settings;
        settings.IronSourceAndroidAppKey = "android-app-key";
        BrevanoAds::Init(settings);
        BrevanoAds::ReportShowsTo(
            {[this](InterstitialAdPlacement, bool success) { fsShown_.push_back(success); },
             [this](RewardVideoPlacement placement) {
                 rvShown_.push_back(placement);
                 // The screen is sampled inside the report, because afterwards a test could no
                 // longer tell whether the report came before or after the video opened.
                 rvShownWhileOnScreen_.push_back(mediation().screen().has_value());
             }});
        // Without units the layer is initialised but has no wrappers, which is the state the "No
        // registered ..." refusals need.
        if (units) {
            BrevanoAds::SetAdUnit(AdUnitType::Banner, "DefaultBanner");
            BrevanoAds::SetAdUnit(AdUnitType::Interstitial, "DefaultInterstitial");
            BrevanoAds::SetAdUnit(AdUnitType::RewardedVideo, "DefaultRewardedVideo");
        }
    }
    // Takes an absolute time on the engine's clock and does nothing if that time has passed. The
    // clock is a sum of fixed steps, so it may land a hair below the target; the 1e-6 margin stops
    // that from adding a whole extra frame.
    void StepTo(double seconds) {
        while (engine_->time().unscaledTime < seconds - 1e-6)
            engine_->StepFixed();
    }
    void Wait(double seconds) { StepTo(engine_->time().unscaledTime + seconds); }
    // The layer's lines since the last call; the stand-in's own lines left out.
    std::vector<std::string> TakeLines() {
        // Flushing first makes a note the log still holds back, such as the count of repeats, part
        // of this batch and not of the next.
        engine::log::Flush();
        std::vector<std::string> texts;
        for (const auto& line : log_.lines())
            if (line.text.rfind("ad mediation:", 0) != 0)
                texts.push_back(line.text);
        // The capture is emptied for the log checks too: a later Contains or Count sees just what
        // was written after this call.
        log_.Clear();
        return texts;
    }
    engine::AdMediationStandIn& mediation() { return engine_->adMediation(); }
    // The layer returns null until Init has built the conditions, so this may be called only after
    // Start or Init.
    const InterstitialAdDisplayConditions& conditions() {
        return *BrevanoAds::interstitialAdDisplayConditions();
    }

    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
    // One entry for each show the mediation answered: true when it opened, false when it failed. A
    // show refused by the layer's own checks adds nothing.
    std::vector<bool> fsShown_;
    std::vector<RewardVideoPlacement> rvShown_;
    // Runs parallel to rvShown_: the entry at the same index belongs to the same show.
    std::vector<bool> rvShownWhileOnScreen_;
};

// Written when a refused show has a callback, which then runs at once; a refusal without a
// callback leaves this line out.
const std::string kNoCallbackLine = "No Displaying an interstitial ad ... onComplete";

// --- Interstitials ---

enum class Ready { NoUnit, NothingLoaded, Loaded };

// One way through the checks of ShowInterstitial. `ready` sets how far the advert gets, `laterRun`
// and `gamesPlayed` feed the rationing, and `shown` decides both when the callback is due and
// whether the observer hears of the show.
struct InterstitialCase {
    const char* name;
    Ready ready;
    bool laterRun;
    int gamesPlayed;
    bool shown;
    std::vector<std::string> lines;  // from the call on
};

// GoogleTest finds this overload by the argument's type and prints the case name in failures in
// place of the raw bytes of the struct.
void PrintTo(const InterstitialCase& c, std::ostream* out) {
    *out << c.name;
}

class InterstitialChecks : public StartedAdLayer,
                           public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(InterstitialChecks, AreMadeInOrderAndTheCallbackRunsExactlyOnce) {
    const InterstitialCase& c = GetParam();
    engine::ServicesConfig services;
    // Without fill the load brings no advert, so the unit exists but never becomes available.
    services.interstitial.fill = c.ready != Ready::NothingLoaded;
    Start(services, c.laterRun);
    // The unit is removed after Start, since Start makes either all three units or none.
    if (c.ready == Ready::NoUnit)
        BrevanoAds::DisableBannerAndInterstitial();
    for (int i = 0; i < c.gamesPlayed; ++i)
        BrevanoAds::OnGamePlayed();
    StepTo(3.0);  // past the 2 s load
    // Guards the set-up: if the advert were not in the intended state, the lines below would be
    // compared for the wrong check.
    ASSERT_EQ(BrevanoAds::IsInterstitialAvailable(), c.ready == Ready::Loaded);
    TakeLines();

    int calls = 0;
    BrevanoAds::ShowInterstitial(InterstitialAdPlacement::None, [&] { ++calls; });
    // Taken before the clock moves again, so these are the lines of the call itself without the
    // later events of the show.
    EXPECT_THAT(TakeLines(), ElementsAreArray(c.lines));
    // A refusal runs the callback before ShowInterstitial returns; a shown advert keeps it until
    // the close. After the wait below both must stand at exactly one.
    EXPECT_EQ(calls, c.shown ? 0 : 1);
    Wait(10.0);  // the 5 s interstitial closes by itself
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fsShown_, c.shown ? std::vector<bool>{true} : std::vector<bool>{});
}

// The cases follow the order of the checks: unit, loading, rationing. On a later run the last
// interstitial counts as shown at -1 s, so at 3 s the log says 4s / 60s. That is too short, which
// leaves the games to decide: 2 of 3 is refused, 3 of 3 is shown. On a first run three games do
// not help, because 60 s of play must pass first and only 3 have.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialChecks,
    ::testing::Values(
        InterstitialCase{"NoAdUnit",
                         Ready::NoUnit,
                         true,
                         3,
                         false,
                         {"No registered interstitial ad unit.", kNoCallbackLine}},
        // Nothing ready: the rationing is not asked, so none of its lines appear.
        InterstitialCase{"NothingLoaded",
                         Ready::NothingLoaded,
                         true,
                         3,
                         false,
                         {"Interstitial ad is not loaded yet.", kNoCallbackLine}},
        InterstitialCase{"RefusedByTheFirstRunRule",
                         Ready::Loaded,
                         false,
                         3,
                         false,
                         {"Not showing interstitial (only played 3s / 60s before first "
                          "interstitial).",
                          "Interstitial ad display conditions not met.", kNoCallbackLine}},
        InterstitialCase{"RefusedAfterTwoGames",
                         Ready::Loaded,
                         true,
                         2,
                         false,
                         {"Time since last interstitial ad : 4s / 60s",
                          "Games played since last interstitial ad : 2 / 3",
                          "Conditions are not met, not showing an interstitial.",
                          "Interstitial ad display conditions not met.", kNoCallbackLine}},
        InterstitialCase{"ShownAfterThreeGames",
                         Ready::Loaded,
                         true,
                         3,
                         true,
                         {"Time since last interstitial ad : 4s / 60s",
                          "Games played since last interstitial ad : 3 / 3",
                          "Games played since last interstitial is OK to display a new one.",
                          "Displaying an interstitial ad ...",
                          "Displaying interstitial for ad unit DefaultInterstitial"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartedAdLayer, ARefusalWithoutACallbackWritesNoCallbackLine) {
    Start();
    TakeLines();
    // No frame has run, so nothing is loaded and both calls end at the same refusal. The log folds
    // the identical second line into a repeat note, which is why two calls give these two lines.
    // Leaving the callback out and passing nullptr must act alike.
    BrevanoAds::ShowInterstitial(InterstitialAdPlacement::None);
    BrevanoAds::ShowInterstitial(InterstitialAdPlacement::None, nullptr);
    EXPECT_THAT(TakeLines(),
                ElementsAre("Interstitial ad is not loaded yet.", "… (repeated 1 time)"));
}

// Shows an interstitial on a later run after three games; the mediation as configured.
class ShownInterstitial : public StartedAdLayer {
  protected:
    void ShowAfterThreeGames(engine::ServicesConfig services = {}) {
        // A later run is needed here: at 3 s the first-run rule would refuse the show however many
        // games were played.
        Start(std::move(services), true);
        for (int i = 0; i < 3; ++i)
            BrevanoAds::OnGamePlayed();
        StepTo(3.0);
        // The order can be observed only from inside the callback; once the call is over, both the
        // restart and the callback have happened. The show starts at 3 s, so a last time above 3
        // proves that the end of this advert set it, as the starting value is -1.
        BrevanoAds::ShowInterstitial(InterstitialAdPlacement::None, [this] {
            ++calls_;
            // The rationing has restarted by the time the caller hears of the end.
            restartedFirst_ = conditions().gamesPlayedSinceLastInterstitial() == 0 &&
                              conditions().lastInterstitialTime() > 3.0f;
        });
    }
    int calls_ = 0;
    bool restartedFirst_ = false;
};

TEST_F(ShownInterstitial, TheCallbackWaitsForTheCloseAfterTheRationingRestarts) {
    ShowAfterThreeGames();
    // The advert runs for 5 s: after 4 s it is still on screen and the callback must wait, after 6
    // s it has closed.
    Wait(4.0);
    EXPECT_EQ(calls_, 0);
    ASSERT_TRUE(mediation().screen().has_value());
    Wait(2.0);
    EXPECT_EQ(calls_, 1);
    EXPECT_TRUE(restartedFirst_);
    EXPECT_EQ(fsShown_, std::vector<bool>{true});
    // The next one is requested at the close; its completion runs only its own callback.
    Wait(2.5);
    ASSERT_TRUE(BrevanoAds::IsInterstitialAvailable());
    // The close set the count back to 0, so three more games are needed before the rationing lets
    // the next one through.
    for (int i = 0; i < 3; ++i)
        BrevanoAds::OnGamePlayed();
    int next = 0;
    BrevanoAds::ShowInterstitial(InterstitialAdPlacement::None, [&] { ++next; });
    Wait(6.0);
    EXPECT_EQ(next, 1);
    // The first callback was used up by its own completion and must not run again with the second.
    EXPECT_EQ(calls_, 1);
}

TEST_F(ShownInterstitial, AFailedShowCompletesTooAndIsReportedAsAFailure) {
    engine::ServicesConfig services;
    services.interstitial.failShow = true;
    ShowAfterThreeGames(services);
    // The failure comes as an event at the start of a frame, not inside the show call, so a few
    // frames have to pass.
    Wait(0.1);
    EXPECT_EQ(calls_, 1);
    // A failed show restarts the rationing just as a closed one does, so the next attempt needs
    // new games or more time.
    EXPECT_TRUE(restartedFirst_);
    EXPECT_EQ(fsShown_, std::vector<bool>{false});
    EXPECT_TRUE(
        log_.Contains("unity-script: I got InterstitialAdShowFailedEvent, code :  520, "
                      "description : show failed"));
    // Longer than an advert would have stayed on screen, to show that no second completion follows
    // the failure.
    Wait(5.0);
    EXPECT_EQ(calls_, 1);
}

TEST_F(ShownInterstitial, AnUnfinishedShowsCallbacksAllRunAtTheNextCompletionInOrder) {
    ShowAfterThreeGames();
    // The first advert must not end on its own, or its callback would run before the second show
    // is made.
    mediation().SetClosesByItself(false);
    std::vector<std::string> order;
    Wait(0.1);
    // Another interstitial loads while the first stays on screen; its show fails, since one is
    // showing, and that completion ends the whole chain.
    mediation().LoadInterstitial();
    Wait(2.5);
    ASSERT_TRUE(BrevanoAds::IsInterstitialAvailable());
    // The reset sets the rationing back without ending the first show: its callback stays pending.
    // The three games that follow satisfy the rules again, so the second show gets past the layer
    // and fails in the mediation.
    BrevanoAds::ResetInterstitialAd();
    BrevanoAds::OnGamePlayed();
    BrevanoAds::OnGamePlayed();
    BrevanoAds::OnGamePlayed();
    // Pending interstitial callbacks add up instead of replacing each other. The second finds
    // calls_ already at 1, which proves that the older one ran first in the same completion.
    BrevanoAds::ShowInterstitial(InterstitialAdPlacement::None, [&] {
        order.push_back("second");
        EXPECT_EQ(calls_, 1);
    });
    EXPECT_EQ(calls_, 0);
    Wait(0.1);
    EXPECT_EQ(calls_, 1);
    EXPECT_THAT(order, ElementsAre("second"));
    EXPECT_EQ(conditions().gamesPlayedSinceLastInterstitial(), 0);
    // The first advert did open, hence true; the second failed because the screen was taken, hence
    // false.
    EXPECT_THAT(fsShown_, ElementsAre(true, false));
}

// --- The rationing told of games and interstitials ---

TEST_F(StartedAdLayer, FinishedGamesCountEvenWithoutAnInterstitialUnit) {
    Start({}, true);
    BrevanoAds::DisableBannerAndInterstitial();
    BrevanoAds::OnGamePlayed();
    BrevanoAds::OnGamePlayed();
    // Games go straight to the rationing and do not pass through the interstitial wrapper, so
    // removing that unit loses none of them.
    EXPECT_EQ(conditions().gamesPlayedSinceLastInterstitial(), 2);
    // A reset needs an interstitial unit.
    BrevanoAds::ResetInterstitialAd();
    EXPECT_EQ(conditions().gamesPlayedSinceLastInterstitial(), 2);
    // Still the starting value, so the reset left the time alone as well as the count.
    EXPECT_EQ(conditions().lastInterstitialTime(), -1.0f);
}

TEST_F(StartedAdLayer, AResetActsAsAnInterstitialThatJustEnded) {
    Start();
    // On a first run the flag starts off. The reset must turn it on, which also ends the first-run
    // rule, just as a real interstitial would.
    ASSERT_FALSE(conditions().firstInterstitialDisplayed());
    BrevanoAds::OnGamePlayed();
    StepTo(10.0);
    BrevanoAds::ResetInterstitialAd();
    EXPECT_TRUE(conditions().firstInterstitialDisplayed());
    EXPECT_EQ(conditions().gamesPlayedSinceLastInterstitial(), 0);
    EXPECT_FLOAT_EQ(conditions().lastInterstitialTime(), 10.0f);
}

TEST_F(StartedAdLayer, NewConditionsStartAfreshInTheTimeOrGamesRule) {
    Start();
    BrevanoAds::OnGamePlayed();
    StepTo(3.0);
    TakeLines();
    // The new conditions replace the old ones, so the game counted above is lost. Init has already
    // built a set on this install, so this one starts as a later run and the 100 s before the
    // first interstitial do not apply.
    BrevanoAds::SetInterstitialAdsDisplayConditions(100, 0, 5);
    EXPECT_THAT(TakeLines(), ElementsAre("Setting interstitial ad display conditions to : 100s "
                                         "before the first interstitial, 0s OR 5 max games "
                                         "between two interstitial ads."));
    EXPECT_TRUE(conditions().firstInterstitialDisplayed());
    EXPECT_EQ(conditions().gamesPlayedSinceLastInterstitial(), 0);
    int calls = 0;
    // Time or games is enough: with 0 s required between adverts the time rule is met at once,
    // although 0 of 5 games have been played.
    BrevanoAds::ShowInterstitial(InterstitialAdPlacement::None, [&] { ++calls; });
    EXPECT_TRUE(log_.Contains("Displaying an interstitial ad ..."));
    EXPECT_EQ(calls, 0);
}

TEST_F(StartedAdLayer, BeforeInitTheGamesHaveNoRationingToGoTo) {
    // Just an engine, without Start, so that the layer is used before its Init.
    engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{});
    BrevanoAds::OnGamePlayed();
    EXPECT_EQ(BrevanoAds::interstitialAdDisplayConditions(), nullptr);
    EXPECT_EQ(log_.Count("BrevanoAds: no interstitial display conditions before Init"), 1);
    // No frame runs between the two calls and the check, so both callbacks must have run inside
    // the calls. A caller that waits for an answer is not left hanging when the layer was never
    // initialised.
    int calls = 0;
    BrevanoAds::ShowInterstitial(InterstitialAdPlacement::None, [&] { ++calls; });
    BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::SkipLevel, [&](bool ok) {
        EXPECT_FALSE(ok);
        ++calls;
    });
    EXPECT_EQ(calls, 2);
}

// --- Rewarded videos ---

struct RewardedRefusalCase {
    // `unit` says whether Start registers the ad units, and `line` is the single log line the
    // refusal must write.
    const char* name;
    bool unit;
    std::string line;
};

class RewardedRefusals : public StartedAdLayer,
                         public ::testing::WithParamInterface<RewardedRefusalCase> {};

TEST_P(RewardedRefusals, AnswerFalseAtOnce) {
    Start({}, false, GetParam().unit);
    TakeLines();
    std::vector<bool> answers;
    BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::FreeGetCoin,
                                  [&](bool ok) { answers.push_back(ok); });
    EXPECT_THAT(answers, ElementsAre(false));
    // Exactly one line: unlike a refused interstitial, a refused video writes no extra line about
    // its callback.
    EXPECT_THAT(TakeLines(), ElementsAre(GetParam().line));
    EXPECT_THAT(rvShown_, IsEmpty());
    // In the NothingLoaded case the video becomes available during this wait. The refused request
    // must not be taken up again then, nor answered twice.
    Wait(20.0);
    EXPECT_THAT(answers, ElementsAre(false));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedRefusals,
    ::testing::Values(
        RewardedRefusalCase{"NoAdUnit", false, "No registered rewarded video ad unit."},
        // Before the first video has loaded.
        RewardedRefusalCase{"NothingLoaded", true, "Rewarded video ad is not loaded yet."}),
    [](const auto& info) { return std::string(info.param.name); });

// A rewarded video is available; the player closes adverts by hand.
class AvailableVideo : public StartedAdLayer {
  protected:
    // The base set-up has to run first, because it clears the layer that Start then fills. A
    // failed ASSERT here makes GoogleTest skip the test body, so each test may rely on a loaded
    // video.
    void SetUp() override {
        StartedAdLayer::SetUp();
        Start();
        mediation().SetClosesByItself(false);
        StepTo(3.0);
        ASSERT_TRUE(BrevanoAds::IsRewardedVideoAvailable());
    }
    // The callback keeps a reference to `answers`, so the vector has to live as long as the clock
    // is still being stepped in that test.
    std::function<void(bool)> Record(std::vector<bool>& answers) {
        return [&answers](bool ok) { answers.push_back(ok); };
    }
};

TEST_F(AvailableVideo, TheRewardAnswersTrueOnceEvenIfAShowFailureFollows) {
    std::vector<bool> answers;
    BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::SkipLevel, Record(answers));
    EXPECT_THAT(rvShown_, ElementsAre(RewardVideoPlacement::SkipLevel));
    EXPECT_THAT(rvShownWhileOnScreen_, ElementsAre(false));  // reported before the video starts
    Wait(16.0);
    // The reward itself gives the answer. The advert is still on screen, as nobody has closed it,
    // so the callback does not wait for the close.
    EXPECT_THAT(answers, ElementsAre(true));
    // A show failure reported after the reward (an advert is still on screen).
    mediation().ShowRewardedVideo();
    Wait(0.1);
    EXPECT_TRUE(log_.Contains("unity-script: I got RewardedVideoAdShowFailedEvent, code :  1036"));
    // The reward used the callback up, so the late failure finds none left to answer with false.
    EXPECT_THAT(answers, ElementsAre(true));
}

TEST_F(AvailableVideo, ClosedEarlyAnswersNothingAndTheNextShowDropsThatCallback) {
    // Both vectors are declared up front, since the first callback stays pending until the second
    // show.
    std::vector<bool> first;
    std::vector<bool> second;
    BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::FreeGetCoin, Record(first));
    Wait(5.0);
    // Closed after 5 of about 15 s, so no reward was earned. The layer treats this as neither
    // success nor failure and keeps the callback.
    mediation().Close();
    Wait(3.0);  // the next video loads
    EXPECT_THAT(first, IsEmpty());
    ASSERT_TRUE(BrevanoAds::IsRewardedVideoAvailable());
    // The new callback takes the place of the pending one. Videos differ here from interstitials,
    // whose unfinished callbacks are kept and run together.
    BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::FreeGetCoin, Record(second));
    Wait(16.0);
    EXPECT_THAT(first, IsEmpty());
    EXPECT_THAT(second, ElementsAre(true));
}

TEST_F(AvailableVideo, AShowWithoutACallbackKeepsThePendingOne) {
    std::vector<bool> answers;
    BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::FreeGetCoin, Record(answers));
    Wait(1.0);
    mediation().Close();
    Wait(3.0);
    // Without a callback there is nothing to put in place of the pending one, so the reward of
    // this second video answers the caller of the first.
    BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::FreeGetCoin);
    Wait(16.0);
    EXPECT_THAT(answers, ElementsAre(true));
}

TEST_F(AvailableVideo, AFailedShowAnswersFalseOnce) {
    std::vector<bool> answers;
    BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::FreeGetCoin, Record(answers), "ShopCoins");
    // The show is accepted and the answer still open, so the false below can only come from the
    // failure event.
    EXPECT_THAT(answers, IsEmpty());
    // Another show while it is on screen fails; that failure answers the pending callback.
    mediation().ShowRewardedVideo();
    Wait(0.1);
    EXPECT_THAT(answers, ElementsAre(false));
    // Long enough for the first video to reach its reward. The pending callback was used up by the
    // failure, so no true follows the false.
    Wait(16.0);
    EXPECT_THAT(answers, ElementsAre(false));
}

// `given` is the name passed to the layer and `shown` the one the mediation must report on screen.
struct PlacementCase {
    std::string given;
    std::string shown;
};

class RewardedPlacements : public AvailableVideo,
                           public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RewardedPlacements, AnEmptyNameShowsAtTheDefaultPlacement) {
    // The empty callback is passed only to reach the placement argument after it.
    BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::FreeGetCoin, {}, GetParam().given);
    ASSERT_TRUE(mediation().screen().has_value());
    EXPECT_EQ(mediation().screen()->placement, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Names, RewardedPlacements,
                         ::testing::Values(PlacementCase{"", engine::kDefaultRewardedPlacement},
                                           PlacementCase{"ShopCoins", "ShopCoins"}));

TEST_F(AvailableVideo, DisablingBannerAndInterstitialLeavesVideosWorking) {
    BrevanoAds::DisableBannerAndInterstitial();
    // The two wrappers are gone altogether, not just hidden; the video's wrapper is a separate one
    // and keeps its subscription and callback.
    EXPECT_EQ(BrevanoAds::bannerAd(), nullptr);
    EXPECT_EQ(BrevanoAds::interstitialAd(), nullptr);
    std::vector<bool> answers;
    BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::SkipLevel, Record(answers));
    Wait(16.0);
    EXPECT_THAT(answers, ElementsAre(true));
    int banners = 0;
    // Without a banner unit the request is dropped, so its callback neither runs at once nor waits
    // for a later banner.
    BrevanoAds::ShowBanner([&] { ++banners; });
    Wait(3.0);
    EXPECT_EQ(banners, 0);
    EXPECT_FALSE(mediation().bannerShown());
}

// --- The banner ---

TEST_F(StartedAdLayer, TheBannerLoadsAgainAfterEveryFailure) {
    engine::ServicesConfig services;
    services.banner.failLoad = true;
    // Each try fails after 1 s and the next starts at once, so failures fall at about 1, 2, 3, 4
    // and 5 s. Checking at 5.5 and 10.5 s keeps the counts of 5 and 10 clear of the frame on which
    // a failure arrives.
    services.banner.loadSeconds = 1.0;
    Start(services);
    int shown = 0;
    BrevanoAds::ShowBanner([&] { ++shown; });
    StepTo(5.5);
    EXPECT_EQ(log_.Times("unity-script: I got BannerAdLoadFailedEvent, code :  510, description "
                         ": load failed"),
              5);
    StepTo(10.5);
    EXPECT_EQ(log_.TimesContaining("I got BannerAdLoadFailedEvent"), 10);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(mediation().bannerShown());
}

TEST_F(StartedAdLayer, EachBannerCallbackRunsOnceAndAHiddenBannerComesBackOnTheNextShow) {
    Start();
    int shown = 0;
    BrevanoAds::ShowBanner([&] { ++shown; });
    // The callback runs when the banner appears and not when it is asked for, so the load has to
    // pass first.
    StepTo(2.5);
    EXPECT_TRUE(mediation().bannerShown());
    EXPECT_EQ(shown, 1);
    BrevanoAds::HideBanner();
    // Hiding takes effect within the call; no frame has run since.
    EXPECT_FALSE(mediation().bannerShown());
    BrevanoAds::ShowBanner();
    Wait(2.5);
    EXPECT_TRUE(mediation().bannerShown());
    // The first callback was used up by the first showing, so the banner's return does not run it
    // again.
    EXPECT_EQ(shown, 1);
}

TEST_F(StartedAdLayer, WithoutABannerUnitShowBannerDoesNothing) {
    Start({}, false, false);
    TakeLines();
    int shown = 0;
    BrevanoAds::ShowBanner([&] { ++shown; });
    BrevanoAds::HideBanner();
    Wait(3.0);
    EXPECT_EQ(shown, 0);
    // Unlike the other two formats, a missing banner unit writes no line at all, for showing or
    // hiding.
    EXPECT_THAT(TakeLines(), IsEmpty());
}

// --- Set-up ---

struct PlatformKeyCase {
    engine::RuntimePlatform platform;
    bool keyMissing;  // only the Android key is authored
};

class PlatformKeys : public StartedAdLayer,
                     public ::testing::WithParamInterface<PlatformKeyCase> {};

TEST_P(PlatformKeys, TheMediationStartsWithTheRunningPlatformsKey) {
    // Start is not used, because the platform has to be set between building the engine and Init,
    // which picks the key.
    engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{});
    engine_->application().platform = GetParam().platform;
    BrevanoSettings settings;
    settings.IronSourceAndroidAppKey = "android-app-key";
    BrevanoAds::Init(settings);
    // A missing key does not stop the start: the mediation is initialised anyway and says so in
    // its log.
    EXPECT_TRUE(mediation().initialised());
    EXPECT_EQ(log_.Contains("ad mediation: initialised without an app key"), GetParam().keyMissing);
    // The key must not show up in the log, whichever platform is running.
    EXPECT_FALSE(log_.Contains("android-app-key"));
}

// Only the Android key is filled in. Desktop uses it too, so the key is missing just on
// IPhonePlayer.
INSTANTIATE_TEST_SUITE_P(Platforms, PlatformKeys,
                         ::testing::Values(PlatformKeyCase{engine::RuntimePlatform::Android, false},
                                           PlatformKeyCase{engine::RuntimePlatform::Desktop, false},
                                           PlatformKeyCase{engine::RuntimePlatform::IPhonePlayer,
                                                           true}));

// --- Lifetimes ---

TEST_F(StartedAdLayer, AWrapperLeftFromAnEndedEngineNeverUnsubscribesFromTheNext) {
    Start();
    engine_.reset();  // the layer still holds its wrappers
    // The layer's wrappers now belong to a mediation that no longer exists, while a new one is in
    // its place.
    engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{});
    int heard = 0;
    // This listener stands for a stranger's subscription. Replacing the units below destroys the
    // old wrappers; if one of them unsubscribed from the new mediation, it could silence this
    // listener.
    mediation().Subscribe([&](const engine::AdEvent&) { ++heard; });
    // The mediation is started directly, so the layer's own Init does not run a second time and
    // the old wrappers stay until SetAdUnit replaces them.
    mediation().Init("key");
    BrevanoAds::SetAdUnit(AdUnitType::Banner, "Next");
    BrevanoAds::SetAdUnit(AdUnitType::Interstitial, "Next");
    BrevanoAds::SetAdUnit(AdUnitType::RewardedVideo, "Next");
    Wait(3.0);
    EXPECT_GE(heard, 2);  // the interstitial's ready and the video's availability
}

// --- Log lines ---

struct LogCase {
    // A case runs `action` on a layer that has been up for 3 s, then steps the clock for
    // `seconds`; `lines` is everything the layer writes in that span. With 0 seconds just the
    // lines written inside the calls count.
    const char* name;
    engine::ServicesConfig services;
    std::function<void()> action;
    double seconds;  // run after the action
    std::vector<std::string> lines;
};

void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.name;
}

class LayerLines : public StartedAdLayer, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LayerLines, AreWrittenExactly) {
    const LogCase& c = GetParam();
    // As a later run, so that three games are enough for the interstitial cases.
    Start(c.services, true);
    StepTo(3.0);
    // Drops what the start and the first loads wrote, leaving the table free of those lines.
    TakeLines();
    c.action();
    Wait(c.seconds);
    EXPECT_THAT(TakeLines(), ElementsAreArray(c.lines));
}

// Sets all three formats alike, so a case need not say which format it is about; the action
// decides which failure shows up in the log.
engine::ServicesConfig Failing(bool load, bool show) {
    engine::ServicesConfig services;
    for (auto* format : {&services.interstitial, &services.rewardedVideo, &services.banner}) {
        format->failLoad = load;
        format->failShow = show;
    }
    return services;
}

// The starting values of the rationing as the layer words them: 60 s before the first
// interstitial, then 60 s or 3 games.
const std::string kDefaultsDescription =
    "Interstitial display conditions = 60s before the first interstitial, 60s OR 3 max games "
    "between two interstitial ads.";

// The seconds are chosen to end just after the last expected event. A shown interstitial takes 5 s
// on screen and 2 s for the next load, so 7.5 s also catches its ready line; 15.5 s takes a video
// past its reward and its close. The order of the lines counts as well, since ElementsAreArray
// compares them one by one.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerLines,
    ::testing::Values(
        LogCase{"Init",
                {},
                [] { BrevanoAds::Init(BrevanoSettings{}); },
                0.0,
                {"Initializing Ads ...",
                 "Interstitial ads display conditions set to : " + kDefaultsDescription,
                 "Initializing Ironsrc and ad networks ..."}},
        LogCase{
            "ReplaceEveryUnit",
            {},
            [] {
                // Each replacement destroys the old wrapper before it creates the new one, and a
                // banner is hidden before that.
                BrevanoAds::SetAdUnit(AdUnitType::Banner, "B2");
                BrevanoAds::SetAdUnit(AdUnitType::Interstitial, "I2");
                // A value without a name is logged as its number, 7, and handled as a rewarded
                // video.
                BrevanoAds::SetAdUnit(static_cast<AdUnitType>(7), "R2");
            },
            0.0,
            {"SetAdUnit : Banner; adUnit : B2", "Hiding banner for ad unit DefaultBanner",
             "Destroying banner for ad unit DefaultBanner", "UpdateBannerAdUnit",
             "Creating banner for ad unit B2", "SetAdUnit : Interstitial; adUnit : I2",
             "Destroying interstitial for ad unit DefaultInterstitial", "UpdateInterstitialAdUnit",
             "Creating an interstitial for ad unit I2", "SetAdUnit : 7; adUnit : R2",
             "Destroying rewarded video for ad unit DefaultRewardedVideo",
             "UpdateRewardedVideoAdUnit", "Creating an rewarded video for ad unit R2",
             "Register IronSourceEvents"}},
        LogCase{"ShowAndHideTheBanner",
                {},
                [] {
                    // Both calls fall in the same frame, so the lines show the requests alone,
                    // without any load event between them.
                    BrevanoAds::ShowBanner();
                    BrevanoAds::HideBanner();
                },
                0.0,
                {"Showing banner ...", "Showing banner for ad unit DefaultBanner",
                 "Hiding banner ...", "Hiding banner for ad unit DefaultBanner"}},
        LogCase{"DisableBannerAndInterstitial",
                {},
                [] { BrevanoAds::DisableBannerAndInterstitial(); },
                0.0,
                {"Hiding banner for ad unit DefaultBanner",
                 "Destroying banner for ad unit DefaultBanner",
                 "Destroying interstitial for ad unit DefaultInterstitial"}},
        LogCase{"BannerLoadFails",
                Failing(true, false),
                [] { BrevanoAds::ShowBanner(); },
                2.5,
                {"Showing banner ...", "Showing banner for ad unit DefaultBanner",
                 "unity-script: I got BannerAdLoadFailedEvent, code :  510, description : load "
                 "failed"}},
        LogCase{"InterstitialShownAndClosed",
                {},
                [] {
                    // The rationing applies here too: with 4s / 60s on the clock, the three games
                    // are what lets the show through.
                    for (int i = 0; i < 3; ++i)
                        BrevanoAds::OnGamePlayed();
                    BrevanoAds::ShowInterstitial(InterstitialAdPlacement::None);
                },
                7.5,
                {"Time since last interstitial ad : 4s / 60s",
                 "Games played since last interstitial ad : 3 / 3",
                 "Games played since last interstitial is OK to display a new one.",
                 "Displaying an interstitial ad ...",
                 "Displaying interstitial for ad unit DefaultInterstitial",
                 "unity-script: I got InterstitialAdOpenedEvent",
                 "unity-script: I got InterstitialAdShowSucceededEvent",
                 "unity-script: I got InterstitialAdClosedEvent",
                 "unity-script: I got InterstitialAdReadyEvent"}},
        LogCase{"InterstitialLoadFails",
                Failing(true, false),
                [] { BrevanoAds::SetAdUnit(AdUnitType::Interstitial, "I2"); },
                2.5,
                {"SetAdUnit : Interstitial; adUnit : I2",
                 "Destroying interstitial for ad unit DefaultInterstitial",
                 "UpdateInterstitialAdUnit", "Creating an interstitial for ad unit I2",
                 "unity-script: I got InterstitialAdLoadFailedEvent, code: 510, description : "
                 "load failed"}},
        LogCase{"RewardedVideoToItsReward",
                {},
                [] { BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::SkipLevel); },
                15.5,
                {"Displaying a rewarded video ad ...",
                 "Displaying rewarded video for ad unit DefaultRewardedVideo",
                 "unity-script: Rewarded Video Ad Opened Event",
                 "unity-script: Rewarded Video Availability Changed Event",
                 "unity-script: Rewarded Video Ad Started Event",
                 "unity-script: Rewarded Video Ad Ended Event",
                 "unity-script: I got RewardedVideoAdRewardedEvent, RewardName = Virtual Item",
                 "unity-script: Rewarded Video Ad Closed Event"}},
        LogCase{"RewardedVideoShowFails",
                Failing(false, true),
                [] { BrevanoAds::ShowRewardedVideo(RewardVideoPlacement::SkipLevel); },
                0.5,
                {"Displaying a rewarded video ad ...",
                 "Displaying rewarded video for ad unit DefaultRewardedVideo",
                 "unity-script: I got RewardedVideoAdShowFailedEvent, code :  520, description : "
                 "show failed"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
