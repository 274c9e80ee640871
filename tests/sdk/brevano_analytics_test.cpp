// The analytics events, read back from the event store that the real services' stand-ins write.
#include "sdk/analytics/brevano_analytics.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "sdk/analytics/level_names.h"
#include "sdk/analytics/placement_names.h"
#include "sdk/settings/brevano_settings.h"
#include "support/game_fixture.h"

namespace {

using Events = std::vector<std::string>;

// "service | kind | name | value | parameters", the value empty when none was sent.
Events Recorded(const engine::EventStore& store) {
    // One line comes out per stored event, in store order, so a line's index equals its event's
    // index. Tests that look only at the newest events rely on this when they cut off the older
    // ones.
    Events lines;
    for (const engine::StoredEvent& event : store.Events()) {
        std::string value;
        if (event.value) {
            char buffer[64];
            // to_chars writes the shortest digits that read back as the same number, whatever the
            // locale, so 1 becomes "1" and 2.5 becomes "2.5". It adds no terminator, hence the end
            // pointer marks where the text stops.
            value.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, *event.value).ptr);
        }
        lines.push_back(event.service + " | " + event.kind + " | " + event.name + " | " + value +
                        " | " + event.parameters);
    }
    return lines;
}

// How far the social network got when the events are sent.
enum class Social { Initialised, NeverAsked, StillStarting, FailedToStart };

// A fresh install on an engine whose services are started as the layer's start-up starts them:
// the game-analytics service keyed and initialised (unless told otherwise), the social network
// initialised a frame after it was asked (unless told otherwise).
class StartedServices : public ::testing::Test {
  protected:
    // Builds the engine, keys and starts the analytics, asks for the social network, steps one
    // frame, and then checks that the requested state was really reached before a test relies on
    // it.
    void Start(Social social = Social::Initialised, bool analyticsKeyed = true) {
        engine::EngineOptions options;
        // The failure has to be chosen here, because the options are moved into the engine on the
        // next line.
        options.services.socialInitFails = social == Social::FailedToStart;
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        if (analyticsKeyed) {
            engine::GameAnalyticsSettings& settings = engine_->gameAnalytics().settings();
            settings.AddPlatform(engine::AnalyticsPlatform::Android);
            // The keys are set by platform index, and index 0 is taken to be the Android entry
            // just added, so AddPlatform has to come first.
            settings.SetGameKey(0, "game-key");
            settings.SetSecretKey(0, "secret-key");
            engine_->gameAnalytics().SetActive(true);
            engine_->gameAnalytics().Initialize();
        }
        if (social != Social::NeverAsked)
            engine_->socialSdk().Init({});
        // Init only completes in a later frame. Leaving this step out is what keeps the network in
        // the StillStarting state.
        if (social != Social::StillStarting)
            engine_->StepFixed();
        ASSERT_EQ(engine_->gameAnalytics().initialised(), analyticsKeyed);
        ASSERT_EQ(engine_->socialSdk().IsInitialized(), social == Social::Initialised);
        // Lines written during start-up are dropped, so a test can compare the whole log with the
        // lines its own calls should write.
        log_.Clear();
    }
    // The engine ends here rather than with the fixture's members, so log_ is still capturing
    // while it shuts down and a test that needs no running engine does not find this one.
    void TearDown() override { engine_.reset(); }

    // Holds everything since the engine was built, not only what the last call sent.
    Events recorded() const { return Recorded(engine_->events()); }
    engine::PreferenceStore& prefs() { return engine_->prefs(); }
    // One level started and then passed, as the game reports it.
    static void PlayGame(int level) {
        // The start raises the stored count and the finish reads it, so the order matters: with 1
        // stored, this pair finishes at count 2 and sends that milestone.
        BrevanoAnalytics::OnGameStarted(level);
        BrevanoAnalytics::OnGameFinished(level, true);
    }

    // Declared ahead of engine_, so it is built before the engine and would be destroyed after it.
    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};

