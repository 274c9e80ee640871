// The strip kept at the bottom of the screen for the banner: its height on each screen, when it
// is kept, and that the UI and the camera lay out above it.
#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The strip is dp * height / 800, rounded to whole pixels and capped at a quarter of the height.
TEST(BannerStrip, IsFiftyDpOfAnEightHundredDpTallScreenAtMostAQuarterOfIt) {
    struct Case {
        double dp;
        Screen screen;
        int pixels;
    };
    // A height of 2340 gives 146.25 and so 146; 600 gives 37.5, rounded up to 38. 400 dp on a
    // height of 800 would be 400 pixels but is capped at 200. A screen without height gives 0.
    const Case cases[] = {
        {50, {450, 800}, 50},    {50, {1080, 2340}, 146}, {50, {800, 600}, 38},
        {50, {1080, 1920}, 120}, {0, {1080, 1920}, 0},    {400, {450, 800}, 200},
        {50, {450, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BannerStripPixels(c.dp, c.screen), c.pixels)
            << c.dp << " dp on " << c.screen.width << "x" << c.screen.height;
}

// Counts the screen notices its object hears.
class ScreenListener : public Component {
    ENGINE_COMPONENT(ScreenListener)
  public:
    int notices = 0;

  protected:
    void OnScreenSizeChanged() override { ++notices; }
};

// A 450x800 screen with a camera looking along +z and a canvas with a full-size child.
class OnAPhoneScreen : public ::testing::Test {
  protected:
    OnAPhoneScreen() {
        // Set before any object exists, so the camera and the canvas start out on this size.
        engine_.screen() = {450, 800};
        // The type belongs to this test, so it is registered with this engine before an object
        // gets one.
        engine_.components().Register<ScreenListener>();
        GameObject* o = engine_.scene().CreateGameObject("Main Camera");
        o->SetTag("MainCamera");
        camera_ = o->AddComponent<Camera>();
        listener_ = o->AddComponent<ScreenListener>();
        canvas_ = engine_.scene().CreateGameObject("UI");
        canvas_->AddComponent<Canvas>();
        auto* scaler = canvas_->AddComponent<CanvasScaler>();
        // The reference height is what remains of 800 above a 50-pixel strip, and the match of 1
        // scales by height alone. The canvas scale is therefore exactly 1 once the strip is kept.
        scaler->SetReferenceResolution({450.0f, 750.0f});
        scaler->SetMatchWidthOrHeight(1.0f);
        child_ = engine_.scene().CreateGameObject("Stretched", &canvas_->transform());
        auto* rect = child_->AddComponent<RectTransform>();
        // Anchors at opposite corners with no size delta make the child fill its parent, so its
        // rectangle shows the area the canvas lays out on.
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
        rect->SetSizeDelta(glm::vec2(0.0f));
        // Lets the objects go through their first step, so that notices counted later come from
        // what a test does.
        engine_.StepFixed();
    }
    // Only asks: no frame is run, so a test can look at the state before the banner has loaded.
    void AskForTheBanner() {
        engine_.adMediation().Init("key");
        engine_.adMediation().LoadBanner();
    }

    // Owns the scene that the raw pointers below refer to; they are valid only as long as it is.
    Engine engine_{EngineOptions{}};
    Camera* camera_ = nullptr;
    ScreenListener* listener_ = nullptr;
    GameObject* canvas_ = nullptr;
    GameObject* child_ = nullptr;
};

TEST_F(OnAPhoneScreen, NothingIsKeptUntilTheGameAsksForABanner) {
    EXPECT_EQ(engine_.bannerInset(), 0);
    EXPECT_EQ(engine_.safeArea(), (ScreenRect{0, 0, 450, 800}));
    EXPECT_NEAR(camera_->aspect(), 450.0f / 800.0f, 1e-6f);
}

TEST_F(OnAPhoneScreen, FromTheFirstLoadTheUiAndTheCameraStandAboveTheStrip) {
    AskForTheBanner();
    // Kept while the banner still loads, so nothing moves when it arrives.
    EXPECT_FALSE(engine_.adMediation().bannerShown());
    // True without a step in between: the area follows from the request itself.
    EXPECT_EQ(engine_.safeArea(), (ScreenRect{0, 50, 450, 750}));

    const UiRect area = ComputeUiLayout(*child_).screenRect();
    EXPECT_EQ(area.min, glm::vec2(0.0f, 50.0f));
    EXPECT_EQ(area.max, glm::vec2(450.0f, 800.0f));
    EXPECT_NEAR(canvas_->GetComponent<Canvas>()->scaleFactor(), 1.0f, 1e-6f);
    // The lowest pixel above the strip is the bottom of the canvas, so y = 50 on the screen is y =
    // 0 on the canvas.
    EXPECT_EQ(canvas_->GetComponent<Canvas>()->ScreenToCanvas({225.0f, 50.0f}),
              glm::vec2(225.0f, 0.0f));

    EXPECT_NEAR(camera_->aspect(), 450.0f / 750.0f, 1e-6f);
    // The middle of the kept area is 50 + 750 / 2 = 425, not 400 as on the whole screen, and the
    // ray through it must run straight ahead.
    const Ray centre = camera_->ScreenPointToRay({225.0f, 425.0f});
    EXPECT_NEAR(glm::distance(centre.direction, camera_->forward()), 0.0f, 1e-6f);
    const glm::vec3 back =
        camera_->WorldToScreenPoint(camera_->transform().position() + camera_->forward() * 5.0f);
    EXPECT_NEAR(back.x, 225.0f, 1e-3f);
    EXPECT_NEAR(back.y, 425.0f, 1e-3f);
    // There and back through a point on the lower edge, which shows that both conversions use the
    // same shifted area.
    const glm::vec3 bottom =
        camera_->WorldToScreenPoint(camera_->ScreenToWorldPoint({10.0f, 50.0f, 3.0f}));
    EXPECT_NEAR(bottom.y, 50.0f, 1e-3f);
}

TEST_F(OnAPhoneScreen, TheSceneHearsOfTheStripInTheFrameThatAskedForIt) {
    // Taken as a difference, since the notices heard during set-up are not what is tested.
    const int before = listener_->notices;
    AskForTheBanner();
    engine_.StepFixed();
    EXPECT_EQ(listener_->notices, before + 1);
    engine_.RunFrames(120);  // the banner loads and shows: no further notice
    EXPECT_TRUE(engine_.adMediation().bannerShown());
    EXPECT_EQ(listener_->notices, before + 1);
}

TEST_F(OnAPhoneScreen, ADestroyedBannerGivesTheStripBack) {
    AskForTheBanner();
    engine_.RunFrames(120);
    engine_.adMediation().HideBanner();
    EXPECT_EQ(engine_.bannerInset(), 50) << "hidden, not gone";
    engine_.adMediation().DestroyBanner();
    // Checked without running a frame: the strip goes with the call itself.
    EXPECT_EQ(engine_.safeArea(), (ScreenRect{0, 0, 450, 800}));
}

TEST_F(OnAPhoneScreen, TheInsetsOfANotchAndAHomeBarAreKeptClearTheBannerAboveTheBar) {
    struct Case {
        ScreenInsets insets;
        bool banner;
        ScreenRect strip, area;
    };
    // Insets are listed top, right, bottom, left. With 47 above and 34 below, 800 - 81 = 719
    // pixels remain, and the banner takes 50 more, which leaves 669 from y = 84. The sideways case
    // is 450 - 80 = 370 wide and starts at 21 + 50 = 71.
    const Case cases[] = {
        {{47, 0, 34, 0}, false, {0, 34, 450, 0}, {0, 34, 450, 719}},
        {{47, 0, 34, 0}, true, {0, 34, 450, 50}, {0, 84, 450, 669}},
        // A phone on its side: the notch at one edge, rounded corners at the other.
        {{0, 40, 21, 40}, true, {40, 21, 370, 50}, {40, 71, 370, 729}},
        // Insets the screen cannot hold leave it a pixel to lay out on; negative ones count as 0.
        {{900, 0, 0, 0}, false, {0, 0, 450, 0}, {0, 0, 450, 1}},
        {{-5, -5, -5, -5}, false, {0, 0, 450, 0}, {0, 0, 450, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "insets " << c.insets.top << "," << c.insets.right << "," << c.insets.bottom
                     << "," << c.insets.left << (c.banner ? " with the banner" : ""));
        // All cases share one engine, so the banner is asked for or destroyed each time instead of
        // being left from the case before.
        if (c.banner)
            AskForTheBanner();
        else
            engine_.adMediation().DestroyBanner();
        engine_.SetScreenInsets(c.insets);
        // Read after both changes, so the single notice must come from the step, even when banner
        // and insets changed together. Each case has to differ from the one before it, or there
        // would be no notice to count.
        const int before = listener_->notices;
        engine_.StepFixed();
        EXPECT_EQ(listener_->notices, before + 1) << "the scene hears of the new insets";
        EXPECT_EQ(engine_.bannerStrip(), c.strip);
        EXPECT_EQ(engine_.safeArea(), c.area);
        // The canvas's stretched child and the camera take the area.
        const UiRect child = ComputeUiLayout(*child_).screenRect();
        EXPECT_EQ(child.min, glm::vec2(c.area.x, c.area.y));
        EXPECT_EQ(child.max, glm::vec2(c.area.x + c.area.width, c.area.y + c.area.height));
        EXPECT_NEAR(camera_->aspect(),
                    static_cast<float>(c.area.width) / static_cast<float>(c.area.height), 1e-5f);
    }
}

TEST(BannerStrip, NoneIsKeptWithAHeightOfZero) {
    EngineOptions options;
    // Has to be set before the engine is built, because the options are handed over to it there.
    options.services.bannerHeightDp = 0.0;
    Engine engine{std::move(options)};
    engine.adMediation().Init("key");
    engine.adMediation().LoadBanner();
    // The load was asked for as usual, so it is the height alone that leaves nothing to keep.
    EXPECT_EQ(engine.bannerInset(), 0);
}

}  // namespace
}  // namespace engine
