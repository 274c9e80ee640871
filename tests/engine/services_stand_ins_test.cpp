// The analytics, social and rate-prompt stand-ins, and how the engine runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/services/event_store.h"

namespace engine {
namespace {

// Flattens the store into one text line per event, so a whole history can be compared at once. The
// loop takes each event by value, so overwriting its time with "T" makes the lines repeatable
// without touching what is stored.
std::vector<std::string> Recorded(const EventStore& store) {
    std::vector<std::string> lines;
    for (StoredEvent event : store.Events()) {
        event.time = "T";
        lines.push_back(EventLine(event));
    }
    return lines;
}

// An engine whose analytics are keyed and started, as the publisher layer's start-up does.
class Services : public ::testing::Test {
  protected:
    // Adds Android only when it is absent, then looks its index up again, so it works whatever
    // platforms are already listed. Both keys and SetActive(true) come before Initialize, which
    // leaves analytics off if a key is missing.
    void StartAnalytics(std::string_view gameKey = "game-key-123",
                        std::string_view secretKey = "secret-key-456") {
        GameAnalyticsSettings& settings = engine_.gameAnalytics().settings();
        if (!settings.ContainsPlatform(AnalyticsPlatform::Android))
            settings.AddPlatform(AnalyticsPlatform::Android);
        int index = settings.IndexOfPlatform(AnalyticsPlatform::Android);
        settings.SetGameKey(index, gameKey);
        settings.SetSecretKey(index, secretKey);
        settings.SetBuild(index, "0.1.0");
        engine_.gameAnalytics().SetActive(true);
        engine_.gameAnalytics().Initialize();
    }

