/*
 * Checks the mesh generators and the renderer that picks among them. The first tests call the
 * generators directly and compare counts, bounds, normals and triangle direction with values
 * worked out by hand, including sizes and segment counts out of range. The later ones write
 * templates into a temporary data folder, load them through an engine and follow the fields to the
 * mesh and the material. ExpectWellFormed is the shared ground rule, applied to smooth, profiled,
 * beaded and faceted meshes alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <limits>
#include <optional>
#include <string>

#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/runtime/engine.h"
#include "temp_resources.h"

namespace engine {
namespace {

// Starts inside out, so the first point sets both ends; a mesh without points leaves min above
// max. The upper end needs lowest(), because min() of a float is the smallest positive value, not
// the most negative.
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

// The tolerance is absolute and applies to each axis; 0 asks for equal values.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// What every generated mesh must satisfy to be drawn and lit at all.
void ExpectWellFormed(const Mesh& mesh) {
    // An ASSERT here leaves only this helper, not the calling test. It does stop the later steps,
    // which index one array by the size of another.
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        ASSERT_TRUE(std::isfinite(mesh.positions[i].x) && std::isfinite(mesh.positions[i].y) &&
                    std::isfinite(mesh.positions[i].z))
            << i;
        ASSERT_NEAR(glm::length(mesh.normals[i]), 1.0f, 1e-5f) << i;
    }
    // Has to come before the triangle loop, which reads positions and normals through these
    // indices.
    for (std::uint32_t index : mesh.indices)
        ASSERT_LT(index, mesh.positions.size());
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        std::uint32_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1],
                      c = mesh.indices[3 * t + 2];
        // The cross product points to the side from which a, b, c run counter-clockwise. For a =
        // (0,0,0), b = (0,0,1), c = (1,0,0) it is (0,1,0), so that triangle faces up.
        glm::vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a],
                                    mesh.positions[c] - mesh.positions[a]);
        // Only the sign of the dot product counts, so the sum need not be normalized. A triangle
        // without area gives 0 and fails as well.
        glm::vec3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        ASSERT_GT(glm::dot(face, normal), 0.0f) << "triangle " << t << " faces inwards";
    }
}

TEST(MeshGenerators, CountsAndShape) {
    struct Case {
        const char* name;
        // A function rather than a finished mesh, so each one is built inside the loop under its
        // own trace name.
        std::function<Mesh()> make;
        std::size_t vertices;
        std::size_t triangles;
        glm::vec3 min, max;
    };
    // A torus shares its seam vertices: 24 * 12 of them, with two triangles for each. A cylinder
    // has two rows for the side, one rim for each cap and two cap centres, 4 * 16 + 2 = 66, and
    // per segment two side triangles and one in each cap. The segment counts are multiples of four
    // where the bounds are the full radius, so that vertices land on the axes. With no segments
    // asked for, three by three remain: 9 vertices.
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
             // The sign of a size is dropped, so -2 reaches 1 either way. Zero and NaN become a
             // side of 1e-4, and half of that, 5e-5, is the bound.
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

// A holder's foot: two rounded steps, the upper one narrower, filling its radius and height.
TEST(MeshGenerators, PlinthIsASteppedRoundedFoot) {
    // An ordinary foot, then one with no bevel and few segments, then a bevel far larger than the
    // foot with 2000 segments. The last must still keep to its radius and height.
    const struct {
        float radius, height, bevel;
        int segments;
    } cases[] = {{0.5f, 0.08f, 0.025f, 48}, {1.0f, 0.5f, 0.0f, 4}, {0.3f, 0.1f, 5.0f, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        Mesh plinth = MakePlinth(c.radius, c.height, c.bevel, c.segments);
        ExpectWellFormed(plinth);
        Bounds b = BoundsOf(plinth);
        ExpectNear(b.min, {-c.radius, 0.0f, -c.radius}, 1e-4f);
        ExpectNear(b.max, {c.radius, c.height, c.radius}, 1e-4f);
        // The upper step begins at 0.6 of the height and keeps within 0.84 of the radius. For
        // radius 0.5 and height 0.08, points above 0.0481 must lie within 0.42 of the axis. The
        // count makes sure that the check met any points at all.
        int upper = 0;
        for (const glm::vec3& p : plinth.positions)
            if (p.y > 0.6f * c.height + 1e-4f) {
                ++upper;
                EXPECT_LE(glm::length(glm::vec2(p.x, p.z)), 0.84f * c.radius + 1e-4f);
            }
        EXPECT_GT(upper, 0) << "an upper step";
    }
    // Takes the route by kind name as well, with the other fields left at their defaults.
    auto shape = MeshShape{};
    shape.kind = "plinth";
    ASSERT_NE(BuildMesh(shape), nullptr);
}

TEST(MeshGenerators, TorusPointsSitOnTheTube) {
    const float major = 0.5f;
    const float minor = 0.12f;
    Mesh torus = MakeTorus(major, minor, 32, 10);
    for (std::size_t i = 0; i < torus.vertexCount(); ++i) {
        const glm::vec3& p = torus.positions[i];
        // Scaling (x, 0, z) by major / fromAxis moves the point onto the tube's centre line. The
        // divisor cannot reach zero, as the hole leaves at least 0.5 - 0.12 = 0.38.
        float fromAxis = std::hypot(p.x, p.z);
        // The middle of the tube nearest to the point, on the ring in the XZ plane.
        glm::vec3 middle = glm::vec3(p.x, 0.0f, p.z) * (major / fromAxis);
        EXPECT_NEAR(glm::length(p - middle), minor, 1e-5f) << i;
        // The offset from the centre line is minor long, so dividing by minor gives the unit
        // normal.
        ExpectNear(torus.normals[i], (p - middle) / minor, 1e-4f);
    }
}

TEST(MeshGenerators, CylinderSideStandsOnTheBase) {
    Mesh cylinder = MakeCylinder(0.3f, 2.0f, 12);
    for (std::size_t i = 0; i < cylinder.vertexCount(); ++i) {
        const glm::vec3& p = cylinder.positions[i];
        const glm::vec3& n = cylinder.normals[i];
        EXPECT_TRUE(p.y == 0.0f || p.y == 2.0f) << i;
        // Cap normals are vertical and side normals level, so an exact zero tells the two apart,
        // even at the rims where side and cap vertices share a position.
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

// The space a ring may take on a holder: within `outer` of the axis and `half` above or below.
void ExpectWithinRing(const Mesh& mesh, float outer, float half) {
    // Distance from the axis and height are checked apart, not as distance from the tube's centre.
    // A square profile may therefore fill the corners outside the round tube.
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        const glm::vec3& p = mesh.positions[i];
        ASSERT_LE(std::hypot(p.x, p.z), outer + 1e-5f) << i;
        ASSERT_LE(std::abs(p.y), half + 1e-5f) << i;
    }
}

TEST(RingVariations, EveryProfileIsClosedAndStaysInTheRingBounds) {
    struct Case {
        RingProfile profile;
        std::size_t sides;
        float symmetry;  // degrees after which the profile looks the same
    };
    // A star has a tip and a notch for each of its five points, hence 10 sides but a repeat every
    // 360 / 5 = 72 degrees. A flat profile repeats only after half a turn.
    const Case cases[] = {{RingProfile::Square, 4, 90},
                          {RingProfile::Flat, 8, 180},
                          {RingProfile::Diamond, 4, 90},
                          {RingProfile::Hex, 6, 60},
                          {RingProfile::Star, 10, 72}};
    const float major = 0.32f, minor = 0.12f;
    const int ring = 24;
    for (const Case& c : cases) {
        // No twist, one step of symmetry, three steps backwards, an angle that fits none of the
        // profiles, and one past a full turn. The seam has to close for all of them, so a twist
        // that does not fit cannot be used just as given.
        for (float twist : {0.0f, c.symmetry, -3.0f * c.symmetry, 33.0f, 400.0f}) {
            SCOPED_TRACE(::testing::Message() << "sides " << c.sides << " twist " << twist);
            Mesh mesh = MakeProfiledTorus(major, minor, ring, 7, c.profile, twist);
            // Each side has two vertices of its own, so neighbouring sides can have different
            // normals at the edge they share. The first row is repeated at the end, giving ring +
            // 1 rows: for the hexagon 2 * 6 * 25 = 300 vertices and 2 * 6 * 24 = 288 triangles.
            EXPECT_EQ(mesh.vertexCount(), 2 * c.sides * (ring + 1));
            EXPECT_EQ(mesh.triangleCount(), 2 * c.sides * ring);
            ExpectWellFormed(mesh);
            ExpectWithinRing(mesh, major + minor, minor);
            // The last row meets the first: the ring has no crack at its seam.
            const std::size_t row = 2 * c.sides;
            // A twist can bring another corner round to meet this one, so a vertex may match any
            // in the last row, not just the one with its own index.
            for (std::size_t k = 0; k < row; ++k) {
                const glm::vec3& first = mesh.positions[k];
                bool met = false;
                for (std::size_t m = 0; m < row && !met; ++m)
                    met = glm::length(mesh.positions[ring * row + m] - first) < 1e-5f;
                EXPECT_TRUE(met) << "seam vertex " << k;
            }
        }
    }
}

TEST(RingVariations, UntwistedSquareFillsTheRingBounds) {
    Mesh square = MakeProfiledTorus(0.32f, 0.12f, 16, 12, RingProfile::Square, 0.0f);
    Bounds b = BoundsOf(square);
    ExpectNear(b.max, {0.44f, 0.12f, 0.44f}, 1e-5f);
    EXPECT_NEAR(b.min.y, -0.12f, 1e-5f);
    // Its inner wall stands straight at the hole, facing the axis: two vertices a row.
    int inner = 0;
    for (std::size_t i = 0; i < square.vertexCount(); ++i) {
        const glm::vec3& p = square.positions[i];
        const glm::vec3& n = square.normals[i];
        float fromAxis = std::hypot(p.x, p.z);
        // The dot product is fromAxis times the cosine between the normal and the outward
        // direction. Comparing with -0.99 * fromAxis picks normals that point almost straight at
        // the axis, without a division.
        if (glm::dot(n, glm::vec3(p.x, 0.0f, p.z)) < -0.99f * fromAxis) {
            ++inner;
            // The inner wall is at major - minor: 0.32 - 0.12 = 0.2.
            EXPECT_NEAR(fromAxis, 0.2f, 1e-5f) << i;
        }
    }
    // 16 segments have 17 rows, since the seam row is there twice: 34 vertices in all.
    EXPECT_EQ(inner, 2 * 17);
    // A twisted square is shrunk into the round tube: its corners reach the tube, no further.
    Mesh twisted = MakeProfiledTorus(0.32f, 0.12f, 16, 12, RingProfile::Square, 90.0f);
    // The greatest distance from the tube's centre line, measured within the cross-section. The
    // corners of the untwisted square reach 0.12 * sqrt(2), about 0.17; turned, they would leave
    // the ring bounds without the shrinking.
    float reach = 0.0f;
    for (const glm::vec3& p : twisted.positions)
        reach = std::max(reach, std::hypot(std::hypot(p.x, p.z) - 0.32f, p.y));
    EXPECT_NEAR(reach, 0.12f, 1e-5f);
}

TEST(RingVariations, RoundProfileIsTheTorus) {
    Mesh torus = MakeTorus(0.4f, 0.1f, 20, 9);
    // The twist of 45 must make no difference to a round profile. The lists are compared exactly,
    // so the result has to match the torus in vertex order too.
    Mesh round = MakeProfiledTorus(0.4f, 0.1f, 20, 9, RingProfile::Round, 45.0f);
    EXPECT_EQ(round.positions, torus.positions);
    EXPECT_EQ(round.indices, torus.indices);
}

TEST(RingVariations, ProfileNames) {
    // The empty name counts as round. Letter case matters: "Square" is unknown and gives no value
    // instead of falling back to round.
    const std::pair<const char*, std::optional<RingProfile>> cases[] = {
        {"", RingProfile::Round},
        {"round", RingProfile::Round},
        {"square", RingProfile::Square},
        {"flat", RingProfile::Flat},
        {"diamond", RingProfile::Diamond},
        {"hex", RingProfile::Hex},
        {"star", RingProfile::Star},
        {"Square", std::nullopt},
        {"oval", std::nullopt}};
    for (const auto& [name, profile] : cases)
        EXPECT_EQ(ParseRingProfile(name), profile) << name;
}

TEST(RingVariations, BeadsAreSpheresRoundTheRing) {
    const float major = 0.32f, r = 0.1f;
    // Neighbouring centres are 2 * 0.32 * sin(22.5 degrees), about 0.24 apart, more than the 0.2
    // of two radii. The nearest bead is thus the one a point belongs to, which the search below
    // relies on.
    const int beads = 8, around = 8;  // apart, not touching; three rings between the poles
    Mesh mesh = MakeBeadRing(major, r, beads, around);
    // A bead has two poles and three rings of 8, so 26 vertices. Its two pole fans take 8
    // triangles each and the two bands between the rings 16 each, 48 in all.
    EXPECT_EQ(mesh.vertexCount(), static_cast<std::size_t>(beads * (2 + 3 * around)));
    EXPECT_EQ(mesh.triangleCount(), static_cast<std::size_t>(beads * 2 * around * 3));
    ExpectWellFormed(mesh);
    ExpectWithinRing(mesh, major + r, r);
    // Every point lies on the sphere of the bead nearest it, its normal pointing away from it.
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        const glm::vec3& p = mesh.positions[i];
        float best = std::numeric_limits<float>::max();
        glm::vec3 centre{0.0f};
        for (int b = 0; b < beads; ++b) {
            // Bead 0 sits on the positive X axis and the rest follow at even angles towards
            // positive Z; the search has to place them where the generator does.
            float angle = glm::two_pi<float>() * static_cast<float>(b) / beads;
            glm::vec3 c{std::cos(angle) * major, 0.0f, std::sin(angle) * major};
            // The comma joins both assignments under the one condition, so distance and centre
            // stay a pair.
            if (glm::length(p - c) < best)
                best = glm::length(p - c), centre = c;
        }
        ASSERT_NEAR(best, r, 1e-5f) << i;
        ExpectNear(mesh.normals[i], (p - centre) / r, 1e-4f);
    }
    // Clamped like the other generators: no beads and no segments still make a closed shape.
    Mesh least = MakeBeadRing(major, r, 0, 0);
    // At least three beads of three segments: two poles and a single ring of three make 5 vertices
    // each.
    EXPECT_EQ(least.vertexCount(), 3u * (2 + 3));
    ExpectWellFormed(least);
}

TEST(RingVariations, FacetingKeepsTheSurfaceAndFlattensTheNormals) {
    const Mesh shapes[] = {MakeTorus(0.32f, 0.12f, 10, 6), MakeBeadRing(0.3f, 0.1f, 6, 6),
                           MakeProfiledTorus(0.32f, 0.12f, 12, 6, RingProfile::Star, 144.0f),
                           MakeCylinder(0.2f, 0.5f, 7)};
    for (const Mesh& smooth : shapes) {
        Mesh flat = Facet(smooth);
        EXPECT_EQ(flat.triangleCount(), smooth.triangleCount());
        // Triangles no longer share vertices, since each needs its own normal. The cylinder with 7
        // segments goes from 30 vertices to 3 * 28 = 84.
        EXPECT_EQ(flat.vertexCount(), 3 * smooth.triangleCount());
        ExpectWellFormed(flat);
        // Facet keeps the order of the triangles, so triangle t can be compared with triangle t,
        // and the corners have to be equal without tolerance.
        for (std::size_t t = 0; t < flat.triangleCount(); ++t) {
            // Same corners as the smooth triangle, and one normal across the face.
            for (int k = 0; k < 3; ++k)
                ExpectNear(flat.positions[flat.indices[3 * t + k]],
                           smooth.positions[smooth.indices[3 * t + k]], 0.0f);
            ExpectNear(flat.normals[flat.indices[3 * t]], flat.normals[flat.indices[3 * t + 2]],
                       0.0f);
        }
    }
    // A triangle without area has no face to light.
    Mesh sliver;
    // Three points on a line: the cross product of the edges is zero and has no direction to
    // normalize, so the triangle is left out.
    sliver.positions = {glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(2.0f, 0.0f, 0.0f)};
    sliver.normals.assign(3, glm::vec3(0.0f, 1.0f, 0.0f));
    sliver.indices = {0, 1, 2};
    EXPECT_EQ(Facet(sliver).vertexCount(), 0u);
}

// A data folder with a red material shared by ring templates.
class RingTemplates : public ::testing::Test {
  protected:
    // The files are written first, then the engine is created on their folder. Templates and
    // materials are asked for by path without the ".json".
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
    // Gives null both when the template cannot be made and when it has no renderer, so callers
    // assert before using the result.
    MeshRenderer* Make(const char* path) {
        GameObject* o = engine_->resources().Instantiate(path);
        return o ? o->GetComponent<MeshRenderer>() : nullptr;
    }

    // The order of these members matters. They are destroyed in reverse, so the engine goes while
    // its data folder and the log capture still exist. The capture is also in place before the
    // engine is created, so it hears what is logged during the start.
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
    // The outer edge is radius plus tubeRadius, 0.4 + 0.1, and the top is tubeRadius alone.
    EXPECT_NEAR(b.max.x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.max.y, 0.1f, 1e-5f);
    ASSERT_NE(ring->sharedMaterial(), nullptr);
    EXPECT_EQ(ring->sharedMaterial()->color, Color(1.0f, 0.0f, 0.0f, 1.0f));

    MeshRenderer* stick = Make("Prefabs/Stick");
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(stick->mesh(), nullptr);
    EXPECT_EQ(stick->mesh()->vertexCount(), 4u * 10u + 2u);
    EXPECT_NEAR(BoundsOf(*stick->mesh()).max.y, 2.0f, 1e-6f);
    // A template that names no material leaves this null, and doing so logs nothing.
    EXPECT_EQ(stick->sharedMaterial(), nullptr);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(RingTemplates, VariationFieldsReachTheGenerators) {
    struct Case {
        const char* json;
        std::size_t vertices;
    };
    // The star has 10 sides, two vertices a side and 21 rows: 420. Faceting counts three vertices
    // a triangle, so the square gives 3 * 2 * 4 * 20 = 480. Beads with 6 segments have two rings
    // between the poles, 14 vertices each, or 24 triangles each when faceted.
    const Case cases[] = {
        {R"("profile": "star", "twist": 72)", 2 * 10 * 21},
        {R"("profile": "square", "faceted": true)", 3 * 2 * 4 * 20},
        {R"("beads": 5, "tubeSegments": 6)", 5 * (2 + 2 * 6)},
        {R"("beads": 5, "tubeSegments": 6, "faceted": true)", 3 * 5 * 2 * 6 * 2},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.json);
        // A separate file for each case, so none can be answered with a template read for an
        // earlier one.
        const std::string path = "Prefabs/Fancy" + std::to_string(i);
        data_.Write(path + ".json",
                    std::string(R"({"components": [{"type": "MeshRenderer", "meshKind": "torus",
            "radius": 0.32, "tubeRadius": 0.12, "segments": 20, )") +
                        c.json + "}]}");
        MeshRenderer* ring = Make(path.c_str());
        ASSERT_NE(ring, nullptr);
        ASSERT_NE(ring->mesh(), nullptr);
        EXPECT_EQ(ring->mesh()->vertexCount(), c.vertices);
        ExpectWellFormed(*ring->mesh());
        ExpectWithinRing(*ring->mesh(), 0.44f, 0.12f);
    }
    data_.Write("Prefabs/Odd.json", R"({"components": [{"type": "MeshRenderer",
        "meshKind": "torus", "profile": "oval"}]})");
    MeshRenderer* odd = Make("Prefabs/Odd");
    ASSERT_NE(odd, nullptr);
    // An unknown profile does not fall back to round: the object and its renderer are made, the
    // mesh stays null, and the log has one line about it.
    EXPECT_EQ(odd->mesh(), nullptr);
    EXPECT_EQ(log_.CountContaining("unknown ring profile \"oval\""), 1);
}

TEST_F(RingTemplates, UnknownMeshKindIsReported) {
    MeshRenderer* ball = Make("Prefabs/Ball");
    ASSERT_NE(ball, nullptr);
    // The renderer survives an unknown kind as well, only without a mesh.
    EXPECT_EQ(ball->mesh(), nullptr);
    EXPECT_EQ(log_.CountContaining("unknown mesh kind \"sphere\""), 1);
}

TEST_F(RingTemplates, EachRingColoursItsOwnCopy) {
    MeshRenderer* first = Make("Prefabs/Ring");
    MeshRenderer* second = Make("Prefabs/Ring");
    ASSERT_TRUE(first && second);
    std::shared_ptr<Material> shared = first->sharedMaterial();
    ASSERT_EQ(second->sharedMaterial(), shared);  // one asset, loaded once

    // The first call to material() swaps the shared asset for a copy that belongs to this
    // renderer, so from here sharedMaterial() gives the copy too. The reference is not used again
    // once SetSharedMaterial has put the asset back below.
    Material& own = first->material();
    own.color = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(&first->material(), &own);  // copied once, not on every call
    EXPECT_EQ(first->sharedMaterial().get(), &own);
    EXPECT_EQ(shared->color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(second->sharedMaterial()->color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Loading the asset again still gives red, so the blue went into the copy alone.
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
    // Asking for the material of a renderer that has none creates a white one and keeps it, which
    // is why sharedMaterial() is no longer null afterwards.
    EXPECT_EQ(stick->material().color, Color(1.0f));
    EXPECT_NE(stick->sharedMaterial(), nullptr);
}

TEST_F(RingTemplates, SetShapeRebuildsTheMesh) {
    MeshRenderer* stick = Make("Prefabs/Stick");
    ASSERT_NE(stick, nullptr);
    MeshShape shape;
    shape.kind = "box";
    shape.size = {2.0f, 3.0f, 4.0f};
    // SetShape replaces the mesh at once, so the new one can be read straight after the call.
    stick->SetShape(shape);
    ASSERT_NE(stick->mesh(), nullptr);
    EXPECT_EQ(stick->mesh()->vertexCount(), 24u);
    ExpectNear(BoundsOf(*stick->mesh()).max, {1.0f, 1.5f, 2.0f}, 1e-6f);
    shape.kind = "plane";
    stick->SetShape(shape);
    ASSERT_NE(stick->mesh(), nullptr);
    // The same size serves the plane, which takes its x and z and ignores the 3 in y.
    ExpectNear(BoundsOf(*stick->mesh()).max, {1.0f, 0.0f, 2.0f}, 1e-6f);
    // An empty kind means no mesh, so the plane from before must not linger.
    shape.kind.clear();
    stick->SetShape(shape);
    EXPECT_EQ(stick->mesh(), nullptr);
}

}  // namespace
}  // namespace engine
