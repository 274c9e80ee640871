// What the window's advert overlay does with touches and countdowns, without a display.
#include "platform/gles/ad_overlay.h"

#include <gtest/gtest.h>

#include "engine/runtime/engine.h"

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{450, 800};
constexpr int kStrip = 50;

Touch At(int finger, TouchPhase phase, glm::vec2 position) {
    return {finger, position, glm::vec2(0.0f), phase};
}

// The mediation of a bare engine with its banner shown and an interstitial ready.
class Overlay : public ::testing::Test {
  protected:
    void SetUp() override {
        ads().Init("key");
        ads().SetClosesByItself(false);
        ads().LoadInterstitial();
        ads().LoadBanner();
        engine_.RunSeconds(3.0f);
        ASSERT_TRUE(ads().bannerShown());
    }
    AdMediationStandIn& ads() { return engine_.adMediation(); }
    std::vector<Touch> Filter(std::vector<Touch> touches) {
        return overlay_.Filter(std::move(touches), kScreen, kStrip);
    }

    Engine engine_{EngineOptions{}};
    AdOverlay overlay_{engine_.adMediation()};
};

TEST_F(Overlay, AFingerTheGameHoldsIsCancelledForItWhenAnAdvertComesUp) {
    ASSERT_EQ(Filter({At(0, TouchPhase::Began, {200, 400})}).size(), 1u);
    ads().ShowInterstitial();
    const auto cancelled = Filter({At(0, TouchPhase::Moved, {210, 400})});
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].phase, TouchPhase::Canceled);
    EXPECT_TRUE(Filter({At(0, TouchPhase::Ended, {210, 400})}).empty());
    EXPECT_TRUE(Filter({At(1, TouchPhase::Began, {100, 100})}).empty()) << "nothing new either";
    EXPECT_TRUE(ads().screen());
}

TEST_F(Overlay, OnlyATapThatBeginsAndEndsOnTheCloseButtonClosesTheAdvert) {
    ads().ShowInterstitial();
    const glm::vec2 close = AdCloseButtonRect(kScreen).center();
    Filter({At(0, TouchPhase::Began, {100, 400})});
    Filter({At(0, TouchPhase::Ended, close)});
    EXPECT_TRUE(ads().screen()) << "a press that slid onto the button";
    Filter({At(0, TouchPhase::Began, close)});
    Filter({At(0, TouchPhase::Ended, {100, 400})});
    EXPECT_TRUE(ads().screen()) << "a press that slid off it";
    Filter({At(0, TouchPhase::Began, close)});
    EXPECT_TRUE(Filter({At(0, TouchPhase::Ended, close)}).empty());
    EXPECT_FALSE(ads().screen());
}

TEST_F(Overlay, ATouchThatBeginsOnTheBannerIsItsOwnAndADragIntoItStaysTheGames) {
    EXPECT_TRUE(Filter({At(0, TouchPhase::Began, {200, 20})}).empty());
    EXPECT_TRUE(Filter({At(0, TouchPhase::Moved, {200, 300})}).empty());
    EXPECT_TRUE(Filter({At(0, TouchPhase::Ended, {200, 300})}).empty());
    EXPECT_EQ(Filter({At(0, TouchPhase::Began, {200, 300})}).size(), 1u);
    EXPECT_EQ(Filter({At(0, TouchPhase::Moved, {200, 20})}).size(), 1u);
    EXPECT_EQ(Filter({At(0, TouchPhase::Ended, {200, 20})}).size(), 1u);
}

TEST(RewardCountdown, CountsWholeSecondsUpThenSaysTheRewardIsEarned) {
    struct Case {
        double left;
        bool rewarded;
        const char* text;
    };
    const Case cases[] = {{15.0, false, "Reward in 15 s"},
                          {11.2, false, "Reward in 12 s"},
                          {0.01, false, "Reward in 1 s"},
                          {0.0, true, "Reward earned"}};
    for (const Case& c : cases) {
        AdScreen ad{AdFormat::RewardedVideo, "DefaultRewardedVideo", c.left, c.rewarded};
        EXPECT_EQ(RewardCountdownText(ad), c.text);
    }
}

}  // namespace
}  // namespace engine
