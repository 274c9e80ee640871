/*
 * Runs the start-up component inside a real engine and judges the result from captured log lines,
 * engine services and the layer's static state. A test boots an engine over its own data folder,
 * spawns the component, and can check at once, because the start-up runs during the spawn; the
 * social start alone finishes in a later frame. The table of misconfigurations follows the
 * start-up order, which is root check, registration, settings, social, analytics, then adverts,
 * and shows how far each case gets. Boot must come before Spawn. The component and the adverts
 * keep static state that outlives an engine, so it is reset on both sides of a test.
 */
#include "sdk/startup/brevano_behaviour.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/runtime/engine.h"
#include "engine/services/game_analytics_object.h"
#include "engine/temp_resources.h"
#include "sdk/ads/brevano_ads.h"

namespace {

using ::testing::ElementsAre;

// Names the spawned object and also appears in the exception line expected by ExceptionLine, so
// both must use this one constant.
constexpr const char* kObjectName = "BrevanoSauce";
// The tests count these three lines to follow the social start, so they must match the logged text
// exactly, full-width colon included.
constexpr const char* kInitAsked = "Facebook：初始化";
constexpr const char* kInitDone = "Facebook：初始化完成";
constexpr const char* kInitFailed = "Facebook：Failed to Initialize the Facebook SDK";

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string and
// no error, so a wrong data path shows up only later, as an empty template.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How the start-up is set up: the settings asset (absent when nullopt), the social app id, the
// product name, the screen.
struct StartUpSetup {
    // Boot writes an absent key as an empty string, so nullopt and "" give the same settings
    // asset.
    std::optional<std::string> gameKey = "game-key";
    std::optional<std::string> secretKey = "secret-key";
    // When false, BrevanoSettings.json is not written at all and the two keys above have no
    // effect.
    bool settingsAsset = true;
    std::string socialAppId = "1602945278123456";
    // Makes the social start report failure when it completes; the start is still asked for.
    bool socialInitFails = false;
    std::string productName = "Spindle";
    int screenWidth = 1080;
    int screenHeight = 1920;
};

// A real engine over a private data folder with the shipped game-analytics template and a
// settings asset written for the case; the layer's statics reset around each test.
class StartUpScene : public ::testing::Test {
  protected:
    // Clears whatever an earlier test in the same process left in the statics, before any engine
    // exists.
    void SetUp() override {
        BrevanoBehaviour::ResetForTests();
        BrevanoAds::ResetForTests();
    }
    // The adverts are reset while the engine is still up, then the engine goes with its scene, and
    // the behaviour's statics are cleared last, so nothing written to them during the engine's
    // teardown remains. A second call is harmless here, which the social start test relies on.
    void TearDown() override {
        BrevanoAds::ResetForTests();
        engine_.reset();
        BrevanoBehaviour::ResetForTests();
    }

    // Writes the files, builds the engine over their folder, then sets the application values,
    // which can be reached only once the engine exists. The start-up reads these values, so they
    // must all be in place before Spawn.
    void Boot(const StartUpSetup& setup = {}) {
        files_.Write(
            "Prefabs/GameAnalytics.json",
            ReadFile(std::string(SPINDLE_DATA_DIR) + "/Resources/Prefabs/GameAnalytics.json"));
        // The keys are pasted into the JSON as they are, so a case must not use a key with a quote
        // or backslash. The advert ids are fixed, as no case varies them.
        if (setup.settingsAsset)
            files_.Write("BrevanoSettings.json",
                         "{\"GameAnalyticsAndroidGameKey\": \"" + setup.gameKey.value_or("") +
                             "\", \"GameAnalyticsAndroidSecretKey\": \"" +
                             setup.secretKey.value_or("") +
                             "\", \"IronSourceAndroidAppKey\": \"app-key\", \"AndroidAdUnits\": "
                             "{\"BannerAdUnit\": \"B\", \"InterstitialAdUnit\": \"I\", "
                             "\"RewardedVideoAdUnit\": \"R\"}}");
        engine::EngineOptions options;
        options.dataRoot = files_.root();
        options.services.socialAppId = setup.socialAppId;
        options.services.socialInitFails = setup.socialInitFails;
        options.screenWidth = setup.screenWidth;
        options.screenHeight = setup.screenHeight;
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        engine_->application().productName = setup.productName;
        // The default logger drops its Log level outside a development build, and start-up lines
        // of that level would then be missing from the capture.
        engine_->application().isDevelopmentBuild = true;
    }
    // The component's Awake has run by the time this returns, so callers can check the log without
    // stepping a frame. An exception in Awake does not reach the caller; it ends up as a log line.
    // The scene owns the object, so the returned pointer is only borrowed.
    BrevanoBehaviour* Spawn(engine::Transform* parent = nullptr) {
        engine::GameObject* object = engine_->scene().CreateGameObject(kObjectName, parent);
        return object->AddComponent<BrevanoBehaviour>();
    }
    // Builds the whole line, so a count of it checks the class, the method, the object name and
    // the message together.
    std::string ExceptionLine(const std::string& message) const {
        return std::string("Exception in BrevanoBehaviour.Awake on '") + kObjectName +
               "': " + message;
    }
    // Matches on the class name alone, so an exception from another of its methods counts too.
    int ExceptionCount() const { return log_.CountContaining("Exception in BrevanoBehaviour"); }
    // True once the start has been asked for, whether or not it has completed or succeeded.
    bool socialStarted() const { return log_.Count(kInitAsked) > 0; }
    bool analyticsStarted() const { return engine_->gameAnalytics().initialised(); }
    // All four parts must be there, so an advert start that stopped halfway reads as not started.
    bool advertsStarted() const {
        return BrevanoAds::interstitialAdDisplayConditions() && BrevanoAds::bannerAd() &&
               BrevanoAds::interstitialAd() && BrevanoAds::rewardedVideoAd();
    }

