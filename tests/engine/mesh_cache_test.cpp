/*
 * Checks that renderers with equal shapes share one mesh through the engine's cache, that a change
 * in a shape field leads to a different mesh, and that the cache does not keep a mesh alive by
 * itself. Each test gets a fixture and so an engine of its own, which lets the cache counts start
 * afresh.
 */
#include "engine/render/mesh_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

// Leaves the remaining fields at their defaults, so a case can change one field and differ in
// nothing else.
MeshShape Ring() {
    MeshShape shape;
    shape.kind = "torus";
    shape.radius = 0.32f;
    shape.tubeRadius = 0.12f;
    return shape;
}

// Renderers made in one engine.
class Renderers : public ::testing::Test {
  protected:
    MeshRenderer* Make(const MeshShape& shape) {
        auto* r = engine_.scene().CreateGameObject("Shape")->AddComponent<MeshRenderer>();
        r->SetShape(shape);
        return r;
    }
    Engine engine_{EngineOptions{}};
};

TEST_F(Renderers, EqualShapesShareOneMesh) {
    MeshRenderer* a = Make(Ring());
    MeshRenderer* b = Make(Ring());
    ASSERT_NE(a->mesh(), nullptr);
    EXPECT_EQ(a->mesh(), b->mesh());
    EXPECT_EQ(engine_.meshes().size(), 1);
}

TEST_F(Renderers, ShapesThatDifferInAnyFieldGetMeshesOfTheirOwn) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*change)(MeshShape&);
    };
    const std::vector<Case> cases = {
        {"kind", [](MeshShape& s) { s.kind = "cylinder"; }},
        {"radius", [](MeshShape& s) { s.radius = 0.33f; }},
        {"tube", [](MeshShape& s) { s.tubeRadius = 0.1f; }},
        {"segments", [](MeshShape& s) { s.segments = 24; }},
        {"profile", [](MeshShape& s) { s.profile = "square"; }},
        {"twist", [](MeshShape& s) { s.twist = 90.0f; }},
        {"beads", [](MeshShape& s) { s.beads = 8; }},
        {"faceted", [](MeshShape& s) { s.faceted = true; }},
    };
    MeshRenderer* plain = Make(Ring());
    for (const Case& c : cases) {
        MeshShape shape = Ring();
        c.change(shape);
        MeshRenderer* other = Make(shape);
        ASSERT_NE(other->mesh(), nullptr) << c.what;
        EXPECT_NE(other->mesh(), plain->mesh()) << c.what;
        // A third renderer with the changed shape must share the second one's mesh. Without this,
        // a cache that never shared at all would pass too.
        EXPECT_EQ(Make(shape)->mesh(), other->mesh()) << c.what;
    }
}

TEST_F(Renderers, AMeshNothingShowsIsLetGoAndMadeAnewWhenAskedAgain) {
    MeshRenderer* a = Make(Ring());
    // Watches the mesh without owning it; a shared pointer here would keep it alive and the check
    // on expiry would fail.
    std::weak_ptr<Mesh> first = a->mesh();
    a->SetMesh(nullptr);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(engine_.meshes().size(), 0);
    MeshRenderer* b = Make(Ring());
    ASSERT_NE(b->mesh(), nullptr);
    // Ring() sets no segment counts, so this also pins the defaults to a count of 32 * 12 = 384
    // vertices.
    EXPECT_EQ(b->mesh()->vertexCount(), MakeTorus(0.32f, 0.12f, 32, 12).vertexCount());
    EXPECT_EQ(engine_.meshes().size(), 1);
}

}  // namespace
}  // namespace engine
