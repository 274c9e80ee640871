#include "platform/gles/draw_queue.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/ground_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/runtime/engine.h"
#include "platform/gles/scene_renderer.h"

namespace engine {
namespace {

const glm::vec3 kTowardsLight = glm::normalize(glm::vec3(-0.45f, 0.85f, -0.35f));

// A board seen from above and behind, as the game's camera sees it: a ground plane, one holder
// (base and stick under an object tagged Holder), rings resting and lifted, and a hint ring.
class SmallBoard : public ::testing::Test {
  protected:
    SmallBoard() {
        engine_.screen() = {450, 800};
        GameObject* cam = engine_.scene().CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0.0f, 15.0f, -9.0f});
        cam->transform().SetLocalEulerAngles({58.0f, 0.0f, 0.0f});
        camera_ = cam->AddComponent<Camera>();

        ground_ = Renderer("Ground", nullptr, {0, 0, 0}, Shape("plane"));
        holder_ = engine_.scene().CreateGameObject("Holder");
        holder_->SetTag("Holder");
        GameObject* holder = holder_;
        base_ = Renderer("Base", &holder->transform(), {0, 0, 0}, Shape("cylinder", 0.5f));
        GameObject* sticks = engine_.scene().CreateGameObject("StickParent", &holder->transform());
        stick_ = Renderer("Stick", &sticks->transform(), {0, 0.08f, 0}, Shape("cylinder", 0.07f));
        resting_ = Renderer("Ring", nullptr, {0, 0.2f, 0}, Shape("torus", 0.32f, 0.12f));
        lifted_ = Renderer("Lifted", nullptr, {0, 2.0f, 0}, Shape("torus", 0.32f, 0.12f));
        hint_ = Renderer("Hint", nullptr, {2, 0.2f, 0}, Shape("torus", 0.32f, 0.12f));
        hint_->material().transparent = true;
        hint_->material().color.a = 0.4f;
    }

    static MeshShape Shape(const char* kind, float radius = 0.5f, float tube = 0.15f) {
        MeshShape shape;
        shape.kind = kind;
        shape.radius = radius;
        shape.tubeRadius = tube;
        return shape;
    }
    MeshRenderer* Renderer(const char* name, Transform* parent, glm::vec3 at, MeshShape shape) {
        GameObject* o = engine_.scene().CreateGameObject(name, parent);
        o->transform().SetLocalPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetShape(shape);
        return r;
    }
    DrawQueue Queue() { return BuildDrawQueue(engine_.scene(), *camera_, kTowardsLight); }

    Engine engine_{EngineOptions{}};
    Camera* camera_ = nullptr;
    GameObject* holder_ = nullptr;
    MeshRenderer *ground_, *base_, *stick_, *resting_, *lifted_, *hint_;
};

// Renderers of one shape share their mesh: a draw is the renderer's by mesh and place.
int CountMesh(const std::vector<MeshDraw>& draws, const MeshRenderer* r) {
    int n = 0;
    for (const auto& d : draws)
        n += d.mesh == r->mesh() && d.model == r->transform().localToWorldMatrix();
    return n;
}

TEST_F(SmallBoard, OpaqueAndTranslucentMeshesGoToTheirOwnPass) {
    DrawQueue q = Queue();
    for (const MeshRenderer* r : {ground_, base_, stick_, resting_, lifted_}) {
        EXPECT_EQ(CountMesh(q.opaque, r), 1) << r->gameObject().name();
        EXPECT_EQ(CountMesh(q.transparent, r), 0) << r->gameObject().name();
    }
    EXPECT_EQ(CountMesh(q.transparent, hint_), 1);
    EXPECT_EQ(CountMesh(q.opaque, hint_), 0);
    ASSERT_EQ(q.transparent.size(), 1u);
    EXPECT_FLOAT_EQ(q.transparent[0].material->color.a, 0.4f);
    // Only the plane is the floor.
    for (const auto& d : q.opaque)
        EXPECT_EQ(d.floor, d.mesh == ground_->mesh());
}

TEST_F(SmallBoard, HiddenDisabledAndMeshlessRenderersAreNotDrawn) {
    resting_->gameObject().SetActive(false);
    stick_->SetEnabled(false);
    base_->SetMesh(nullptr);
    DrawQueue q = Queue();
    EXPECT_EQ(q.opaque.size(), 2u);  // the ground and the lifted ring
    EXPECT_EQ(CountMesh(q.opaque, resting_), 0);
    EXPECT_EQ(CountMesh(q.opaque, stick_), 0);
    // Nothing drawn, nothing to shadow: only the lifted ring casts one.
    EXPECT_EQ(q.shadows.size(), 1u);
}

TEST_F(SmallBoard, TranslucentMeshesAreDrawnFarthestFirst) {
    // Three more hint rings at increasing distance from the camera, created out of order.
    for (float z : {4.0f, -3.0f, 9.0f}) {
        auto* r = Renderer("Glass", nullptr, {0, 0.5f, z}, Shape("torus"));
        r->material().transparent = true;
    }
    DrawQueue q = Queue();
    ASSERT_EQ(q.transparent.size(), 4u);
    for (std::size_t i = 1; i < q.transparent.size(); ++i)
        EXPECT_GT(q.transparent[i - 1].viewDepth, q.transparent[i].viewDepth) << i;
    EXPECT_NEAR(q.transparent.front().model[3].z, 9.0f, 1e-5f);
    EXPECT_NEAR(q.transparent.back().model[3].z, -3.0f, 1e-5f);
}

