#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/runtime/engine.h"
#include "sdk/analytics/brevano_analytics.h"
#include "sdk/rateus/ios_rate_us_pop_up.h"
#include "sdk/rateus/message_state.h"
#include "sdk/rateus/native_rate_us.h"
#include "sdk/rateus/store_kit_mgr.h"
#include "support/game_fixture.h"

namespace {

using engine::RatePromptRequestKind;
using engine::RuntimePlatform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kShippedAppId = "1598765432";  // IOSAppID of the shipped settings
const char* const kAnswerLines[] = {"Rate Button pressed", "Remind Button pressed",
                                    "Declined Button pressed"};

// Everything sent through the prompt's static event while it is alive.
struct AnswerRecorder {
    AnswerRecorder() { IOSRateUsPopUp::onRateUSPopupComplete.Subscribe(this, &AnswerRecorder::On); }
    // The event is static and outlives the test, so a subscription left behind would call into a
    // destroyed recorder.
    ~AnswerRecorder() {
        IOSRateUsPopUp::onRateUSPopupComplete.Unsubscribe(this, &AnswerRecorder::On);
    }
    void On(MessageState state) { seen.push_back(state); }
    std::vector<MessageState> seen;
};

// An engine over the shipped data on a chosen platform, its rate-prompt stand-in answering with
// a chosen button text.
class RatePromptOn : public ::testing::Test {
  protected:
    void TearDown() override { engine_.reset(); }

    // The answer and data root go in through the options, before the engine is built; the platform
    // is set on the finished engine, before any request is made.
    void Start(RuntimePlatform platform, const std::string& answer = "1",
               const std::filesystem::path& dataRoot = ShippedDataRoot()) {
        engine::EngineOptions options;
        options.dataRoot = dataRoot;
        options.services.rateAnswer = answer;
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        engine_->application().platform = platform;
    }
    engine::RatePromptStandIn& prompt() { return engine_->ratePrompt(); }
    engine::GameObject* OpenPopUp() { return engine_->scene().Find("IOSRateUsPopUp"); }
    // Frames until the stand-in has answered and the answered prompt is gone.
    void AnswerPrompt() { engine_->RunFrames(3); }
    // Adds up all three answer lines, so a wrong line is noticed even when the right one is there
    // too.
    int AnswerLineCount() const {
        int count = 0;
        for (const char* line : kAnswerLines)
            count += log_.Count(line);
        return count;
    }

    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};

// What one button text should lead to. An empty state means that subscribers hear nothing.
struct AnswerCase {
    const char* answer;
    std::optional<MessageState> state;
    const char* line;  // the manager's line; none for no answer
    // True for texts that are refused with a log line of their own; a number without a button is
    // dropped without that line.
    bool notANumber = false;
};
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << '"' << c.answer << '"';
}

class RatePromptAnswers : public RatePromptOn, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RatePromptAnswers, EachButtonIndexLeadsToItsAnswerAndClosesThePrompt) {
    const AnswerCase& c = GetParam();
    Start(RuntimePlatform::IPhonePlayer, c.answer);
    // Subscribed before the request, so that no answer can slip by.
    AnswerRecorder recorder;

    StoreKitMgr::Instance()->RateUsApp();
    ASSERT_EQ(prompt().requests().size(), 1u);
    const auto& shown = prompt().requests()[0];
    EXPECT_EQ(shown.kind, RatePromptRequestKind::Show);
    EXPECT_EQ(shown.texts.title, "Like this game?");
    EXPECT_EQ(shown.texts.message, "Please rate to support future updates!");
    EXPECT_EQ(shown.texts.rate, "Rate app");
    EXPECT_EQ(shown.texts.remind, "Later");
    EXPECT_EQ(shown.texts.declined, "No, thanks");
    EXPECT_EQ(shown.appStoreId, kShippedAppId);
    ASSERT_NE(OpenPopUp(), nullptr);

    AnswerPrompt();

    // Only a rating makes a second request, the one that opens the rating page with the same app
    // ID.
    const bool rated = c.state == MessageState::RATED;
    ASSERT_EQ(prompt().requests().size(), rated ? 2u : 1u);
    if (rated) {
        EXPECT_EQ(prompt().requests()[1].kind, RatePromptRequestKind::OpenRatingPage);
        EXPECT_EQ(prompt().requests()[1].appStoreId, kShippedAppId);
    }
    EXPECT_EQ(recorder.seen,
              c.state ? std::vector<MessageState>{*c.state} : std::vector<MessageState>{});
    EXPECT_EQ(AnswerLineCount(), c.line ? 1 : 0);
    if (c.line) {
        EXPECT_EQ(log_.Count(c.line), 1);
    }
    EXPECT_EQ(log_.Count("IOSRateUsPopUp: rate prompt answer \"" + std::string(c.answer) +
                         "\" is not a button index; the prompt closes without an answer"),
              c.notANumber ? 1 : 0);
    EXPECT_EQ(OpenPopUp(), nullptr);
}