// Padding applies to the digits alone and the sign is not counted, so -7 gives "-007", while
// longer numbers are kept whole. INT_MIN is included because its absolute value does not fit in an
// int, which padding code that negates the level would trip over.
TEST(LevelProgressionName, HasAtLeastThreeDigits) {
    struct Case {
        int level;
        const char* name;
    };
    for (Case c : std::vector<Case>{{7, "level_007"},
                                    {12, "level_012"},
                                    {1, "level_001"},
                                    {0, "level_000"},
                                    {99, "level_099"},
                                    {100, "level_100"},
                                    {999, "level_999"},
                                    {1000, "level_1000"},
                                    {1234, "level_1234"},
                                    {INT_MAX, "level_2147483647"},
                                    {-7, "level_-007"},
                                    {INT_MIN, "level_-2147483648"}})
        EXPECT_EQ(LevelProgressionName(c.level), c.name) << c.level;
}

// Levels and game counts are independent here: level 1000 is only the second game, so it brings
// the milestone for 2 and not the one for 1000.
TEST_F(StartedServices, EachLevelStartsAndFinishesUnderGameWithItsThreeDigitName) {
    Start();
    struct Case {
        int level;
        bool complete;
        const char* path;
        const char* finishKind;
    };
    const std::vector<Case> cases = {
        {7, true, "Game:level_007", "progression:complete"},
        {1000, false, "Game:level_1000", "progression:fail"},
        {12, false, "Game:level_012", "progression:fail"},
        {1234, true, "Game:level_1234", "progression:complete"},
    };
    Events expected;
    int count = 0;
    for (const Case& c : cases) {
        BrevanoAnalytics::OnGameStarted(c.level);
        BrevanoAnalytics::OnGameFinished(c.level, c.complete);
        // Mirrors the stored counter, which has no value on a fresh install and rises by one at
        // each start, so the first finish reports 1.
        ++count;
        expected.push_back(std::string("analytics | progression:start | ") + c.path + " |  | {}");
        expected.push_back(std::string("analytics | ") + c.finishKind + " | " + c.path +
                           " |  | {}");
        expected.push_back("analytics | design | GameCount | " + std::to_string(count) + " | {}");
        // Four games reach just one tracked count, since the next after 2 is 5. The milestone
        // lines follow GameCount, the design event ahead of the app event.
        if (count == 2) {
            expected.push_back("analytics | design | GamesPlayed:2 |  | {}");
            expected.push_back("social | app | Game Played 2 |  | {}");
        }
    }
    EXPECT_EQ(recorded(), expected);
}

TEST_F(StartedServices, AFreshInstallCountsEachStartAndReportsTheCountAtEachFinish) {
    Start();
    // The key does not exist until the first start. The fallback of -1 in the reads below tells a
    // missing key from a stored 0.
    EXPECT_FALSE(prefs().HasKey("game_count"));
    BrevanoAnalytics::OnGameStarted(1);
    EXPECT_EQ(prefs().GetInt("game_count", -1), 1);
    BrevanoAnalytics::OnGameFinished(1, false);
    EXPECT_EQ(prefs().GetInt("game_count", -1), 1);
    BrevanoAnalytics::OnGameStarted(1);
    EXPECT_EQ(prefs().GetInt("game_count", -1), 2);
    BrevanoAnalytics::OnGameFinished(1, true);
    EXPECT_EQ(prefs().GetInt("game_count", -1), 2);
    // The count is only read at a finish: a second finish reports the same count.
    BrevanoAnalytics::OnGameFinished(2, true);
    EXPECT_EQ(recorded(), (Events{
                              "analytics | progression:start | Game:level_001 |  | {}",
                              "analytics | progression:fail | Game:level_001 |  | {}",
                              "analytics | design | GameCount | 1 | {}",
                              "analytics | progression:start | Game:level_001 |  | {}",
                              "analytics | progression:complete | Game:level_001 |  | {}",
                              "analytics | design | GameCount | 2 | {}",
                              "analytics | design | GamesPlayed:2 |  | {}",
                              "social | app | Game Played 2 |  | {}",
                              "analytics | progression:complete | Game:level_002 |  | {}",
                              "analytics | design | GameCount | 2 | {}",
                              "analytics | design | GamesPlayed:2 |  | {}",
                              "social | app | Game Played 2 |  | {}",
                          }));
    // Three finishes were made: one at count 1 and two at count 2. That gives one line for 1 and
    // two for 2, and the milestone lines double in the same way.
    EXPECT_EQ(log_.Count("TrackGACustomEvent : EventName : GameCount : eventValue : 1"), 1);
    EXPECT_EQ(log_.Count("TrackGACustomEvent : EventName : GameCount : eventValue : 2"), 2);
    EXPECT_EQ(log_.Count("Sending 2_games_played event to Analytics."), 2);
    EXPECT_EQ(log_.Count("TrackGACustomEvent : EventName : GamesPlayed:2"), 2);
}

