// The depth planes fitted to what a frame holds: everything drawn lies between them, they sit
// close around the board, and drawing with them clips nothing the camera's own planes show.
#include "platform/gles/view_depth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "core/level_manager.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/particle_burst.h"
#include "game/game_bootstrap.h"
#include "platform/gles/draw_queue.h"
#include "platform/gles/scene_renderer.h"
#include "progress/data_manager.h"
#include "window/game_window.h"
#include "window/offscreen_canvas.h"

namespace engine {
namespace {

const glm::vec3 kTowardsLight = glm::normalize(glm::vec3(-0.45f, 0.85f, -0.35f));

// The shipped main scene, headless, as the player first sees it.
class MainSceneDepth : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use camera_ without
    // checking it.
    void SetUp() override {
        game_ = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory());
        game_->screen() = {450, 800};
        ASSERT_TRUE(LoadMainScene(*game_));
        game_->RunFrames(30);
        camera_ = Camera::main(game_->scene());
        ASSERT_TRUE(camera_);
    }

    // The meshes' spheres as the renderer gathers them.
    struct Gathered {
        DrawQueue queue;
        std::vector<BoundingSphere> items;
        bool floor = false;
    };
    // The floor only sets a flag and gets no sphere, because SceneDepthRange takes it as a
    // separate argument. Particles stay in the queue and are read from there.
    Gathered Gather() {
        Gathered g{BuildDrawQueue(game_->scene(), *camera_, kTowardsLight), {}, false};
        for (const auto* draws : {&g.queue.opaque, &g.queue.transparent})
            for (const MeshDraw& draw : *draws) {
                if (draw.floor)
                    g.floor = true;
                else
                    g.items.push_back(Transformed(MeshBounds(*draw.mesh), draw.model));
            }
        return g;
    }
    // Signed distance from the eye along the view direction, the measure in which the near and far
    // planes are given. A point 20 ahead gives 20 however far it lies to the side; one behind the
    // camera gives a negative number.
    float Along(glm::vec3 p) const {
        return glm::dot(p - camera_->transform().position(), camera_->forward());
    }

    // Declared before game_ and so destroyed after it: the capture is still in place while the
    // engine shuts down.
    LogCapture quiet_;
    std::unique_ptr<Engine> game_;
    // Belongs to the scene of game_ and is not owned here.
    Camera* camera_ = nullptr;
};

TEST_F(MainSceneDepth, EverythingDrawnLiesBetweenPlanesCloseAroundTheBoard) {
    // Level 1 as shown, then a burst of sparks and confetti over it.
    for (bool effects : {false, true}) {
        if (effects) {
            Level* board = LevelManager::Instance()->CurrentLevelModel();
            ASSERT_TRUE(board);
            for (const char* prefab : {"Prefabs/Effects/HolderBurst", "Prefabs/Effects/Confetti"})
                if (GameObject* burst = game_->resources().Instantiate(prefab, &board->transform()))
                    for (auto* p : burst->GetComponentsInChildren<ParticleBurst>())
                        p->Play();
            // The bursts need some frames after Play for their particles to be under way when the
            // queue is built.
            game_->RunFrames(10);
        }
        const Gathered g = Gather();
        ASSERT_TRUE(g.floor);
        // With an empty list the loop over the spheres would pass without checking anything.
        ASSERT_GT(g.items.size(), 6u);
        const DepthRange range = SceneDepthRange(*camera_, g.items, g.queue, true);
        SCOPED_TRACE(effects ? "with effects" : "the board alone");
        // A sphere at distance d with radius r reaches from d - r to d + r, and both ends must fit
        // for nothing of the mesh to be cut.
        for (const BoundingSphere& s : g.items) {
            EXPECT_LE(range.nearPlane, Along(s.centre) - s.radius);
            EXPECT_GE(range.farPlane, Along(s.centre) + s.radius);
        }
        // Particles are not among the items, so the range has to take them from the queue by
        // itself.
        for (const ParticleDraw& p : g.queue.particles) {
            EXPECT_LE(range.nearPlane, Along(p.position) - p.size);
            EXPECT_GE(range.farPlane, Along(p.position) + p.size);
        }
        // Where the floor still shows as floor, and the view's lower edge meets it.
        const FloorFade fade = FloorFadeFor(*camera_, g.queue.groundY);
        EXPECT_GE(range.farPlane, Along(fade.centre) + fade.outer);
        // The camera's own planes are 0.3 and 1000 apart: over 3000 to one.
        EXPECT_LT(range.farPlane / range.nearPlane, 4.0f);
        // Fitting may narrow the camera's range but never widen it: what the camera's own planes
        // cut off stays cut off.
        EXPECT_GE(range.nearPlane, camera_->nearClipPlane());
        EXPECT_LE(range.farPlane, camera_->farClipPlane());
    }
}