// Buttons count from 0. Spaces around the number and a plus sign are accepted, so " +2 " means 2.
// "3" is a number with no button, so it closes the prompt without a complaint. "65536" is refused
// as a number: cut to 16 bits it would turn into 0, the rate button.
INSTANTIATE_TEST_SUITE_P(
    ButtonTexts, RatePromptAnswers,
    ::testing::Values(AnswerCase{"0", MessageState::RATED, "Rate Button pressed"},
                      AnswerCase{"1", MessageState::REMIND, "Remind Button pressed"},
                      AnswerCase{"2", MessageState::DECLINED, "Declined Button pressed"},
                      AnswerCase{"3", std::nullopt, nullptr},
                      AnswerCase{" +2 ", MessageState::DECLINED, "Declined Button pressed"},
                      AnswerCase{"yes", std::nullopt, nullptr, true},
                      AnswerCase{"1.0", std::nullopt, nullptr, true},
                      AnswerCase{"0x0", std::nullopt, nullptr, true},
                      AnswerCase{"65536", std::nullopt, nullptr, true}));

// No frames run after the request, so on the iPhone the prompt is still unanswered and its object
// is still in the scene.
TEST_F(RatePromptOn, AnIphoneShowsThePromptWhileAndroidAndTheDesktopShowNothing) {
    for (RuntimePlatform platform :
         {RuntimePlatform::Android, RuntimePlatform::Desktop, RuntimePlatform::IPhonePlayer}) {
        SCOPED_TRACE(static_cast<int>(platform));
        Start(platform, "0");
        StoreKitMgr::Instance()->RateUsApp();
        const bool native = platform == RuntimePlatform::IPhonePlayer;
        EXPECT_EQ(prompt().requests().size(), native ? 1u : 0u);
        EXPECT_EQ(OpenPopUp() != nullptr, native);
    }
}

// The layer's entry point is the analytics' request, which goes to the manager's one instance.
TEST_F(RatePromptOn, TheAnalyticsRequestReachesTheManager) {
    for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer}) {
        SCOPED_TRACE(static_cast<int>(platform));
        Start(platform, "2");
        BrevanoAnalytics::RateUsApp();
        const bool native = platform == RuntimePlatform::IPhonePlayer;
        EXPECT_EQ(prompt().requests().size(), native ? 1u : 0u);
        AnswerPrompt();
        // The capture spans both rounds. Android has to come first: after the iPhone round the
        // count would already be 1.
        EXPECT_EQ(log_.Count("Declined Button pressed"), native ? 1 : 0);
    }
}

// Calls each step directly as well as through RateUsApp, so a platform check in the entry point
// alone would not be enough. With the answer "0", a prompt shown by mistake would also log a line.
TEST_F(RatePromptOn, OnAndroidEveryNativeStepDoesNothing) {
    Start(RuntimePlatform::Android, "0");
    StoreKitMgr& manager = *StoreKitMgr::Instance();
    manager.RateUsApp();
    manager.OnRatePopUp();
    manager.ShowRateUsPopUP("t", "m", "r", "l", "d");
    manager.RedirectToAppStoreRatingPage();
    NativeRateUS("t", "m").InitRateUS();
    engine_->RunFrames(3);

    EXPECT_THAT(prompt().requests(), IsEmpty());
    EXPECT_FALSE(prompt().promptShown());
    EXPECT_EQ(OpenPopUp(), nullptr);
    EXPECT_EQ(AnswerLineCount(), 0);
}

// Disabling the manager takes it off the static event, while the pop-up handles the answer and
// closes by itself.
TEST_F(RatePromptOn, WithTheManagerDisabledAnAnswerReachesNoHandlerYetThePromptCloses) {
    Start(RuntimePlatform::IPhonePlayer, "2");
    StoreKitMgr& manager = *StoreKitMgr::Instance();
    manager.RateUsApp();
    manager.SetEnabled(false);
    EXPECT_EQ(IOSRateUsPopUp::onRateUSPopupComplete.count(), 0u);

    AnswerPrompt();

    EXPECT_EQ(AnswerLineCount(), 0);
    EXPECT_EQ(OpenPopUp(), nullptr);

    manager.SetEnabled(true);
    manager.RateUsApp();
    AnswerPrompt();
    // One line in all: the answer given while disabled is not made up for later, and enabling
    // again subscribes the manager just once.
    EXPECT_EQ(log_.Count("Declined Button pressed"), 1);
}

