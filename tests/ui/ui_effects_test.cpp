/*
 * Checks the helpers that fit, move and place things on the screens: the camera and canvas fit,
 * the rising message, the press effect and the mapping of world points to a canvas. The tests of
 * the fit set up a camera and canvas by hand with known values, and one group uses a bare engine
 * so that nothing else touches them. The others run on the started game and step it through the
 * animations.
 */
#include <gtest/gtest.h>

#include "core/camera_manager.h"
#include "core/holder.h"
#include "core/level_manager.h"
#include "engine/object/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "support/game_fixture.h"
#include "ui/dotween_move_event.h"
#include "ui/rise_text.h"
#include "ui/screen_scaler.h"
#include "ui/vector3_extension.h"

namespace {

// Boots nothing by itself: each test picks Boot or BootAndStart, depending on whether it needs the
// running game.
class UiEffects : public GameFixture {};

// At 1080x2340 the field of view gains 10.2339 degrees, from 60, and the orthographic size a tenth
// of that number, 1.02339, from 5. Screens of 1080x1920 and the wider 1440x1920 leave both as they
// were.
TEST_F(UiEffects, ScreenScalerWidensTheCameraOnTallerScreensOnly) {
    const struct {
        int width, height;
        bool orthographic;
        float before, after;
    } cases[] = {
        {1080, 2340, false, 60.0f, 70.2339f},
        {1080, 2340, true, 5.0f, 6.02339f},
        {1080, 1920, false, 60.0f, 60.0f},
        {1440, 1920, false, 60.0f, 60.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + (c.orthographic ? " orthographic" : ""));
        engine_.reset();
        Boot();
        // The size has to be set before the scaler component is added, as the results are read
        // right after that, without a step.
        engine().screen() = {c.width, c.height};
        auto& scene = engine().scene();
        engine::Camera* camera = scene.Find("Main Camera")->GetComponent<engine::Camera>();
        camera->SetOrthographic(c.orthographic);
        camera->SetFieldOfView(60.0f);
        camera->SetOrthographicSize(5.0f);
        engine::GameObject* canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler->SetReferenceResolution({1080, 1920});
        scaler->SetMatchWidthOrHeight(1.0f);
        // Added last, because it works on the camera and on the canvas scaler, which must already
        // carry their starting values.
        auto* fitter = canvas->AddComponent<ScreenScaler>();
        EXPECT_EQ(fitter->defaultScale, glm::vec2(1080, 1920));
        float now = c.orthographic ? camera->orthographicSize() : camera->fieldOfView();
        EXPECT_NEAR(now, c.after, 1e-3f);
        // A widened camera goes with a match of 0, and an untouched one keeps the 1 set above.
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), c.after != c.before ? 0.0f : 1.0f);
    }
}

// A bare engine with a camera named as the scene names it and one fitted canvas.
class FittedCanvas : public ::testing::Test {
  protected:
    // The three values that the fit may change, held as plain numbers so that they outlive the
    // engine they were read from.
    struct Fit {
        float fieldOfView, orthographicSize, match;
    };
    // Builds a new engine at the given size, with the same starting values each time, so two
    // starts differ by screen and projection alone. The old engine goes first, and the two
    // pointers below are then set again to objects of the new one.
    void Start(glm::ivec2 screen, bool orthographic) {
        engine_.reset();
        engine::EngineOptions options;
        options.screenWidth = screen.x;
        options.screenHeight = screen.y;
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        camera_ = engine_->scene().CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
        camera_->SetOrthographic(orthographic);
        camera_->SetFieldOfView(60.0f);
        camera_->SetOrthographicSize(5.0f);
        engine::GameObject* canvas = engine_->scene().CreateGameObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        scaler_ = canvas->AddComponent<engine::CanvasScaler>();
        scaler_->SetMatchWidthOrHeight(1.0f);
        canvas->AddComponent<ScreenScaler>();
        // Lets one frame run, so the values read afterwards are those of a settled start.
        engine_->StepFixed();
    }
    Fit Now() const {
        return {camera_->fieldOfView(), camera_->orthographicSize(), scaler_->matchWidthOrHeight()};
    }
    std::unique_ptr<engine::Engine> engine_;
    // Both pointers refer to components owned by the engine's scene and dangle once the engine is
    // reset, until Start sets them again.
    engine::Camera* camera_ = nullptr;
    engine::CanvasScaler* scaler_ = nullptr;
};