// Each row overwrites the counter before one start, so the rows do not depend on each other.
// INT_MAX stays INT_MAX: the counter saturates instead of overflowing into negative counts.
TEST_F(StartedServices, TheCounterGoesOnFromTheStoredValueAndHoldsAtTheTop) {
    Start();
    struct Case {
        int stored;
        int afterStart;
    };
    for (Case c : std::vector<Case>{
             {0, 1}, {41, 42}, {999, 1000}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}}) {
        ASSERT_TRUE(prefs().SetInt("game_count", c.stored));
        BrevanoAnalytics::OnGameStarted(3);
        EXPECT_EQ(prefs().GetInt("game_count", -1), c.afterStart) << c.stored;
    }
}

TEST_F(StartedServices, AMilestoneGoesToBothServicesExactlyAtTheTrackedCounts) {
    Start();
    // Pins the list itself. A count added to it also needs its own row and its neighbours in the
    // table below.
    EXPECT_EQ(BrevanoAnalytics::GameCountsToTrackOn, (std::array<int, 5>{2, 5, 10, 100, 1000}));
    struct Case {
        int count;
        bool milestone;
    };
    // The neighbours of each tracked count (4 and 6 around 5, 99 and 101 around 100) show that the
    // match is exact and not "at least". 50 and 10000 show that multiples do not qualify.
    for (Case c : std::vector<Case>{{1, false},
                                    {2, true},
                                    {3, false},
                                    {4, false},
                                    {5, true},
                                    {6, false},
                                    {9, false},
                                    {10, true},
                                    {11, false},
                                    {50, false},
                                    {99, false},
                                    {100, true},
                                    {101, false},
                                    {999, false},
                                    {1000, true},
                                    {1001, false},
                                    {10000, false}}) {
        SCOPED_TRACE(c.count);
        // The count is stored directly because a finish only reads it. This reaches 1000 or 10000
        // without playing that many games.
        ASSERT_TRUE(prefs().SetInt("game_count", c.count));
        // The store keeps growing from row to row, so its size before the call marks where this
        // row's events begin.
        std::size_t before = engine_->events().Events().size();
        log_.Clear();
        BrevanoAnalytics::OnGameFinished(4, true);
        Events sent = recorded();
        // Drops the events of earlier rows. After the first row, which sends two events, the
        // second row's own lines start at index 2.
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
        const std::string n = std::to_string(c.count);
        Events expected = {"analytics | progression:complete | Game:level_004 |  | {}",
                           "analytics | design | GameCount | " + n + " | {}"};
        if (c.milestone) {
            expected.push_back("analytics | design | GamesPlayed:" + n + " |  | {}");
            expected.push_back("social | app | Game Played " + n + " |  | {}");
        }
        EXPECT_EQ(sent, expected);
        // A count of 3 must write no such line, and 5 exactly one; the log was cleared for this
        // row, so earlier milestones cannot add to it.
        EXPECT_EQ(log_.Count("Sending " + n + "_games_played event to Analytics."),
                  c.milestone ? 1 : 0);
        // The milestone's map is empty: no parameter lines.
        EXPECT_FALSE(log_.Contains("Eventkey"));
    }
}

TEST_F(StartedServices, TenGamesFromAFreshInstallSendTheMilestonesAtTwoFiveAndTen) {
    Start();
    // The counter runs from 1 to 10 along with the levels, passing 2, 5 and 10; the tracked counts
    // 100 and 1000 stay out of reach.
    for (int level = 1; level <= 10; ++level)
        PlayGame(level);
    Events milestones;
    // Only milestone lines are kept, under both spellings: the design event writes "GamesPlayed"
    // and the app event "Game Played". The progression and GameCount lines are covered by other
    // tests.
    for (const std::string& line : recorded())
        if (line.find("GamesPlayed") != std::string::npos ||
            line.find("Game Played") != std::string::npos)
            milestones.push_back(line);
    EXPECT_EQ(milestones, (Events{
                              "analytics | design | GamesPlayed:2 |  | {}",
                              "social | app | Game Played 2 |  | {}",
                              "analytics | design | GamesPlayed:5 |  | {}",
                              "social | app | Game Played 5 |  | {}",
                              "analytics | design | GamesPlayed:10 |  | {}",
                              "social | app | Game Played 10 |  | {}",
                          }));
    EXPECT_EQ(prefs().GetInt("game_count", -1), 10);
}

