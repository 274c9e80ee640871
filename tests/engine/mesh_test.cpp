#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "temp_resources.h"

namespace engine {
namespace {

struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
};

Bounds BoundsOf(const Mesh& mesh) {
    Bounds b;
    for (const glm::vec3& p : mesh.positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// What every generated mesh must satisfy to be drawn and lit at all.
void ExpectWellFormed(const Mesh& mesh) {
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        ASSERT_TRUE(std::isfinite(mesh.positions[i].x) && std::isfinite(mesh.positions[i].y) &&
                    std::isfinite(mesh.positions[i].z))
            << i;
        ASSERT_NEAR(glm::length(mesh.normals[i]), 1.0f, 1e-5f) << i;
    }
    for (std::uint32_t index : mesh.indices)
        ASSERT_LT(index, mesh.positions.size());
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        std::uint32_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1],
                      c = mesh.indices[3 * t + 2];
        glm::vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a],
                                    mesh.positions[c] - mesh.positions[a]);
        glm::vec3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        ASSERT_GT(glm::dot(face, normal), 0.0f) << "triangle " << t << " faces inwards";
    }
}

TEST(MeshGenerators, CountsAndShape) {
    struct Case {
        const char* name;
        std::function<Mesh()> make;
        std::size_t vertices;
        std::size_t triangles;
        glm::vec3 min, max;
    };
    const Case cases[] = {
        {"torus",
         [] { return MakeTorus(0.5f, 0.12f, 24, 12); },
         24 * 12,
         2 * 24 * 12,
         {-0.62f, -0.12f, -0.62f},
         {0.62f, 0.12f, 0.62f}},
        {"cylinder",
         [] { return MakeCylinder(0.2f, 1.5f, 16); },
         4 * 16 + 2,
         4 * 16,
         {-0.2f, 0.0f, -0.2f},
         {0.2f, 1.5f, 0.2f}},
        {"box",
         [] {
             return MakeBox({1.0f, 2.0f, 3.0f});
         },
         24,
         12,
         {-0.5f, -1.0f, -1.5f},
         {0.5f, 1.0f, 1.5f}},
        {"plane",
         [] {
             return MakePlane({4.0f, 2.0f});
         },
         4,
         2,
         {-2.0f, 0.0f, -1.0f},
         {2.0f, 0.0f, 1.0f}},
        // Sizes below the minimum and odd segment counts are clamped.
        {"torus, no segments",
         [] { return MakeTorus(1.0f, 0.2f, 0, -4); },
         9,
         18,
         // Three points round the ring and the tube: cos 120 = -0.5, sin 120 = sqrt(3) / 2.
         {-0.6f, -0.1f * std::sqrt(3.0f), -0.6f * std::sqrt(3.0f)},
         {1.2f, 0.1f * std::sqrt(3.0f), 0.6f * std::sqrt(3.0f)}},
        {"cylinder, too many segments",
         [] { return MakeCylinder(0.5f, 1.0f, 100000); },
         4 * 1024 + 2,
         4 * 1024,
         {-0.5f, 0.0f, -0.5f},
         {0.5f, 1.0f, 0.5f}},
        {"box, nothing",
         [] {
             return MakeBox({0.0f, -2.0f, NAN});
         },
         24,
         12,
         {-5e-5f, -1.0f, -5e-5f},
         {5e-5f, 1.0f, 5e-5f}},
        {"plane, negative",
         [] {
             return MakePlane({-4.0f, 0.0f});
         },
         4,
         2,
         {-2.0f, 0.0f, -5e-5f},
         {2.0f, 0.0f, 5e-5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh = c.make();
        EXPECT_EQ(mesh.vertexCount(), c.vertices);
        EXPECT_EQ(mesh.triangleCount(), c.triangles);
        ExpectWellFormed(mesh);
        Bounds b = BoundsOf(mesh);
        ExpectNear(b.min, c.min, 1e-5f);
        ExpectNear(b.max, c.max, 1e-5f);
    }
}

TEST(MeshGenerators, TorusPointsSitOnTheTube) {
    const float major = 0.5f;
    const float minor = 0.12f;
    Mesh torus = MakeTorus(major, minor, 32, 10);
    for (std::size_t i = 0; i < torus.vertexCount(); ++i) {
        const glm::vec3& p = torus.positions[i];
        float fromAxis = std::hypot(p.x, p.z);
        // The middle of the tube nearest to the point, on the ring in the XZ plane.
        glm::vec3 middle = glm::vec3(p.x, 0.0f, p.z) * (major / fromAxis);
        EXPECT_NEAR(glm::length(p - middle), minor, 1e-5f) << i;
        ExpectNear(torus.normals[i], (p - middle) / minor, 1e-4f);
    }
}

TEST(MeshGenerators, CylinderSideStandsOnTheBase) {
    Mesh cylinder = MakeCylinder(0.3f, 2.0f, 12);
    for (std::size_t i = 0; i < cylinder.vertexCount(); ++i) {
        const glm::vec3& p = cylinder.positions[i];
        const glm::vec3& n = cylinder.normals[i];
        EXPECT_TRUE(p.y == 0.0f || p.y == 2.0f) << i;
        if (n.y == 0.0f) {
            // Side: on the mantle, facing straight out.
            EXPECT_NEAR(std::hypot(p.x, p.z), 0.3f, 1e-5f) << i;
            ExpectNear(n, glm::vec3(p.x, 0.0f, p.z) / 0.3f, 1e-5f);
        } else {
            // Caps face up at the top and down at the base.
            EXPECT_EQ(n.y, p.y == 0.0f ? -1.0f : 1.0f) << i;
        }
    }
}

// A data folder with a red material shared by ring templates.
class RingTemplates : public ::testing::Test {
  protected:
    RingTemplates() {
        data_.Write("Materials/Red.json", R"({"color": "#FF0000"})");
        data_.Write("Prefabs/Ring.json", R"({"name": "Ring", "components": [{"type":
            "MeshRenderer", "meshKind": "torus", "radius": 0.4, "tubeRadius": 0.1,
            "segments": 20, "tubeSegments": 8, "material": "Materials/Red"}]})");
        data_.Write("Prefabs/Stick.json", R"({"name": "Stick", "components": [{"type":
            "MeshRenderer", "meshKind": "cylinder", "radius": 0.05, "height": 2,
            "segments": 10}]})");
        data_.Write("Prefabs/Ball.json", R"({"name": "Ball", "components": [{"type":
            "MeshRenderer", "meshKind": "sphere"}]})");
        EngineOptions options;
        options.dataRoot = data_.root();
        engine_ = std::make_unique<Engine>(std::move(options));
    }
    MeshRenderer* Make(const char* path) {
        GameObject* o = engine_->resources().Instantiate(path);
        return o ? o->GetComponent<MeshRenderer>() : nullptr;
    }

    TempResources data_;
    LogCapture log_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(RingTemplates, TemplateFieldsPickTheGenerator) {
    MeshRenderer* ring = Make("Prefabs/Ring");
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(ring->mesh(), nullptr);
    EXPECT_EQ(ring->mesh()->vertexCount(), 20u * 8u);
    Bounds b = BoundsOf(*ring->mesh());
    EXPECT_NEAR(b.max.x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.max.y, 0.1f, 1e-5f);
    ASSERT_NE(ring->sharedMaterial(), nullptr);
    EXPECT_EQ(ring->sharedMaterial()->color, Color(1.0f, 0.0f, 0.0f, 1.0f));

    MeshRenderer* stick = Make("Prefabs/Stick");
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(stick->mesh(), nullptr);
    EXPECT_EQ(stick->mesh()->vertexCount(), 4u * 10u + 2u);
    EXPECT_NEAR(BoundsOf(*stick->mesh()).max.y, 2.0f, 1e-6f);
    EXPECT_EQ(stick->sharedMaterial(), nullptr);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(RingTemplates, UnknownMeshKindIsReported) {
    MeshRenderer* ball = Make("Prefabs/Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->mesh(), nullptr);
    EXPECT_EQ(log_.CountContaining("unknown mesh kind \"sphere\""), 1);
}

TEST_F(RingTemplates, EachRingColoursItsOwnCopy) {
    MeshRenderer* first = Make("Prefabs/Ring");
    MeshRenderer* second = Make("Prefabs/Ring");
    ASSERT_TRUE(first && second);
    std::shared_ptr<Material> shared = first->sharedMaterial();
    ASSERT_EQ(second->sharedMaterial(), shared);  // one asset, loaded once

    Material& own = first->material();
    own.color = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(&first->material(), &own);  // copied once, not on every call
    EXPECT_EQ(first->sharedMaterial().get(), &own);
    EXPECT_EQ(shared->color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(second->sharedMaterial()->color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(engine_->resources().LoadMaterial("Materials/Red")->color,
              Color(1.0f, 0.0f, 0.0f, 1.0f));

    second->material().color = {0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(first->material().color, Color(0.0f, 0.0f, 1.0f, 1.0f));

    // Back to the shared look; a later edit copies again instead of touching the asset.
    first->SetSharedMaterial(shared);
    EXPECT_EQ(first->sharedMaterial(), shared);
    first->material().color = {1.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(shared->color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(first->sharedMaterial(), shared);
}

TEST_F(RingTemplates, RendererWithoutMaterialGetsADefaultOne) {
    MeshRenderer* stick = Make("Prefabs/Stick");
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->material().color, Color(1.0f));
    EXPECT_NE(stick->sharedMaterial(), nullptr);
}

TEST_F(RingTemplates, SetShapeRebuildsTheMesh) {
    MeshRenderer* stick = Make("Prefabs/Stick");
    ASSERT_NE(stick, nullptr);
    MeshShape shape;
    shape.kind = "box";
    shape.size = {2.0f, 3.0f, 4.0f};
    stick->SetShape(shape);
    ASSERT_NE(stick->mesh(), nullptr);
    EXPECT_EQ(stick->mesh()->vertexCount(), 24u);
    ExpectNear(BoundsOf(*stick->mesh()).max, {1.0f, 1.5f, 2.0f}, 1e-6f);
    shape.kind = "plane";
    stick->SetShape(shape);
    ASSERT_NE(stick->mesh(), nullptr);
    ExpectNear(BoundsOf(*stick->mesh()).max, {1.0f, 0.0f, 2.0f}, 1e-6f);
    shape.kind.clear();
    stick->SetShape(shape);
    EXPECT_EQ(stick->mesh(), nullptr);
}

}  // namespace
}  // namespace engine