TEST_F(MainSceneDepth, WhatTheRangeCannotFitLeavesTheCamerasOwnPlanes) {
    const DepthRange own = CameraDepthRange(*camera_);
    const glm::vec3 eye = camera_->transform().position();
    const glm::vec3 ahead = eye + camera_->forward() * 20.0f;
    struct Case {
        const char* what;
        std::vector<BoundingSphere> items;
        float nearPlane, farPlane;  // < 0: the camera's own
    };
    // A sphere 20 ahead with radius 1 reaches from 19 to 21, and the range adds a margin of 5
    // percent: 19 * 0.95 = 18.05 and 21 * 1.05 = 22.05. The two ends are settled separately: a
    // sphere around the eye gives up the near fit alone, and one 5000 ahead gives up the far fit
    // alone.
    const std::vector<Case> cases = {
        {"nothing drawn", {}, -1, -1},
        {"everything behind the camera", {{eye - camera_->forward() * 5.0f, 1.0f}}, -1, -1},
        {"something around the eye", {{eye, 2.0f}, {ahead, 1.0f}}, own.nearPlane, 21.0f * 1.05f},
        {"something past the far plane",
         {{ahead, 1.0f}, {eye + camera_->forward() * 5000.0f, 1.0f}},
         19.0f * 0.95f,
         own.farPlane},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty queue and the missing floor leave the spheres as the only thing to fit.
        const DepthRange range = SceneDepthRange(*camera_, c.items, DrawQueue{}, false);
        EXPECT_FLOAT_EQ(range.nearPlane, c.nearPlane < 0 ? own.nearPlane : c.nearPlane);
        EXPECT_FLOAT_EQ(range.farPlane, c.farPlane < 0 ? own.farPlane : c.farPlane);
    }
}

TEST(MeshBounds, HoldEveryPositionBeforeAndAfterTheTransform) {
    const Mesh torus = MakeTorus(0.32f, 0.12f, 48, 18);
    const BoundingSphere local = MeshBounds(torus);
    // The farthest point of a torus from its centre is the ring's radius plus the tube's: 0.32 +
    // 0.12 = 0.44.
    EXPECT_NEAR(local.radius, 0.44f, 1e-3f);
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(2, 1, -3));
    model = glm::rotate(model, 0.7f, glm::normalize(glm::vec3(1, 2, 0)));
    // The last factor applies first: points are scaled, then turned, then moved. Stretching one
    // axis turns the sphere into an ellipsoid, so the radius has to allow for the largest factor;
    // 0.44 * 2.5 = 1.1 is enough in any direction.
    model = glm::scale(model, glm::vec3(1.0f, 2.5f, 1.0f));
    const BoundingSphere moved = Transformed(local, model);
    for (const glm::vec3& p : torus.positions)
        EXPECT_LE(glm::length(glm::vec3(model * glm::vec4(p, 1.0f)) - moved.centre),
                  moved.radius + 1e-4f);
}

// Drawn with the fitted planes and with the camera's own, into the same 24-bit depth: what
// differs is depth rounding at touching surfaces, never a clipped ring or floor.
TEST(FittedDepth, ClipsNothingTheCamerasOwnPlanesShow) {
    if (!DisplayAvailable())
        GTEST_SKIP() << "no display (run inside xvfb-run)";
    LogCapture quiet;
    constexpr WindowSize kSize{450, 800};
    auto game = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory());
    std::string why;
    auto frontend = OpenMainScene(*game, kSize, why);
    ASSERT_TRUE(frontend) << why;
    game->RunFrames(30);
    SceneRenderer renderer;
    ASSERT_TRUE(renderer.Init());
    OffscreenCanvas canvas(kSize);
    ASSERT_TRUE(canvas.complete());
    const auto fitted = canvas.Draw(renderer, game->scene());
    renderer.SetDepthFitting(false);
    // No frame runs between the two draws, so the scene is the same and only the planes differ.
    const auto own = canvas.Draw(renderer, game->scene());
    ASSERT_EQ(fitted.size(), own.size());
    int differing = 0;
    // Steps over four bytes a pixel and leaves the alpha out. The sum is taken before the
    // comparison, which adds 0 or 1: channel differences of 3, 2 and 1 make 6 and are let pass,
    // while 3, 3 and 1 make 7 and count.
    for (std::size_t i = 0; i < fitted.size(); i += 4)
        differing += std::abs(fitted[i] - own[i]) + std::abs(fitted[i + 1] - own[i + 1]) +
                         std::abs(fitted[i + 2] - own[i + 2]) >
                     6;
    // 450 * 800 / 1000 = 360: fewer than one pixel in a thousand may differ.
    EXPECT_LT(differing, kSize.width * kSize.height / 1000);
}

}  // namespace
}  // namespace engine