    // The log capture and the data folder are declared before the engine, so they outlive it:
    // members are destroyed in reverse order.
    engine::LogCapture log_;
    TempResources files_;
    std::unique_ptr<engine::Engine> engine_;
};

// One row of the table: the setup, two scene conditions, then what is expected. Rows are filled by
// position after the setup, so reordering fields of the same type would change their meaning
// without a compile error.
struct Misconfiguration {
    const char* name;
    StartUpSetup setup;
    bool belowARoot = false;
    bool analyticsObjectPlaced = false;
    const char* exception;  // nullptr: none
    // How far the start-up got. Registered means the static instance is this component and its
    // object survives a scene change.
    bool registered, social, analytics, adverts;
};

class StartUpMisconfiguration : public StartUpScene,
                                public ::testing::WithParamInterface<Misconfiguration> {};

TEST_P(StartUpMisconfiguration, ThrowsItsExceptionAndLeavesTheLaterServicesUnstarted) {
    const Misconfiguration& c = GetParam();
    Boot(c.setup);
    // A null parent puts the object at the root of the scene, which the start-up demands.
    engine::Transform* parent =
        c.belowARoot ? &engine_->scene().CreateGameObject("Parent")->transform() : nullptr;
    // The object has to be in the scene before Spawn, because the start-up looks for it while
    // spawning.
    if (c.analyticsObjectPlaced)
        engine_->scene()
            .CreateGameObject("GameAnalytics")
            ->AddComponent<engine::GameAnalyticsObject>();
    BrevanoBehaviour* behaviour = Spawn(parent);

    // With an exception expected, its full line must appear once; otherwise no exception of the
    // class may appear at all.
    if (c.exception)
        EXPECT_EQ(log_.Count(ExceptionLine(c.exception)), 1);
    else
        EXPECT_EQ(ExceptionCount(), 0);
    // Both effects share one flag, since the root check throws before either of them and later
    // failures undo neither.
    EXPECT_EQ(BrevanoBehaviour::instance() == behaviour, c.registered);
    EXPECT_EQ(behaviour->gameObject().survivesSceneChange(), c.registered);
    EXPECT_EQ(socialStarted(), c.social);
    EXPECT_EQ(analyticsStarted(), c.analytics);
    EXPECT_EQ(advertsStarted(), c.adverts);

    // The game goes on: frames run and the social start, if asked, completes.
    engine_->RunFrames(2);
    // A start that was asked for gives one activation after the frames have run; a case stopped
    // before that step must still have none.
    EXPECT_EQ(engine_->socialSdk().activations(), c.social ? 1 : 0);
}

// After the setup, the values are below a root, analytics object placed, exception, registered,
// social, analytics, adverts. With the analytics object already in the scene, for example, the
// first two results are true and the last two false: the social start was asked for before the
// throw, and the adverts come after it. App id "0" is accepted only when the product is named
// BrevanoSauce. Two empty Android keys are a valid choice that skips the analytics and still
// starts the adverts, while one key alone throws.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpMisconfiguration,
    ::testing::Values(
        Misconfiguration{"NotAtRoot",
                         {},
                         true,
                         false,
                         "BrevanoBehaviour prefab HAS to be at the ROOT level!",
                         false,
                         false,
                         false,
                         false},
        Misconfiguration{"SettingsMissing",
                         {.settingsAsset = false},
                         false,
                         false,
                         "Can't find BrevanoSauce settings file. Please check you have created "
                         "the file using Assets/Create/BrevanoSauce/Settings File",
                         true,
                         false,
                         false,
                         false},
        Misconfiguration{"AppIdEmpty",
                         {.socialAppId = ""},
                         false,
                         false,
                         "FacebookSettings AppId is empty. Please fill it in menu Facebook > "
                         "Edit Settings > AppId",
                         true,
                         false,
                         false,
                         false},
        Misconfiguration{"AppIdZeroInAnotherProduct",
                         {.socialAppId = "0"},
                         false,
                         false,
                         "FacebookSettings AppId has not been changed. Please change it in menu "
                         "Facebook > Edit Settings > AppId",
                         true,
                         false,
                         false,
                         false},
        Misconfiguration{"AppIdZeroInTheSampleProduct",
                         {.socialAppId = "0", .productName = "BrevanoSauce"},
                         false,
                         false,
                         nullptr,
                         true,
                         true,
                         true,
                         true},
        Misconfiguration{"AnalyticsObjectInTheScene",
                         {},
                         false,
                         true,
                         "Looks like GameAnalytics has been added manually to the scene. please "
                         "remove your GameAnalytics object and let BrevanoSauce handle it.",
                         true,
                         true,
                         false,
                         false},
        Misconfiguration{"OnlyTheAndroidGameKey",
                         {.secretKey = ""},
                         false,
                         false,
                         "BrevanoSauce Settings needs both Android game and secret keys! Go to "
                         "Resources/BrevanoSettings and set them, or leave those fields empty to "
                         "disable Android analytics.",
                         true,
                         true,
                         false,
                         false},
        Misconfiguration{"BothAndroidKeysEmpty",
                         {.gameKey = "", .secretKey = ""},
                         false,
                         false,
                         nullptr,
                         true,
                         true,
                         false,
                         true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpScene, StartsTheAnalyticsWithTheAndroidKeysAndTheBuildText) {
    Boot();
    Spawn();
    EXPECT_EQ(log_.Count("Initializing Facebook..."), 1);
    // Searches for part of the line because a tagged line begins with the local time. The product
    // is Spindle here, so the name after "on" is not the product name.
    EXPECT_TRUE(
        log_.Contains("Brevano/BrevanoSauceBehaviour: Initializing BrevanoSauce v1.0.0 on "
                      "BrevanoSauce"));
    EXPECT_EQ(log_.Count("检查GameAnalytics Android配置"), 1);
    engine::GameAnalyticsSettings& settings = engine_->gameAnalytics().settings();
    const int index = settings.IndexOfPlatform(engine::AnalyticsPlatform::Android);
    // Stops the test before a negative index is used in the lookups below.
    ASSERT_GE(index, 0);
    EXPECT_EQ(settings.gameKey(index), "game-key");
    EXPECT_EQ(settings.secretKey(index), "secret-key");
    EXPECT_EQ(settings.build(index), engine_->application().version);
    EXPECT_FALSE(settings.infoLogBuild);
    EXPECT_FALSE(settings.infoLogEditor);
    EXPECT_TRUE(engine_->gameAnalytics().active());
    EXPECT_TRUE(advertsStarted());
}

TEST_F(StartUpScene, BothKeysEmptyRemoveTheAndroidPlatformAndLeaveTheObjectInactive) {
    Boot({.gameKey = "", .secretKey = ""});
    // Adds the platform first, so that its absence after the start-up proves a removal and not
    // just that it was never there.
    engine_->gameAnalytics().settings().AddPlatform(engine::AnalyticsPlatform::Android);
    Spawn();
    EXPECT_FALSE(
        engine_->gameAnalytics().settings().ContainsPlatform(engine::AnalyticsPlatform::Android));
    EXPECT_FALSE(engine_->gameAnalytics().active());
    // The object is expected to exist but be inactive, so the search has to include inactive
    // objects.
    auto* object = engine_->scene().FindObjectOfType<engine::GameAnalyticsObject>(true);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->gameObject().activeSelf());
}

TEST_F(StartUpScene, TheSocialStartCompletesAFrameLaterWithItsLinesAndAnActivation) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "init fails" : "init succeeds");
        // Each pass needs fresh statics and a fresh engine, so the fixture's steps are repeated by
        // hand. The log capture lives for the whole test and is cleared separately, or the second
        // pass would count the first one's lines.
        TearDown();
        SetUp();
        log_.Clear();
        Boot({.socialInitFails = fails});
        Spawn();
        EXPECT_EQ(log_.Count(kInitAsked), 1);
        // Neither outcome may be reported in the frame that asks.
        EXPECT_EQ(log_.Count(kInitDone) + log_.Count(kInitFailed), 0);
        engine_->StepFixed();
        EXPECT_EQ(log_.Count(kInitDone), fails ? 0 : 1);
        EXPECT_EQ(log_.Count(kInitFailed), fails ? 1 : 0);
        EXPECT_EQ(engine_->socialSdk().activations(), fails ? 0 : 1);
        // No retry.
        engine_->RunFrames(3);
        EXPECT_EQ(log_.Count(kInitAsked), 1);
    }
}