// The expected values come from a second start, not from a table: first the new size is started
// afresh, then the old size is started and resized to it, and both must agree. This catches a fit
// that builds on the already widened camera instead of the original one.
TEST_F(FittedCanvas, AfterAResizeCanvasAndCameraAreThoseOfAStartAtTheNewSize) {
    const struct {
        glm::ivec2 from, to;
        bool orthographic;
    } cases[] = {
        {{1080, 2340}, {800, 600}, false},   {{1080, 2340}, {800, 600}, true},
        {{1080, 1920}, {1080, 2340}, false}, {{1080, 2400}, {1080, 2340}, true},
        {{1920, 1080}, {1080, 2400}, false}, {{1080, 2340}, {1536, 2048}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.y) + " to " + std::to_string(c.to.x) + "x" +
                     std::to_string(c.to.y) + (c.orthographic ? " orthographic" : ""));
        Start(c.to, c.orthographic);
        const Fit fresh = Now();
        Start(c.from, c.orthographic);
        engine_->screen() = {c.to.x, c.to.y};
        engine_->StepFixed();
        const Fit resized = Now();
        EXPECT_NEAR(resized.fieldOfView, fresh.fieldOfView, 1e-4f);
        EXPECT_NEAR(resized.orthographicSize, fresh.orthographicSize, 1e-4f);
        EXPECT_EQ(resized.match, fresh.match);
        // A frame without a change of size must not widen the camera a second time.
        engine_->StepFixed();
        EXPECT_NEAR(Now().fieldOfView, fresh.fieldOfView, 1e-4f) << "fitted once per change";
    }
    // A start at 1080x2340 widens 60 to 70.234 (size 5 to 6.0234); back at 1080x1920 it is 60.
    Start({1080, 2340}, false);
    EXPECT_NEAR(Now().fieldOfView, 70.2339f, 1e-3f);
    engine_->screen() = {1080, 1920};
    engine_->StepFixed();
    EXPECT_NEAR(Now().fieldOfView, 60.0f, 1e-4f);
    EXPECT_EQ(Now().match, 1.0f) << "the template's match again";
}

TEST_F(UiEffects, ARisingMessageShowsItsTextAndLeavesWhenItsAnimationEnds) {
    BootAndStart();
    engine::Transform* control = &engine().scene().Find("UI/MainUI/SkinsButton")->transform();
    std::vector<engine::Ref<engine::GameObject>> messages;
    // Two messages on the same button show that each one runs and leaves on its own.
    for (int i = 0; i < 2; ++i) {
        auto* object = engine().resources().Instantiate("Prefabs/UI/RiseText", control);
        ASSERT_NE(object, nullptr);
        object->GetComponent<RiseText>()->Init("Not Enough Coin");
        EXPECT_EQ(object->GetComponent<engine::Text>()->text(), "Not Enough Coin");
        // The message destroys its own object, so the test keeps a reference that turns false and
        // not the pointer.
        messages.push_back(engine::RefTo(object));
    }
    // The looks at 0.5 s and 1.1 s lie on either side of the animation's end.
    engine().RunSeconds(0.5f);
    EXPECT_TRUE(messages[0] && messages[1]) << "both stand while they rise";
    engine().RunSeconds(0.6f);
    EXPECT_FALSE(messages[0]);
    EXPECT_FALSE(messages[1]);
}

TEST_F(UiEffects, ThePressEffectPlaysOnlyOnAnUsableButton) {
    BootAndStart();
    engine::GameObject* button = engine().scene().Find("UI/MainUI/SkinsButton");
    ASSERT_NE(button->GetComponent<DOTweenMoveEvent>(), nullptr);
    // Worked out anew at each press from the image's place on the screen, so no fixed coordinates
    // are needed.
    auto centre = [&] {
        return glm::vec2(button->GetComponent<engine::Image>()->ScreenRect().center());
    };
    engine().input().Press(centre());
    engine().RunSeconds(0.2f);
    EXPECT_LT(button->transform().localScale().x, 0.95f) << "pressed in";
    engine().input().Release();
    // One frame is enough for the full size to be back, so the release rewinds the effect and does
    // not play it backwards over time.
    engine().StepFixed();
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.0f) << "rewound on release";

    // The scale is exactly 1 again at this point, so any movement below would come from the
    // disabled button.
    button->GetComponent<engine::Button>()->SetInteractable(false);
    engine().input().Press(centre());
    engine().RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.0f) << "a disabled button does not move";
    engine().input().Release();
    engine().StepFixed();
}

TEST_F(UiEffects, WorldPositionsMapToTheScreenAndIntoACanvas) {
    BootAndStart();
    Holder* holder = LevelManager::Instance()->CurrentLevelModel()->holders().front();
    glm::vec3 world = holder->transform().position();
    engine::Camera* camera = CameraManager::Instance()->mainCamera.get();
    glm::vec2 screen = Vector3Extension::ToScreenPositionCaseScreenSpaceOverlay(world);
    EXPECT_EQ(screen, glm::vec2(camera->WorldToScreenPoint(world)));
    auto* canvas = engine().scene().Find("UI")->GetComponent<engine::Canvas>();
    glm::vec2 local = Vector3Extension::ToScreenPositionCaseScreenSpaceCamera(world, *canvas);
    // The canvas covers the safe area, above the banner's strip.
    const engine::ScreenRect area = engine().safeArea();
    // Takes off the corner of the safe area, divides by the scale factor to get canvas units, and
    // moves the origin to the canvas centre. A point in the middle of the safe area therefore
    // comes out as (0, 0).
    glm::vec2 expected =
        (screen - glm::vec2(area.x, area.y)) / canvas->scaleFactor() - canvas->size() * 0.5f;
    EXPECT_NEAR(local.x, expected.x, 1e-3f);
    EXPECT_NEAR(local.y, expected.y, 1e-3f);
    // A point 5 units behind the camera has no place on the screen and gives (0, 0). That is also
    // the canvas centre, so a caller cannot tell the two apart by the result.
    glm::vec3 behind = camera->transform().position() - camera->forward() * 5.0f;
    EXPECT_EQ(Vector3Extension::ToScreenPositionCaseScreenSpaceCamera(behind, *canvas),
              glm::vec2(0.0f));
}

}  // namespace
