/*
 * Checks how the camera maps between world points, screen pixels and rays, mostly by going one way
 * and back and comparing with the start. A parameterised fixture repeats this for a turned camera
 * on several screen sizes, while a second one uses an unturned camera to pin down the directions
 * of the axes. Screen points carry pixels in x and y, counted from the bottom left, and depth
 * along the camera's forward axis in z. The remaining tests cover the engine's screen size, the
 * choice of the main camera and the camera fields read from a prefab.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "temp_resources.h"

namespace engine {
namespace {

// The tolerance has no default because the callers compare very different quantities: pixels to a
// few hundredths, unit directions to a millionth.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct ScreenSize {
    int width;
    int height;
};

// A camera off the origin, turned on all three axes, on a screen of the parameter's size.
class TurnedCamera : public ::testing::TestWithParam<ScreenSize> {
  protected:
    TurnedCamera() {
        engine_.screen() = {GetParam().width, GetParam().height};
        GameObject* o = engine_.scene().CreateGameObject("Camera");
        // With an offset and a turn on all three axes, a swapped axis, a wrong sign or a wrong
        // rotation order can't cancel out as it could for a camera at the origin.
        o->transform().SetPosition({1.5f, 7.0f, -12.0f});
        o->transform().SetLocalEulerAngles({25.0f, -30.0f, 8.0f});
        camera_ = o->AddComponent<Camera>();
    }
    // Returned as floats so that ratios such as width over height are not cut down by integer
    // division.
    float width() const { return static_cast<float>(GetParam().width); }
    float height() const { return static_cast<float>(GetParam().height); }

    Engine engine_{EngineOptions{}};
    Camera* camera_ = nullptr;
};

TEST_P(TurnedCamera, PointsAlongARayComeBackToItsPixel) {
    for (float fov : {60.0f, 35.0f}) {
        camera_->SetFieldOfView(fov);
        // The fractions include 0 and 1, the very edges of the screen, where a perspective mapping
        // is stretched the most.
        for (float fx : {0.0f, 0.13f, 0.5f, 0.9f, 1.0f}) {
            for (float fy : {0.0f, 0.27f, 0.5f, 1.0f}) {
                glm::vec2 pixel{fx * width(), fy * height()};
                Ray ray = camera_->ScreenPointToRay(pixel);
                // The direction has unit length, so the distance passed to GetPoint is in world
                // units.
                EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
                for (float distance : {0.0f, 1.0f, 7.5f, 250.0f}) {
                    glm::vec3 screen = camera_->WorldToScreenPoint(ray.GetPoint(distance));
                    EXPECT_NEAR(screen.x, pixel.x, 0.02f) << fov << " " << distance;
                    EXPECT_NEAR(screen.y, pixel.y, 0.02f) << fov << " " << distance;
                    EXPECT_GT(screen.z, 0.0f);
                }
                // The ray starts on the near plane.
                EXPECT_NEAR(camera_->WorldToScreenPoint(ray.origin).z, camera_->nearClipPlane(),
                            1e-4f);
            }
        }
    }
}

TEST_P(TurnedCamera, ScreenAndWorldPointsRoundTrip) {
    for (glm::vec3 screen : {glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(width(), height(), 40.0f),
                             glm::vec3(0.25f * width(), 0.8f * height(), 3.0f),
                             glm::vec3(0.5f * width(), 0.5f * height(), 0.3f)}) {
        glm::vec3 world = camera_->ScreenToWorldPoint(screen);
        ExpectNear(camera_->WorldToScreenPoint(world), screen, 0.02f);
        // On the ray through the same pixel.
        Ray ray = camera_->ScreenPointToRay(glm::vec2(screen));
        glm::vec3 along = glm::normalize(world - ray.origin);
        // A point on the near plane is the ray's own origin, so the difference has no length and
        // no direction to compare. Nearer than that, the direction would point backwards.
        if (screen.z > camera_->nearClipPlane())
            ExpectNear(along, ray.direction, 1e-4f);
    }
    const glm::vec3 position = camera_->transform().position();
    for (glm::vec3 offset : {glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(3.0f, -2.0f, 20.0f),
                             glm::vec3(-1.0f, 1.0f, 2.0f)}) {
        // Offsets are in the camera's own axes, so every point lies in front of it.
        glm::vec3 world = position + camera_->transform().rotation() * offset;
        glm::vec3 screen = camera_->WorldToScreenPoint(world);
        // Turning the offset by the camera's rotation and adding its position undoes the view
        // transform, so the depth must be the offset's own z, for example 20 for (3, -2, 20).
        EXPECT_NEAR(screen.z, offset.z, 1e-4f);
        ExpectNear(camera_->ScreenToWorldPoint(screen), world, 1e-3f);
    }
}

TEST_P(TurnedCamera, CentreRayIsTheForward) {
    Ray ray = camera_->ScreenPointToRay({width() / 2.0f, height() / 2.0f});
    glm::vec3 forward = camera_->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    ExpectNear(ray.direction, forward, 1e-5f);
    ExpectNear(camera_->forward(), forward, 1e-6f);
    // Rays start on the near plane and not at the camera's position, which matters to code that
    // measures distances from the origin.
    ExpectNear(ray.origin, camera_->transform().position() + forward * camera_->nearClipPlane(),
               1e-4f);
}

TEST_P(TurnedCamera, FieldOfViewSpansTheScreenHeight) {
    const float fov = 50.0f;
    camera_->SetFieldOfView(fov);
    const float d = 10.0f;
    // The field of view is the full vertical angle, so half of it spans half the screen. At
    // distance 10, tan(25 degrees) gives about 4.66 units up to the top edge. On a 1080x1920
    // screen the width is then 4.66 * 0.5625, about 2.62 units to the side.
    const float halfHeight = d * std::tan(glm::radians(fov / 2.0f));
    const float halfWidth = halfHeight * width() / height();
    const glm::vec3 ahead = camera_->transform().position() + camera_->forward() * d;
    ExpectNear(camera_->WorldToScreenPoint(ahead + camera_->up() * halfHeight),
               {width() / 2.0f, height(), d}, 0.05f);
    ExpectNear(camera_->WorldToScreenPoint(ahead - camera_->up() * halfHeight),
               {width() / 2.0f, 0.0f, d}, 0.05f);
    ExpectNear(camera_->WorldToScreenPoint(ahead + camera_->right() * halfWidth),
               {width(), height() / 2.0f, d}, 0.05f);
}

// Covers portrait, landscape and a single pixel screen. The lambda names each run after its size,
// such as 1080x1920, so a failure shows which screen it belongs to, and the names must stay
// unique.
INSTANTIATE_TEST_SUITE_P(Screens, TurnedCamera,
                         ::testing::Values(ScreenSize{1080, 1920}, ScreenSize{1080, 2340},
                                           ScreenSize{1920, 1080}, ScreenSize{750, 1334},
                                           ScreenSize{1, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

class UnturnedCamera : public ::testing::Test {
  protected:
    UnturnedCamera() {
        camera_ = engine_.scene().CreateGameObject("Camera")->AddComponent<Camera>();
    }
    Engine engine_{EngineOptions{}};
    Camera* camera_ = nullptr;
};

TEST_F(UnturnedCamera, RightIsPlusXUpIsPlusYForwardIsPlusZ) {
    // The pixel values below rely on the engine's default screen: its centre is (540, 960).
    EXPECT_EQ(engine_.screen().width, 1080);
    EXPECT_EQ(engine_.screen().height, 1920);
    glm::vec3 centre = camera_->WorldToScreenPoint({0.0f, 0.0f, 5.0f});
    ExpectNear(centre, {540.0f, 960.0f, 5.0f}, 1e-3f);
    glm::vec3 right = camera_->WorldToScreenPoint({1.0f, 0.0f, 5.0f});
    EXPECT_GT(right.x, 540.0f);
    EXPECT_NEAR(right.y, 960.0f, 1e-3f);
    glm::vec3 up = camera_->WorldToScreenPoint({0.0f, 1.0f, 5.0f});
    EXPECT_GT(up.y, 960.0f);
    EXPECT_NEAR(up.x, 540.0f, 1e-3f);
    // A point behind the camera is still projected, and only its negative depth tells it apart.
    // Callers have to check z before using x and y.
    EXPECT_LT(camera_->WorldToScreenPoint({0.0f, 0.0f, -5.0f}).z, 0.0f);
    // The bottom-left pixel looks left and down.
    Ray corner = camera_->ScreenPointToRay({0.0f, 0.0f});
    EXPECT_LT(corner.direction.x, 0.0f);
    EXPECT_LT(corner.direction.y, 0.0f);
    EXPECT_GT(corner.direction.z, 0.0f);
}

TEST_F(UnturnedCamera, AnOrthographicCameraSeesABoxOfItsSize) {
    camera_->SetOrthographic(true);
    camera_->SetOrthographicSize(5.0f);
    // Half the screen height is 5 units at any distance; the width follows the aspect.
    for (float depth : {1.0f, 20.0f}) {
        // The orthographic size is half the visible height, so y = 5 lands on the top row at both
        // depths. Half the width is 5 * 1080 / 1920 = 2.8125 units, which lands on the right edge.
        ExpectNear(camera_->WorldToScreenPoint({0.0f, 5.0f, depth}), {540.0f, 1920.0f, depth},
                   1e-2f);
        ExpectNear(camera_->WorldToScreenPoint({5.0f * 1080.0f / 1920.0f, 0.0f, depth}),
                   {1080.0f, 960.0f, depth}, 1e-2f);
    }
    Ray ray = camera_->ScreenPointToRay({270.0f, 480.0f});
    // Orthographic rays are parallel: even from a pixel well off the centre the direction is
    // straight ahead, and only the origin differs.
    ExpectNear(ray.direction, {0.0f, 0.0f, 1.0f}, 1e-6f);
    glm::vec3 back = camera_->WorldToScreenPoint(ray.GetPoint(7.0f));
    EXPECT_NEAR(back.x, 270.0f, 1e-2f);
    EXPECT_NEAR(back.y, 480.0f, 1e-2f);
    glm::vec3 world = camera_->ScreenToWorldPoint({270.0f, 480.0f, 3.0f});
    ExpectNear(camera_->WorldToScreenPoint(world), {270.0f, 480.0f, 3.0f}, 1e-2f);
}

TEST_F(UnturnedCamera, ScreenSizeComesFromTheEngine) {
    glm::vec3 world{2.0f, 1.0f, 10.0f};
    glm::vec3 tall = camera_->WorldToScreenPoint(world);
    // The screen changes after the camera was made and without a step, so the camera has to use
    // the current size on every call. Doubling both sides keeps the aspect, so pixel positions
    // double and depth stays the same.
    engine_.screen() = {2160, 3840};
    glm::vec3 doubled = camera_->WorldToScreenPoint(world);
    ExpectNear(doubled, {tall.x * 2.0f, tall.y * 2.0f, tall.z}, 1e-2f);
    engine_.screen() = {1920, 1080};
    EXPECT_NEAR(camera_->aspect(), 1920.0f / 1080.0f, 1e-6f);
    // A wider screen at the same vertical field of view fits more: the point moves to the centre.
    glm::vec3 wide = camera_->WorldToScreenPoint(world);
    // Compared as fractions of the width, since the pixel counts differ. The aspect grows from
    // 0.5625 to about 1.78, so the point's relative distance from the centre shrinks to roughly a
    // third.
    EXPECT_LT(wide.x / 1920.0f, tall.x / 1080.0f);
}

TEST(EngineScreen, OptionsSetTheScreen) {
    EngineOptions options;
    options.screenWidth = 1080;
    options.screenHeight = 2340;
    Engine engine{std::move(options)};
    EXPECT_EQ(engine.screen().width, 1080);
    EXPECT_EQ(engine.screen().height, 2340);
}

TEST(EngineScreen, AResolutionRequestIsKeptAndSizesTheScreen) {
    LogCapture log;
    Engine engine{EngineOptions{}};
    engine.RequestScreenResolution(721, 1560, true);
    EXPECT_EQ(engine.lastScreenResolutionRequest(), (ScreenResolutionRequest{721, 1560, true}));
    EXPECT_EQ(engine.screen(), (Screen{721, 1560}));

    // A width of zero is refused with one log line, and the size from the earlier request stays in
    // force.
    engine.RequestScreenResolution(0, 1560, true);
    EXPECT_EQ(log.Count("Engine: screen resolution 0x1560 refused"), 1);
    EXPECT_EQ(engine.screen(), (Screen{721, 1560}));
}

class CameraScene : public ::testing::Test {
  protected:
    // Cameras are searched in the order they were created, so the order of calls to this helper
    // decides which one wins.
    Camera* AddCamera(const std::string& name, const std::string& tag) {
        GameObject* o = engine_.scene().CreateGameObject(name);
        o->SetTag(tag);
        return o->AddComponent<Camera>();
    }
    Engine engine_{EngineOptions{}};
};

TEST_F(CameraScene, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(engine_.scene()), nullptr);
    AddCamera("Untagged", "Untagged");
    EXPECT_EQ(Camera::main(engine_.scene()), nullptr);
    Camera* off = AddCamera("Disabled", "MainCamera");
    off->SetEnabled(false);
    Camera* hidden = AddCamera("Inactive", "MainCamera");
    hidden->gameObject().SetActive(false);
    Camera* doomed = AddCamera("Doomed", "MainCamera");
    Camera* main = AddCamera("Main", "MainCamera");
    Camera* second = AddCamera("Second", "MainCamera");
    // The disabled and the inactive camera were created earlier but are passed over, so the third
    // tagged one is chosen.
    EXPECT_EQ(Camera::main(engine_.scene()), doomed);
    // No step follows, so a camera whose object has been destroyed must stop counting immediately.
    engine_.scene().Destroy(&doomed->gameObject());
    EXPECT_EQ(Camera::main(engine_.scene()), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(engine_.scene()), second);
    // Enabling the oldest camera again puts it back in front: creation order counts, not which one
    // was enabled last.
    off->SetEnabled(true);
    EXPECT_EQ(Camera::main(engine_.scene()), off);
}

TEST(CameraTemplate, FieldsComeFromTheTemplate) {
    // Declared before the engine so that the directory outlives it.
    TempResources data;
    data.Write("Prefabs/Eye.json", R"({"name": "Eye", "tag": "MainCamera",
        "components": [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.5,
                        "farClipPlane": 80, "backgroundColor": "#336699"}]})");
    EngineOptions options;
    options.dataRoot = data.root();
    Engine engine{std::move(options)};
    // The capture starts once the engine is built, so the check at the end is about loading this
    // prefab: none of its fields may cause a log line.
    LogCapture log;
    ASSERT_NE(engine.resources().Instantiate("Prefabs/Eye"), nullptr);
    Camera* camera = Camera::main(engine.scene());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->fieldOfView(), 40.0f);
    EXPECT_EQ(camera->nearClipPlane(), 0.5f);
    EXPECT_EQ(camera->farClipPlane(), 80.0f);
    // Each pair of hex digits is one colour channel out of 255, so #336699 is 0.2, 0.4 and 0.6.
    ExpectNear(glm::vec3(camera->backgroundColor()), {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f},
               1e-6f);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace engine