TEST_F(StartedServices, EachAdvertResultSendsItsDesignEventAndItsAppEventWithThePlacement) {
    Start();
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*report)();
        const char* designName;
        const char* appName;
        const char* placement;
    };
    // The value 7 has no name in the placement enum, so its number is sent as the text "7" instead
    // of the event being lost or the parameter left empty.
    const std::vector<Case> cases = {
        {"interstitial shown",
         [] { BrevanoAnalytics::OnFsShown(InterstitialAdPlacement::None, true); },
         "Ads:Interstitial:Success", "Interstitial Success", "None"},
        {"interstitial failed",
         [] { BrevanoAnalytics::OnFsShown(InterstitialAdPlacement::None, false); },
         "Ads:Interstitial:Fail", "Interstitial Failure", "None"},
        {"skip-level video", [] { BrevanoAnalytics::OnRvShown(RewardVideoPlacement::SkipLevel); },
         "Ads:RewardedVideo:Success", "RewardedVideo Success", "SkipLevel"},
        {"free-coin video", [] { BrevanoAnalytics::OnRvShown(RewardVideoPlacement::FreeGetCoin); },
         "Ads:RewardedVideo:Success", "RewardedVideo Success", "FreeGetCoin"},
        {"video without placement", [] { BrevanoAnalytics::OnRvShown(RewardVideoPlacement::None); },
         "Ads:RewardedVideo:Success", "RewardedVideo Success", "None"},
        {"video of an unnamed placement",
         [] { BrevanoAnalytics::OnRvShown(static_cast<RewardVideoPlacement>(7)); },
         "Ads:RewardedVideo:Success", "RewardedVideo Success", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t before = engine_->events().Events().size();
        log_.Clear();
        c.report();
        Events sent = recorded();
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
        EXPECT_EQ(sent, (Events{std::string("analytics | design | ") + c.designName + " |  | {}",
                                std::string("social | app | ") + c.appName +
                                    " |  | {\"Placement\":\"" + c.placement + "\"}"}));
        // The complete log is compared, so an extra line or a changed order fails too: first the
        // design event's line, then one line for the app event's single parameter.
        std::vector<std::string> lines;
        for (const auto& line : log_.lines())
            lines.push_back(line.text);
        EXPECT_EQ(lines, (std::vector<std::string>{
                             std::string("TrackGACustomEvent : EventName : ") + c.designName,
                             std::string("TrackCustomEvent : EventName : ") + c.appName +
                                 " : Eventkey : Placement : EventValue : " + c.placement}));
    }
    // A rewarded video is only ever reported as a success.
    for (const std::string& line : recorded())
        EXPECT_EQ(line.find("RewardedVideo:Fail"), std::string::npos) << line;
}

// A value outside the enum falls back to its number, sign included: -1 becomes "-1". The advert
// events carry this text as their Placement parameter.
TEST(PlacementName, IsTheValueName) {
    EXPECT_EQ(PlacementName(InterstitialAdPlacement::None), "None");
    EXPECT_EQ(PlacementName(static_cast<InterstitialAdPlacement>(-1)), "-1");
    EXPECT_EQ(PlacementName(RewardVideoPlacement::None), "None");
    EXPECT_EQ(PlacementName(RewardVideoPlacement::FreeGetCoin), "FreeGetCoin");
    EXPECT_EQ(PlacementName(RewardVideoPlacement::SkipLevel), "SkipLevel");
}