    // Members are built in this order and destroyed in reverse, so the capture exists before the
    // engine starts and outlives it.
    LogCapture log_;
    Engine engine_{EngineOptions{}};
};

TEST_F(Services, TheSocialNetworkFinishesInitialisingOneFrameAfterItIsAsked) {
    engine_.RunFrames(3);
    // Keeps the frame number of each callback. Three frames have run, so the next step is frame 4,
    // and comparing with a list of one also catches a second call.
    std::vector<long long> completedIn;
    engine_.socialSdk().Init([&] {
        completedIn.push_back(engine_.time().frameCount);
        EXPECT_TRUE(engine_.socialSdk().IsInitialized());
    });
    EXPECT_FALSE(engine_.socialSdk().IsInitialized());
    engine_.StepFixed();
    EXPECT_EQ(completedIn, std::vector<long long>{4});
    engine_.socialSdk().ActivateApp();
    EXPECT_EQ(engine_.socialSdk().activations(), 1);
}

TEST(SocialSdk, AFailingInitialisationStillCallsBackButLeavesItUninitialised) {
    Time time;
    auto store = EventStore::OpenInMemory();
    // Driven by hand, without an engine: the test owns the clock and the store. The last argument
    // makes the initialisation fail.
    SocialSdkStandIn social(time, *store, "42", true);
    int calls = 0;
    social.Init([&] { ++calls; });
    social.Tick();  // the same frame: not yet
    EXPECT_EQ(calls, 0);
    // Tick compares frames, so without this step the callback would stay pending as it did after
    // the first Tick.
    time.Advance(1.0f / 60.0f);
    social.Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(social.IsInitialized());
    // The callback has run but initialisation failed, so the event is dropped and the store stays
    // empty.
    social.LogAppEvent("dropped", std::nullopt, {});
    EXPECT_TRUE(store->Events().empty());
    EXPECT_EQ(social.appId(), "42");
}

TEST_F(Services, EachServiceRecordsItsEventsInOrderWithItsKindValueAndParameters) {
    StartAnalytics();
    // An empty callback is enough here, but a frame must still pass before the social service
    // accepts events. Without the StepFixed its lines would be absent from the list below.
    engine_.socialSdk().Init({});
    engine_.StepFixed();
    GameAnalytics& analytics = engine_.gameAnalytics();
    SocialSdk& social = engine_.socialSdk();
    // Both services write to one store, so the interleaved calls must come back in call order. A
    // line has six tab-separated columns: time, service, kind, name, value, parameters. GameCount
    // with 2.0f gives "2" in the value column, and an event without a value leaves it blank.
    analytics.NewProgressionEvent(ProgressionStatus::Start, "Game", "level_007");
    analytics.NewProgressionEvent(ProgressionStatus::Complete, "Game", "level_007");
    analytics.NewDesignEvent("GameCount", 2.0f);
    analytics.NewDesignEvent("GamesPlayed:2");
    social.LogAppEvent("Game Played 2", std::nullopt, {});
    social.LogAppEvent("Interstitial Success", std::nullopt, {{"Placement", std::string("None")}});
    analytics.NewProgressionEvent(ProgressionStatus::Fail, "Game", "level_1000");
    // A raw tab or newline in the name would break the columns, so they come out as \x09 and \x0A.
    // The parameters are JSON with its own escapes, and they keep the order given: "b" stays ahead
    // of "a".
    social.LogAppEvent("tab\tand\nnewline", 0.5f, {{"b", 1.0}, {"a", std::string("q\"\t")}});
    EXPECT_EQ(Recorded(engine_.events()),
              (std::vector<std::string>{
                  "T\tanalytics\tprogression:start\tGame:level_007\t\t{}",
                  "T\tanalytics\tprogression:complete\tGame:level_007\t\t{}",
                  "T\tanalytics\tdesign\tGameCount\t2\t{}",
                  "T\tanalytics\tdesign\tGamesPlayed:2\t\t{}",
                  "T\tsocial\tapp\tGame Played 2\t\t{}",
                  "T\tsocial\tapp\tInterstitial Success\t\t{\"Placement\":\"None\"}",
                  "T\tanalytics\tprogression:fail\tGame:level_1000\t\t{}",
                  "T\tsocial\tapp\ttab\\x09and\\x0Anewline\t0.5\t{\"b\":1.0,\"a\":\"q\\\"\\t\"}",
              }));
}

TEST_F(Services, AnalyticsWithoutBothKeysOrInactiveStayOffAndDropEventsWithOneLine) {
    engine_.gameAnalytics().settings().AddPlatform(AnalyticsPlatform::Android);
    engine_.gameAnalytics().SetActive(true);
    // Index 0 is the platform just added. The secret key is left unset, and that alone keeps
    // Initialize from turning analytics on.
    engine_.gameAnalytics().settings().SetGameKey(0, "only-the-game-key");
    engine_.gameAnalytics().Initialize();
    EXPECT_FALSE(engine_.gameAnalytics().initialised());
    // Drops what Initialize logged, so the count below covers just the two events: both are lost,
    // but only one line says so.
    log_.Clear();
    engine_.gameAnalytics().NewDesignEvent("a");
    engine_.gameAnalytics().NewDesignEvent("b");
    EXPECT_EQ(log_.CountContaining("game analytics: not initialised"), 1);
    EXPECT_TRUE(engine_.events().Events().empty());
}

TEST_F(Services, ThePlatformListIsEditedByIndexAndABadIndexIsOneLineAndNoChange) {
    GameAnalyticsSettings& settings = engine_.gameAnalytics().settings();
    EXPECT_EQ(settings.IndexOfPlatform(AnalyticsPlatform::Android), -1);
    settings.AddPlatform(AnalyticsPlatform::Ios);
    settings.AddPlatform(AnalyticsPlatform::Android);
    EXPECT_EQ(settings.IndexOfPlatform(AnalyticsPlatform::Android), 1);
    settings.SetGameKey(1, "g");
    settings.SetBuild(1, "0.1.0");
    // Android moves from index 1 to 0 and takes its key and build along, so an index held across a
    // removal is stale.
    settings.RemovePlatformAt(0);
    EXPECT_FALSE(settings.ContainsPlatform(AnalyticsPlatform::Ios));
    EXPECT_EQ(settings.gameKey(0), "g");
    EXPECT_EQ(settings.build(0), "0.1.0");
    log_.Clear();
    // One platform is left, so -1 lies just below the range, 1 just past it and 99 far out. Three
    // indexes times two calls give the six lines expected.
    for (int bad : {-1, 1, 99}) {
        settings.SetSecretKey(bad, "x");
        settings.RemovePlatformAt(bad);
    }
    EXPECT_EQ(log_.lines().size(), 6u);
    EXPECT_EQ(settings.platformCount(), 1);
    EXPECT_EQ(settings.secretKey(0), "");
    EXPECT_EQ(settings.gameKey(5), "");
}

TEST_F(Services, ServiceKeysNeverReachTheLogOrTheEvents) {
    StartAnalytics("gk-7f3a9c", "sk-b41e22");
    engine_.adMediation().Init("ak-90d1ee");
    engine_.socialSdk().Init({});
    // Gives the services time to start and to log whatever they log on the way, so the search
    // below covers start-up too.
    engine_.RunSeconds(3.0f);
    engine_.gameAnalytics().NewDesignEvent("GameCount", 1.0f);
    engine_.socialSdk().LogAppEvent("e", std::nullopt, {});
    // Two stored events show that both services were running; otherwise the search for keys could
    // pass on an empty list.
    ASSERT_EQ(engine_.events().Events().size(), 2u);
    for (const char* key : {"gk-7f3a9c", "sk-b41e22", "ak-90d1ee"}) {
        EXPECT_FALSE(log_.Contains(key)) << key;
        for (const std::string& line : Recorded(engine_.events()))
            EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
}

TEST(RatePrompt, AShownPromptIsAnsweredTheNextFrameWithTheConfiguredButton) {
    for (std::string answer : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(answer);
        Time time;
        RatePromptStandIn prompt(time, answer);
        std::vector<std::string> answers;
        prompt.SetAnswerListener([&](const std::string& button) { answers.push_back(button); });
        prompt.Show({"Like this game?", "Please rate to support future updates!", "Rate Now",
                     "Ask me later", "No, thanks"},
                    "id123");
        // Still the frame of Show, so the prompt stays up and no answer comes until the clock
        // advances.
        prompt.Tick();
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(prompt.promptShown());
        time.Advance(1.0f / 60.0f);
        prompt.Tick();
        EXPECT_EQ(answers, std::vector<std::string>{answer});
        EXPECT_FALSE(prompt.promptShown());
        // Opening the page is recorded as a request as well, after the one from Show, which is why
        // two are expected.
        prompt.OpenRatingPage("id123");
        ASSERT_EQ(prompt.requests().size(), 2u);
        EXPECT_EQ(prompt.requests()[0].texts.remind, "Ask me later");
        EXPECT_EQ(prompt.requests()[1].kind, RatePromptRequestKind::OpenRatingPage);
    }
}

}  // namespace
}  // namespace engine
