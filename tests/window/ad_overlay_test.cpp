// What the window's advert overlay does with touches and countdowns, without a display.
#include "platform/gles/ad_overlay.h"

#include <gtest/gtest.h>

#include "engine/runtime/engine.h"

namespace engine {
namespace {

// Screen coordinates start at the bottom-left, so kStrip is the lowest 50 of the 800 pixel rows: a
// touch at y 20 is on the banner, one at y 300 or 400 is over the game.
constexpr glm::ivec2 kScreen{450, 800};
constexpr ScreenRect kStrip{0, 0, 450, 50};

Touch At(int finger, TouchPhase phase, glm::vec2 position) {
    return {finger, position, glm::vec2(0.0f), phase};
}

// The mediation of a bare engine with its banner shown and an interstitial ready.
class Overlay : public ::testing::Test {
  protected:
    void SetUp() override {
        ads().Init("key");
        // An advert must stay up until a test taps it away, or the checks on screen() would depend
        // on elapsed time.
        ads().SetClosesByItself(false);
        ads().LoadInterstitial();
        ads().LoadBanner();
        // Loading takes engine time, so the engine runs on before the banner is checked; without a
        // banner shown, the strip tests would prove nothing.
        engine_.RunSeconds(3.0f);
        ASSERT_TRUE(ads().bannerShown());
    }
    AdMediationStandIn& ads() { return engine_.adMediation(); }
    std::vector<Touch> Filter(std::vector<Touch> touches) {
        // Each call stands for one frame's touches. The same overlay_ takes them all, so what it
        // decided about a finger at Began carries into the later calls of that test.
        return overlay_.Filter(std::move(touches), kScreen, kStrip);
    }

    // Must stay declared before overlay_, whose initializer takes the mediation from this engine;
    // members are built in declaration order and destroyed in reverse.
    Engine engine_{EngineOptions{}};
    AdOverlay overlay_{engine_.adMediation()};
};

TEST_F(Overlay, AFingerTheGameHoldsIsCancelledForItWhenAnAdvertComesUp) {
    ASSERT_EQ(Filter({At(0, TouchPhase::Began, {200, 400})}).size(), 1u);
    ads().ShowInterstitial();
    // The game already holds finger 0, so its Moved comes out once as Canceled. The Ended that
    // follows is swallowed, and the game sees Began, Canceled and then nothing.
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
    // Three presses in turn: off the button then onto it, on then off, and on then on. Only the
    // last closes the advert, and its Ended is still kept from the game.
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
    // The place of Began settles who owns the finger until Ended. Finger 0 starts at y 20 and
    // stays the banner's even at y 300; after its Ended the same id starts afresh at y 300 and
    // stays the game's down to y 20.
    EXPECT_TRUE(Filter({At(0, TouchPhase::Began, {200, 20})}).empty());
    EXPECT_TRUE(Filter({At(0, TouchPhase::Moved, {200, 300})}).empty());
    EXPECT_TRUE(Filter({At(0, TouchPhase::Ended, {200, 300})}).empty());
    EXPECT_EQ(Filter({At(0, TouchPhase::Began, {200, 300})}).size(), 1u);
    EXPECT_EQ(Filter({At(0, TouchPhase::Moved, {200, 20})}).size(), 1u);
    EXPECT_EQ(Filter({At(0, TouchPhase::Ended, {200, 20})}).size(), 1u);
}

// A phone with a notch (94 pixels) and a home bar (68): the advert's backdrop covers them, its
// texts and buttons do not, the banner stands on the bar and a finger on the bar is the banner's.
TEST_F(Overlay, UnderANotchAndAHomeBarOnlyTheBackdropsReachTheInsets) {
    constexpr glm::ivec2 kPhone{780, 1688};
    constexpr ScreenInsets kInsets{94, 0, 68, 0};
    // With these insets the rectangle spans x 0 to 780 and y 68 to 1594 (1688 - 94).
    const UiRect inside{glm::vec2(kInsets.left, kInsets.bottom),
                        glm::vec2(kPhone.x - kInsets.right, kPhone.y - kInsets.top)};
    auto within = [&](const UiDrawItem& item) {
        return item.position.x >= inside.min.x && item.position.y >= inside.min.y &&
               item.position.x + item.size.x <= inside.max.x &&
               item.position.y + item.size.y <= inside.max.y;
    };
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::RewardedVideo}) {
        const AdScreen ad{format, "Placement", 10.0, false};
        const auto items = AdScreenItems(ad, 15.0, kPhone, kInsets);
        ASSERT_FALSE(items.empty());
        int kept = 0;
        for (const UiDrawItem& item : items) {
            const bool full = item.size.x >= static_cast<float>(kPhone.x);
            // Only a full-width item with neither text nor sprite may pass the insets, as a
            // backdrop does. A full-width text or picture is still checked.
            if (!full || item.kind == UiDrawItem::Kind::Text || !item.sprite.empty()) {
                EXPECT_TRUE(within(item)) << (item.text.empty() ? item.sprite : item.text) << " at "
                                          << item.position.x << "," << item.position.y;
                ++kept;
            }
        }
        // Guards against a loop that exempted nearly everything and so passed without checking.
        EXPECT_GT(kept, 5);
        const UiRect close = AdCloseButtonRect(kPhone, kInsets);
        EXPECT_LE(close.max.y, inside.max.y);
        // The button's top edge has to lie above 1534 and no higher than 1594.
        EXPECT_GT(close.max.y, inside.max.y - 60.0f) << "still in the corner";
    }
    // The banner stands on the home bar and covers y 68 to 172. A touch at y 30 is below it yet
    // swallowed, while one at y 180, just above, reaches the game.
    const ScreenRect strip{0, 68, 780, 104};
    for (const UiDrawItem& item : BannerItems(strip))
        EXPECT_GE(item.position.y, 68.0f) << item.text;
    EXPECT_TRUE(
        overlay_.Filter({At(0, TouchPhase::Began, {300, 30})}, kPhone, strip, kInsets).empty())
        << "on the home bar under the banner";
    EXPECT_TRUE(
        overlay_.Filter({At(0, TouchPhase::Ended, {300, 30})}, kPhone, strip, kInsets).empty());
    EXPECT_EQ(
        overlay_.Filter({At(1, TouchPhase::Began, {300, 180})}, kPhone, strip, kInsets).size(), 1u);
}

TEST(RewardCountdown, CountsWholeSecondsUpThenSaysTheRewardIsEarned) {
    struct Case {
        double left;
        bool rewarded;
        const char* text;
    };
    // Part seconds round up: 11.2 reads 12 and 0.01 still reads 1, so the count doesn't show 0
    // while time is left. The last case changes both left and rewarded, so it doesn't tell which
    // of them switches the text.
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