TEST_F(StartedServices, ACustomEventLogsEachParameterInOrderAndSendsTheMapAsGiven) {
    Start();
    // The default parameters are an empty sequence that the caller appends to. The order of
    // appending is the order in which they are logged and sent.
    engine::AppEventParameters parameters = BrevanoAnalytics::GetFBDefaultParam();
    EXPECT_TRUE(parameters.empty());
    parameters.emplace_back("world", std::string("默认"));
    // A whole number looks different in the two places: the log shows 10, while the sent map keeps
    // it a decimal number, 10.0.
    parameters.emplace_back("coins", 10.0);
    parameters.emplace_back("ratio", 0.25);
    // As the facade's custom event does it: the design event, then the app event.
    BrevanoAnalytics::GANewDesignEvent("ShopOpened");
    BrevanoAnalytics::TrackFacebookCustomEvent("ShopOpened", parameters);
    // With no parameters the event is still sent, with an empty map, but it leaves no trace in the
    // log, because app events write one line per parameter. "NoMap" is therefore missing from the
    // lines expected below.
    BrevanoAnalytics::TrackFacebookCustomEvent("NoMap");
    // A design event with a value gets an extra "eventValue" part in its log line. 2.5 has an
    // exact binary form, so it prints the same as a float or as a wider type.
    BrevanoAnalytics::GANewDesignEvent("Spent:Diamonds", 2.5f);
    BrevanoAnalytics::TrackGACustomEvent("Shop:Roll");
    EXPECT_EQ(recorded(), (Events{
                              "analytics | design | ShopOpened |  | {}",
                              "social | app | ShopOpened |  | "
                              "{\"world\":\"默认\",\"coins\":10.0,\"ratio\":0.25}",
                              "social | app | NoMap |  | {}",
                              "analytics | design | Spent:Diamonds | 2.5 | {}",
                              "analytics | design | Shop:Roll |  | {}",
                          }));
    std::vector<std::string> lines;
    for (const auto& line : log_.lines())
        lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "TrackGACustomEvent : EventName : ShopOpened",
                         "TrackCustomEvent : EventName : ShopOpened : Eventkey : world : "
                         "EventValue : 默认",
                         "TrackCustomEvent : EventName : ShopOpened : Eventkey : coins : "
                         "EventValue : 10",
                         "TrackCustomEvent : EventName : ShopOpened : Eventkey : ratio : "
                         "EventValue : 0.25",
                         "TrackGACustomEvent : EventName : Spent:Diamonds : eventValue : 2.5",
                         "TrackGACustomEvent : EventName : Shop:Roll",
                     }));
}

// Event names, keys and values have to reach the log as data. Used as a format string, "{0}" would
// be replaced or rejected and "}}" would shrink to a single brace.
TEST_F(StartedServices, ANameWithBracesIsLoggedAsItIs) {
    Start();
    BrevanoAnalytics::GANewDesignEvent("odd{0}}name");
    BrevanoAnalytics::TrackFacebookCustomEvent("odd{1}", {{{"k{", std::string("}v")}}});
    std::vector<std::string> lines;
    for (const auto& line : log_.lines())
        lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "TrackGACustomEvent : EventName : odd{0}}name",
                         "TrackCustomEvent : EventName : odd{1} : Eventkey : k{ : EventValue : }v",
                     }));
    // Both events still reach the store, so odd characters affect neither the log text nor the
    // sending.
    EXPECT_EQ(recorded().size(), 2u);
}