struct CreateCase {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    IOSRateUsPopUp* (*create)();
    engine::RatePromptTexts texts;
};

// Texts that a form leaves out fall back to the pop-up's own defaults, which differ from those the
// manager passes: "Ask me later" here, "Later" there.
TEST_F(RatePromptOn, EachCreateFormShowsItsTextsInOrder) {
    const CreateCase cases[] = {
        {"none",
         [] { return IOSRateUsPopUp::Create(); },
         {"Like the Game?", "Rate US", "Rate Now", "Ask me later", "No, thanks"}},
        {"two",
         [] { return IOSRateUsPopUp::Create("T", "M"); },
         {"T", "M", "Rate Now", "Ask me later", "No, thanks"}},
        {"five",
         [] { return IOSRateUsPopUp::Create("T", "M", "R", "L", "D"); },
         {"T", "M", "R", "L", "D"}},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each form, so its request list starts empty and holds exactly one entry
        // below.
        Start(RuntimePlatform::IPhonePlayer);
        IOSRateUsPopUp* popUp = c.create();
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(&popUp->gameObject(), OpenPopUp());
        EXPECT_EQ(popUp->declined, c.texts.declined);
        ASSERT_EQ(prompt().requests().size(), 1u);
        const auto& shown = prompt().requests()[0].texts;
        EXPECT_THAT(
            (std::vector{shown.title, shown.message, shown.rate, shown.remind, shown.declined}),
            ElementsAre(c.texts.title, c.texts.message, c.texts.rate, c.texts.remind,
                        c.texts.declined));
    }
}

// The second request meets an open prompt and only logs a line. Once the answer has closed it, a
// further request is shown, which makes two in total; no answer, not even a reminder, is
// remembered.
TEST_F(RatePromptOn, NothingIsKeptSoTheNextRequestAsksAgainButNeverOverAnOpenPrompt) {
    Start(RuntimePlatform::IPhonePlayer, "1");
    StoreKitMgr& manager = *StoreKitMgr::Instance();
    manager.RateUsApp();
    manager.RateUsApp();
    EXPECT_EQ(prompt().requests().size(), 1u);
    EXPECT_EQ(log_.Count("StoreKitMgr: a rate prompt is already open"), 1);

    AnswerPrompt();
    manager.RateUsApp();
    AnswerPrompt();

    EXPECT_EQ(prompt().requests().size(), 2u);
    EXPECT_EQ(log_.Count("Remind Button pressed"), 2);
    EXPECT_EQ(engine_->scene().FindObjectsOfType<StoreKitMgr>().size(), 1u);
}

// "0" would rate if a prompt were open. With none, it sends no event and opens no rating page.
TEST_F(RatePromptOn, AnAnswerWithNoPromptOpenIsOneLineAndNothingElse) {
    Start(RuntimePlatform::IPhonePlayer);
    AnswerRecorder recorder;
    IOSRateUsPopUp::DeliverNativeAnswer(*engine_, "0");
    EXPECT_EQ(log_.Count("IOSRateUsPopUp: rate prompt answer \"0\" came with no prompt open"), 1);
    EXPECT_THAT(recorder.seen, IsEmpty());
    EXPECT_THAT(prompt().requests(), IsEmpty());
}

TEST_F(RatePromptOn, WithoutAnIosAppIdNoPromptIsShown) {
    std::random_device seed;
    // The random part keeps test processes running at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() /
                      ("spindle-rateus-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(root / "Resources");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the engine can read it.
    std::ofstream(root / "Resources" / "BrevanoSettings.json") << R"({"IOSAppID": ""})";
    Start(RuntimePlatform::IPhonePlayer, "0", root);

    StoreKitMgr::Instance()->RateUsApp();
    engine_->RunFrames(3);

    EXPECT_EQ(log_.Count("StoreKitMgr: no IOSAppID in \"BrevanoSettings\", no rate prompt"), 1);
    EXPECT_THAT(prompt().requests(), IsEmpty());
    EXPECT_EQ(OpenPopUp(), nullptr);
    // Released here and not in TearDown, so that the engine is gone before its data folder is
    // deleted.
    engine_.reset();
    std::filesystem::remove_all(root);
}

}  // namespace