TEST_F(StartUpScene, AnInstanceAfterTheFirstFrameIsRefusedAndDestroyed) {
    Boot();
    BrevanoBehaviour* first = Spawn();
    engine_->StepFixed();
    // The refusal below depends on this flag, which is set once the first frame has run; the test
    // of two instances in one frame shows what happens without it.
    ASSERT_TRUE(BrevanoBehaviour::isInitialized());

    BrevanoBehaviour* second = Spawn();
    EXPECT_EQ(log_.Count("BrevanoSauce is already initialized! Please avoid creating multiple "
                         "instance of BrevanoSauce. This object will be destroyed..."),
              1);
    // Destruction is deferred, so the object can still be read here; after the next step the
    // pointer must not be used.
    EXPECT_TRUE(second->gameObject().isDestroying());
    engine_->StepFixed();
    EXPECT_EQ(BrevanoBehaviour::instance(), first);
    // One start line and one activation in total show that the refused instance started nothing.
    EXPECT_EQ(log_.Count("Initializing Facebook..."), 1);
    EXPECT_EQ(engine_->socialSdk().activations(), 1);
    EXPECT_EQ(ExceptionCount(), 0);
}

// No frame runs between the two spawns, so the first instance does not yet count as initialized
// and the second is not refused. It takes over as the static instance and asks for a second social
// start before it throws at the analytics step.
TEST_F(StartUpScene, TwoInstancesInTheSameFrameBothRunTheStartUp) {
    Boot();
    Spawn();
    BrevanoBehaviour* second = Spawn();
    EXPECT_EQ(log_.Count("Initializing Facebook..."), 2);
    EXPECT_EQ(log_.Count(kInitAsked), 2);
    EXPECT_EQ(BrevanoBehaviour::instance(), second);
    // The second finds the first one's analytics object and stops there.
    EXPECT_EQ(log_.Count(ExceptionLine(
                  "Looks like GameAnalytics has been added manually to the scene. please remove "
                  "your GameAnalytics object and let BrevanoSauce handle it.")),
              1);
    engine_->StepFixed();
    // Both social starts were asked for, so both complete and activate.
    EXPECT_EQ(engine_->socialSdk().activations(), 2);
}