// The call puts "Game:" in front by itself, so callers pass only the second part. That part is
// free text: "bonus" goes through as well as a level name.
TEST_F(StartedServices, AProgressionEventGoesUnderGameWithItsStatusAndNoLogLine) {
    Start();
    BrevanoAnalytics::GANewProgressionEvent(engine::ProgressionStatus::Start, "level_003");
    BrevanoAnalytics::GANewProgressionEvent(engine::ProgressionStatus::Complete, "level_003");
    BrevanoAnalytics::GANewProgressionEvent(engine::ProgressionStatus::Fail, "bonus");
    EXPECT_EQ(recorded(), (Events{
                              "analytics | progression:start | Game:level_003 |  | {}",
                              "analytics | progression:complete | Game:level_003 |  | {}",
                              "analytics | progression:fail | Game:bonus |  | {}",
                          }));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StartedServices, WithoutAnInitialisedSocialNetworkAppEventsAreDroppedSilently) {
    for (Social social : {Social::NeverAsked, Social::StillStarting, Social::FailedToStart}) {
        SCOPED_TRACE(static_cast<int>(social));
        Start(social);
        // With 1 stored, the game below finishes at count 2, so a milestone is due and its app
        // event is among those that must be dropped.
        ASSERT_TRUE(prefs().SetInt("game_count", 1));
        PlayGame(5);
        BrevanoAnalytics::OnFsShown(InterstitialAdPlacement::None, false);
        BrevanoAnalytics::OnRvShown(RewardVideoPlacement::SkipLevel);
        BrevanoAnalytics::TrackFacebookCustomEvent("Custom", {{{"a", 1.0}}});
        // Four app events are missing here: the milestone, the two advert results and "Custom".
        // The design events of the first three still arrive, so one service being down does not
        // hold back the other.
        EXPECT_EQ(recorded(), (Events{
                                  "analytics | progression:start | Game:level_005 |  | {}",
                                  "analytics | progression:complete | Game:level_005 |  | {}",
                                  "analytics | design | GameCount | 2 | {}",
                                  "analytics | design | GamesPlayed:2 |  | {}",
                                  "analytics | design | Ads:Interstitial:Fail |  | {}",
                                  "analytics | design | Ads:RewardedVideo:Success |  | {}",
                              }));
        // The parameter lines are written all the same; nobody warns.
        EXPECT_EQ(log_.Count("TrackCustomEvent : EventName : Interstitial Failure : Eventkey : "
                             "Placement : EventValue : None"),
                  1);
        EXPECT_EQ(log_.Count("TrackCustomEvent : EventName : RewardedVideo Success : Eventkey : "
                             "Placement : EventValue : SkipLevel"),
                  1);
        EXPECT_EQ(
            log_.Count("TrackCustomEvent : EventName : Custom : Eventkey : a : EventValue : 1"), 1);
        for (const auto& line : log_.lines())
            EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
        // Nothing was queued: initialising later sends none of them.
        if (social == Social::StillStarting) {
            // This is the frame that Start left out. It completes the initialisation, which is
            // when queued events would come out if there were any.
            engine_->StepFixed();
            ASSERT_TRUE(engine_->socialSdk().IsInitialized());
            for (const std::string& line : recorded())
                EXPECT_NE(line.rfind("social", 0), 0u) << line;
        }
    }
}

TEST_F(StartedServices, WithoutStartedAnalyticsTheServiceDropsItsEventsAndTheRestGoesOn) {
    Start(Social::Initialised, false);
    // The start raises 4 to 5, a tracked count, so the social network has a milestone to receive
    // while the analytics service is down.
    ASSERT_TRUE(prefs().SetInt("game_count", 4));
    PlayGame(9);
    BrevanoAnalytics::OnFsShown(InterstitialAdPlacement::None, true);
    // The counter lives in the preferences, so it moves on whether or not any service takes the
    // event.
    EXPECT_EQ(prefs().GetInt("game_count", -1), 5);
    EXPECT_EQ(recorded(), (Events{
                              "social | app | Game Played 5 |  | {}",
                              "social | app | Interstitial Success |  | {\"Placement\":\"None\"}",
                          }));
    // The layer's lines are written; the service says once that it drops what it gets.
    EXPECT_EQ(log_.Count("TrackGACustomEvent : EventName : GameCount : eventValue : 5"), 1);
    EXPECT_EQ(log_.Count("Sending 5_games_played event to Analytics."), 1);
    EXPECT_EQ(log_.Count("TrackGACustomEvent : EventName : GamesPlayed:5"), 1);
    EXPECT_EQ(log_.Count("TrackGACustomEvent : EventName : Ads:Interstitial:Success"), 1);
    // Five analytics events were dropped (start, complete, GameCount, GamesPlayed:5 and the
    // advert), yet the warning is counted once.
    EXPECT_EQ(log_.CountContaining("game analytics: not initialised"), 1);
}