TEST_F(SmallBoard, HolderBasesAndRingsCastShadowsOnTheGround) {
    // The floor and the holder standing on it are lower than the origin.
    ground_->transform().SetLocalPosition({0, -0.5f, 0});
    holder_->transform().SetLocalPosition({0, -0.5f, 0});
    DrawQueue q = Queue();
    EXPECT_FLOAT_EQ(q.groundY, -0.5f);
    // Base, resting ring, lifted ring; not the stick, not the translucent hint.
    ASSERT_EQ(q.shadows.size(), 3u);
    const ContactShadow& base = q.shadows[0];
    const ContactShadow& resting = q.shadows[1];
    const ContactShadow& lifted = q.shadows[2];
    for (const auto& s : q.shadows)
        EXPECT_FLOAT_EQ(s.centre.y, -0.5f);
    // Blurred beyond the footprint so that it shows around the base.
    EXPECT_GT(base.radius, 0.5f);
    EXPECT_NEAR(base.centre.x, 0.0f, 1e-5f);
    // A lifted ring: fainter, wider, and slid away from the light (the light is at -x, -z).
    EXPECT_LT(lifted.strength, resting.strength);
    EXPECT_GT(lifted.radius, resting.radius);
    EXPECT_GT(lifted.centre.x, resting.centre.x);
    EXPECT_GT(lifted.centre.z, resting.centre.z);
}

TEST_F(SmallBoard, ARingHighAboveTheBoardCastsNoShadow) {
    lifted_->transform().SetLocalPosition({0, 40.0f, 0});
    EXPECT_EQ(Queue().shadows.size(), 2u);
}

TEST_F(SmallBoard, AScaledRingCastsAScaledShadow) {
    resting_->transform().SetLocalPosition({0, 0.1f, 0});  // on the ground at either scale
    float before = Queue().shadows[1].radius;
    resting_->transform().SetLocalScale(glm::vec3(2.0f));
    EXPECT_NEAR(Queue().shadows[1].radius, before * 2.0f, 1e-4f);
}

// The GL matrices must put a point on the very pixel the engine's camera maps it to, or taps
// would land beside what the player sees.
TEST_F(SmallBoard, APlayingBurstIsDrawnParticleByParticleAndNothingOnceOver) {
    GameObject* sparks = engine_.scene().CreateGameObject("Sparks");
    sparks->transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto* burst = sparks->AddComponent<ParticleBurst>();
    burst->SetColor({0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_TRUE(Queue().particles.empty()) << "not played yet";
    burst->Play();
    DrawQueue playing = Queue();
    ASSERT_EQ(playing.particles.size(), burst->particles().size());
    ASSERT_FALSE(playing.particles.empty());
    EXPECT_EQ(playing.particles.front().color, Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(playing.particles.front().confetti);
    engine_.RunSeconds(2.0f);
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_TRUE(Queue().particles.empty());
}

TEST_F(SmallBoard, AGroundShadowLiesOnTheGroundRightUnderItsObject) {
    GameObject* lifted = engine_.scene().CreateGameObject("LiftShadow");
    lifted->transform().SetPosition({1.5f, 2.0f, -0.5f});
    auto* shadow = lifted->AddComponent<GroundShadow>();
    shadow->SetRadius(0.6f);
    shadow->SetStrength(0.3f);
    const std::size_t others = Queue().shadows.size() - 1;
    DrawQueue queue = Queue();
    ASSERT_EQ(queue.shadows.size(), others + 1);
    const ContactShadow& s = queue.shadows.back();
    EXPECT_EQ(s.centre, glm::vec3(1.5f, 0.0f, -0.5f));
    EXPECT_EQ(s.radius, 0.6f);
    EXPECT_EQ(s.strength, 0.3f);
    shadow->SetEnabled(false);
    EXPECT_EQ(Queue().shadows.size(), others);
}

TEST_F(SmallBoard, TheDrawnPixelIsTheCameraScreenPoint) {
    for (glm::ivec2 screen : {glm::ivec2(450, 800), glm::ivec2(1080, 1920), glm::ivec2(800, 450)}) {
        engine_.screen() = {screen.x, screen.y};
        camera_->SetFieldOfView(40.0f);
        // Where a point lands does not depend on the depth planes.
        glm::mat4 vp = CameraProjection(*camera_, {4.0f, 60.0f}) * CameraView(*camera_);
        for (glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(-2.4f, 0.5f, 1.5f),
                                glm::vec3(3, 1.2f, -3), glm::vec3(0.3f, 2, 6)}) {
            glm::vec4 clip = vp * glm::vec4(world, 1.0f);
            ASSERT_GT(clip.w, 0.0f);
            glm::vec2 ndc = glm::vec2(clip) / clip.w;
            glm::vec2 drawn = (ndc * 0.5f + 0.5f) * glm::vec2(screen);
            glm::vec3 expected = camera_->WorldToScreenPoint(world);
            EXPECT_NEAR(drawn.x, expected.x, 0.05f) << screen.x << "x" << screen.y;
            EXPECT_NEAR(drawn.y, expected.y, 0.05f) << screen.x << "x" << screen.y;
            // In front of the camera, inside the depth range.
            EXPECT_GT(clip.z / clip.w, -1.0f);
            EXPECT_LT(clip.z / clip.w, 1.0f);
        }
    }
}

}  // namespace
}  // namespace engine