struct ResumeCase {
    int width, height;
    // Holds one entry per resume, or none when the screen needs no change.
    std::vector<engine::ScreenResolutionRequest> requests;  // after the first and second resume
};

class ResumeScale : public StartUpScene, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeScale, EachResumeSetsTheDesignResolutionAndThePauseReachesTheMediation) {
    const ResumeCase& c = GetParam();
    Boot({.screenWidth = c.width, .screenHeight = c.height});
    Spawn();
    std::vector<engine::ScreenResolutionRequest> requests;
    for (int round = 0; round < 2; ++round) {
        engine_->application().NotifyPause(true);
        // A pause makes no request of its own: there is none before the first resume, and in the
        // second round the one from the first resume is still the last.
        EXPECT_EQ(engine_->lastScreenResolutionRequest().has_value(), !requests.empty());
        engine_->application().NotifyPause(false);
        if (auto request = engine_->lastScreenResolutionRequest()) {
            requests.push_back(*request);
            // The request takes effect at once, so the screen already has the requested size.
            EXPECT_EQ(engine_->screen(), (engine::Screen{request->width, request->height}));
        }
    }
    EXPECT_EQ(requests, c.requests);
    // Pause and resume both reach the mediation in order, even for a screen that is never resized.
    EXPECT_THAT(engine_->adMediation().pauses(), ElementsAre(true, false, true, false));
}

// The sizes fit a scale by the larger of 720/width and 1280/height. For 1080x2340 that is
// max(0.667, 0.547), giving 720x1560; for 1200x1920 it is max(0.6, 0.667), giving 800x1280. The
// first resume asks for one pixel more in width and the second for the exact size. A 720x1280
// screen has scale 1 and gets no request.
INSTANTIATE_TEST_SUITE_P(
    Screens, ResumeScale,
    ::testing::Values(ResumeCase{1080, 2340, {{721, 1560, true}, {720, 1560, true}}},
                      ResumeCase{1200, 1920, {{801, 1280, true}, {800, 1280, true}}},
                      ResumeCase{720, 1280, {}}));

}  // namespace