// The level has to equal 10 or 30. The rows for 20, 110 and -10 rule out a test for multiples, a
// last-two-digits match and one that ignores the sign.
TEST(BrevanoAnalyticsRateUs, IsDueOnlyAtLevelsTenAndThirty) {
    EXPECT_EQ(BrevanoAnalytics::LevelToRateUS, (std::array<int, 2>{10, 30}));
    struct Case {
        int level;
        bool due;
    };
    for (Case c : std::vector<Case>{{10, true},
                                    {30, true},
                                    {9, false},
                                    {11, false},
                                    {20, false},
                                    {29, false},
                                    {31, false},
                                    {1, false},
                                    {0, false},
                                    {-10, false},
                                    {110, false},
                                    {INT_MAX, false}})
        EXPECT_EQ(BrevanoAnalytics::IsNeedRateUsApp(c.level), c.due) << c.level;
}

// An engine over a resource folder of its own, so the settings asset can come and go.
class SettingsFolder : public ::testing::Test {
  protected:
    SettingsFolder() {
        // The settings pointer is static and outlives each test, so it is cleared here and again
        // in the destructor. Otherwise a load in one test would hide the missing asset in the
        // next.
        BrevanoAnalytics::settings.reset();
        std::random_device seed;
        // Two random numbers in the name keep the folders of test processes running at the same
        // time apart.
        root_ = std::filesystem::temp_directory_path() /
                ("spindle-analytics-" + std::to_string(seed()) + std::to_string(seed()));
        // The folder starts without the settings asset, so the first attempt to load it fails
        // until a test copies it in.
        std::filesystem::create_directories(root_ / "Resources");
        engine::EngineOptions options;
        options.dataRoot = root_;
        engine_ = std::make_unique<engine::Engine>(std::move(options));
    }
    ~SettingsFolder() override {
        // The engine goes before its data folder is deleted, so nothing can still be reading from
        // it.
        engine_.reset();
        BrevanoAnalytics::settings.reset();
        std::error_code ignored;
        // The overload with an error code reports failure without throwing, since an exception
        // leaving a destructor would end the whole test program.
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path root_;
    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(SettingsFolder, ATenjinEventSendsNothingAndOnlyLoadsTheSettingsOnce) {
    const std::filesystem::path asset = root_ / "Resources" / "BrevanoSettings.json";
    BrevanoAnalytics::TrackTenjinCustomEvent("level_started");
    BrevanoAnalytics::TrackTenjinCustomEvent("level_started");
    EXPECT_EQ(BrevanoAnalytics::settings, nullptr);
    // Not loaded yet: each call tries again.
    EXPECT_EQ(log_.TimesContaining("BrevanoSettings"), 2);

    std::filesystem::copy_file(ShippedDataRoot() / "Resources" / "BrevanoSettings.json", asset);
    // Clears the two failed attempts, so the empty log checked at the end speaks only for the
    // calls made once the asset exists.
    log_.Clear();
    BrevanoAnalytics::TrackTenjinCustomEvent("level_started");
    ASSERT_NE(BrevanoAnalytics::settings, nullptr);
    std::shared_ptr<const BrevanoSettings> loaded = BrevanoAnalytics::settings;
    // With the asset gone, another load would fail and log as it did at first. The unchanged
    // pointer and the empty log together show that the second call used the settings already held.
    std::filesystem::remove(asset);
    BrevanoAnalytics::TrackTenjinCustomEvent("other");
    EXPECT_EQ(BrevanoAnalytics::settings, loaded);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_TRUE(engine_->events().Events().empty());
}

// A plain TEST with no fixture, so no engine is built. The calls still have to return normally,
// each event leaving an error line in place of a record.
TEST(BrevanoAnalyticsWithoutEngine, EveryEventIsOneErrorLineAndNothingBreaks) {
    engine::LogCapture log;
    BrevanoAnalytics::OnGameStarted(1);
    BrevanoAnalytics::OnGameFinished(1, true);
    BrevanoAnalytics::OnFsShown(InterstitialAdPlacement::None, true);
    EXPECT_EQ(log.TimesContaining("BrevanoAnalytics: no engine is running; progression event"), 2);
    // The two design events are GameCount and the advert result; no milestone is sent. The one app
    // event belongs to the advert too, which makes five errors in all.
    EXPECT_EQ(log.TimesContaining("BrevanoAnalytics: no engine is running; design event"), 2);
    EXPECT_EQ(log.TimesContaining("BrevanoAnalytics: no engine is running; app event"), 1);
    EXPECT_EQ(log.Count("TrackGACustomEvent : EventName : Ads:Interstitial:Success"), 1);
}

}  // namespace
