/*
 * Generates vertices, normals and triangle indices for simple solids from a few dimensions.
 * BuildMesh is the entry that takes a MeshShape: Generate picks a generator by kind, and Facet can
 * then rebuild the result flat-shaded. The round generators force their sizes into a workable
 * range, append vertices in rows and join neighbouring rows by index arithmetic, so the order of
 * adding vertices and the index formulas must change together.
 */
#include "engine/render/mesh_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/log/log.h"
#include "engine/log/printable.h"

namespace engine {
namespace {

constexpr float kMinLength = 1e-4f;
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 1024;

// Written so that NaN fails the test and gives the minimum; std::max(value, kMinLength) would
// return the NaN.
float Length(float value) {
    return value > kMinLength ? value : kMinLength;
}
// The lower bound keeps divisions and modulo by a count away from zero; the upper one keeps ring *
// tube * 6 inside int, at most 1024 * 1024 * 6 = 6291456.
int Segments(int value) {
    return std::clamp(value, kMinSegments, kMaxSegments);
}

std::uint32_t Index(std::size_t i) {
    return static_cast<std::uint32_t>(i);
}

// A quad a-b-c-d (counter-clockwise seen from the side it faces) as two triangles.
void AddQuad(Mesh& mesh, std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
    mesh.indices.insert(mesh.indices.end(),
                        {Index(a), Index(b), Index(c), Index(a), Index(c), Index(d)});
}

void AddVertex(Mesh& mesh, const glm::vec3& position, const glm::vec3& normal) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
}

// Unit direction for step i of count, from +X towards +Z: with count 4, steps 0 and 1 give +X and
// +Z. As cross(X, Z) is -Y, this runs clockwise seen from above, and the index orders below depend
// on that.
glm::vec3 Around(int i, int count) {
    float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
    return {std::cos(angle), 0.0f, std::sin(angle)};
}

// Four corners of a face with normal n = cross(u, v), u and v scaled to half the face.
void AddFace(Mesh& mesh, const glm::vec3& centre, const glm::vec3& n, const glm::vec3& u,
             const glm::vec3& v) {
    std::size_t base = mesh.positions.size();
    AddVertex(mesh, centre - u - v, n);
    AddVertex(mesh, centre + u - v, n);
    AddVertex(mesh, centre + u + v, n);
    AddVertex(mesh, centre - u + v, n);
    AddQuad(mesh, base, base + 1, base + 2, base + 3);
}

// A polygon profile, counter-clockwise in the (outward, up) plane of the tube, within [-1, 1]^2,
// and the turn after which it looks the same again.
struct Polygon {
    std::vector<glm::vec2> points;
    float symmetryDegrees;
};

// Round has no corners and gives an empty polygon, so MakeProfiledTorus handles it before calling
// this.
Polygon ProfilePolygon(RingProfile profile) {
    switch (profile) {
        case RingProfile::Square:
            return {{{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}, 90.0f};
        case RingProfile::Flat:
            return {{{1.0f, -0.2f},
                     {1.0f, 0.2f},
                     {0.75f, 0.45f},
                     {-0.75f, 0.45f},
                     {-1.0f, 0.2f},
                     {-1.0f, -0.2f},
                     {-0.75f, -0.45f},
                     {0.75f, -0.45f}},
                    180.0f};
        case RingProfile::Diamond:
            return {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 90.0f};
        case RingProfile::Hex:
        case RingProfile::Star: {
            const bool star = profile == RingProfile::Star;
            const int corners = star ? 10 : 6;
            Polygon polygon{{}, star ? 72.0f : 60.0f};
            for (int k = 0; k < corners; ++k) {
                // The star points up and out; its notches reach half way in.
                float angle =
                    glm::half_pi<float>() + glm::two_pi<float>() * static_cast<float>(k) / corners;
                // Corner 0 of the star is at 90 degrees with reach 1, corner 1 at 126 with reach
                // 0.5; two such steps of 36 degrees make its symmetry of 72.
                float reach = star && k % 2 == 1 ? 0.5f : 1.0f;
                polygon.points.push_back(glm::vec2(std::cos(angle), std::sin(angle)) * reach);
            }
            return polygon;
        }
        case RingProfile::Round:
            break;
    }
    return {{}, 360.0f};
}

glm::vec2 Turn(const glm::vec2& p, float cosine, float sine) {
    return {p.x * cosine - p.y * sine, p.x * sine + p.y * cosine};
}

}  // namespace

Mesh MakeTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
    const float major = Length(majorRadius);
    const float minor = Length(minorRadius);
    const int ring = Segments(majorSegments);
    const int tube = Segments(minorSegments);
    Mesh mesh;
    mesh.positions.reserve(static_cast<std::size_t>(ring * tube));
    mesh.normals.reserve(static_cast<std::size_t>(ring * tube));
    for (int i = 0; i < ring; ++i) {
        glm::vec3 outward = Around(i, ring);
        for (int j = 0; j < tube; ++j) {
            float angle = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(tube);
            glm::vec3 normal = outward * std::cos(angle) + glm::vec3(0.0f, std::sin(angle), 0.0f);
            AddVertex(mesh, outward * major + normal * minor, normal);
        }
    }
    // Wraps both indices, so the surface closes on its first vertices without duplicates. With
    // ring 32 and tube 12, at(32, 5) is vertex 5.
    auto at = [&](int i, int j) {
        return static_cast<std::size_t>((i % ring) * tube + (j % tube));
    };
    mesh.indices.reserve(static_cast<std::size_t>(ring * tube * 6));
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
            AddQuad(mesh, at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    return mesh;
}

std::optional<RingProfile> ParseRingProfile(std::string_view name) {
    if (name.empty() || name == "round")
        return RingProfile::Round;
    if (name == "square")
        return RingProfile::Square;
    if (name == "flat")
        return RingProfile::Flat;
    if (name == "diamond")
        return RingProfile::Diamond;
    if (name == "hex")
        return RingProfile::Hex;
    if (name == "star")
        return RingProfile::Star;
    return std::nullopt;
}

Mesh MakeProfiledTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                       RingProfile profile, float twistDegrees) {
    if (profile == RingProfile::Round)
        return MakeTorus(majorRadius, minorRadius, majorSegments, minorSegments);
    const float major = Length(majorRadius);
    const float minor = Length(minorRadius);
    const int ring = Segments(majorSegments);
    Polygon polygon = ProfilePolygon(profile);
    float twist = std::isfinite(twistDegrees) ? twistDegrees : 0.0f;
    // Only such a turn lands the last row on the corners of the first. For a square, 100 degrees
    // becomes 90, while 40 becomes 0 and leaves the profile at full size, since the shrinking
    // below tests the rounded value.
    twist = std::round(twist / polygon.symmetryDegrees) * polygon.symmetryDegrees;
    if (twist != 0.0f) {
        float reach = 0.0f;
        for (const glm::vec2& p : polygon.points)
            reach = std::max(reach, glm::length(p));
        // Brings the farthest corner to distance 1: a square's (1, 1) lies sqrt(2) from the middle
        // and becomes about (0.71, 0.71). The limit of 1 stops a smaller profile from being
        // enlarged.
        for (glm::vec2& p : polygon.points)
            p /= std::max(reach, 1.0f);
    }
    const std::size_t sides = polygon.points.size();
    std::vector<glm::vec2> sideNormals;
    for (std::size_t k = 0; k < sides; ++k) {
        glm::vec2 along = polygon.points[(k + 1) % sides] - polygon.points[k];
        // Turns the side's direction by -90 degrees, which is outward for a counter-clockwise
        // polygon: the square's first side runs along (0, 2) and gets the normal (1, 0).
        sideNormals.push_back(glm::normalize(glm::vec2(along.y, -along.x)));
    }
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    Mesh mesh;
    // One row more than segments: with a twist the last row is the first one turned.
    for (int i = 0; i <= ring; ++i) {
        // The direction wraps, so the closing row sits exactly at row 0, but the twist angle below
        // uses the plain i and reaches the full turn. Wrapping that too would make the last
        // segment turn all the way back.
        glm::vec3 outward = Around(i % ring, ring);
        float angle = glm::radians(twist) * static_cast<float>(i) / static_cast<float>(ring);
        float cosine = std::cos(angle), sine = std::sin(angle);
        for (std::size_t k = 0; k < sides; ++k) {
            glm::vec2 n = Turn(sideNormals[k], cosine, sine);
            glm::vec3 normal = outward * n.x + up * n.y;
            // Side k puts its start corner at offset 2 * k and its end corner at 2 * k + 1, the
            // layout the index loop below relies on.
            for (std::size_t end : {k, (k + 1) % sides}) {
                glm::vec2 p = Turn(polygon.points[end], cosine, sine) * minor;
                AddVertex(mesh, outward * (major + p.x) + up * p.y, normal);
            }
        }
    }
    const std::size_t row = 2 * sides;
    for (int i = 0; i < ring; ++i) {
        std::size_t here = static_cast<std::size_t>(i) * row;
        for (std::size_t k = 0; k < sides; ++k) {
            // Rows need no wrap here, as the extra row exists. For a square, row is 8, so side 1
            // of segment 0 joins vertices 2, 3, 11 and 10.
            std::size_t a = here + 2 * k;
            AddQuad(mesh, a, a + 1, a + row + 1, a + row);
        }
    }
    return mesh;
}

Mesh MakeBeadRing(float majorRadius, float beadRadius, int beads, int beadSegments) {
    const float major = Length(majorRadius);
    const float r = Length(beadRadius);
    const int count = Segments(beads);
    const int around = Segments(beadSegments);
    // Steps from pole to pole, with rings - 1 rows of vertices between the two single pole
    // vertices. For beadSegments 12 that is 6 steps and 5 rows, or 2 + 5 * 12 = 62 vertices a
    // bead. The minimum of 2 leaves one row for both pole fans to share.
    const int rings = std::max(2, around / 2);
    Mesh mesh;
    for (int b = 0; b < count; ++b) {
        const glm::vec3 centre = Around(b, count) * major;
        const std::size_t south = mesh.positions.size();
        AddVertex(mesh, centre - glm::vec3(0.0f, r, 0.0f), {0.0f, -1.0f, 0.0f});
        for (int k = 1; k < rings; ++k) {
            float polar = -glm::half_pi<float>() +
                          glm::pi<float>() * static_cast<float>(k) / static_cast<float>(rings);
            for (int j = 0; j < around; ++j) {
                glm::vec3 normal =
                    Around(j, around) * std::cos(polar) + glm::vec3(0.0f, std::sin(polar), 0.0f);
                AddVertex(mesh, centre + normal * r, normal);
            }
        }
        const std::size_t north = mesh.positions.size();
        AddVertex(mesh, centre + glm::vec3(0.0f, r, 0.0f), {0.0f, 1.0f, 0.0f});
        // Valid for k from 1 to rings - 1: the south pole takes the bead's first slot, so row 1
        // starts right after it.
        auto at = [&](int k, int j) {
            return south + 1 + static_cast<std::size_t>((k - 1) * around + (j % around));
        };
        for (int j = 0; j < around; ++j) {
            mesh.indices.insert(mesh.indices.end(),
                                {Index(south), Index(at(1, j)), Index(at(1, j + 1))});
            for (int k = 1; k + 1 < rings; ++k)
                AddQuad(mesh, at(k, j), at(k + 1, j), at(k + 1, j + 1), at(k, j + 1));
            mesh.indices.insert(mesh.indices.end(), {Index(at(rings - 1, j)), Index(north),
                                                     Index(at(rings - 1, j + 1))});
        }
    }
    return mesh;
}

Mesh Facet(const Mesh& mesh) {
    Mesh flat;
    flat.positions.reserve(mesh.indices.size());
    flat.normals.reserve(mesh.indices.size());
    flat.indices.reserve(mesh.indices.size());
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3& a = mesh.positions[mesh.indices[t]];
        const glm::vec3& b = mesh.positions[mesh.indices[t + 1]];
        const glm::vec3& c = mesh.positions[mesh.indices[t + 2]];
        glm::vec3 face = glm::cross(b - a, c - a);
        float area = glm::length(face);
        // The length of face is twice the triangle's area. The negated comparison also drops NaN,
        // and it must come before the division that makes the normal. Indices follow flat's own
        // size, so they stay consecutive after a skip.
        if (!(area > 1e-12f))
            continue;
        for (const glm::vec3* p : {&a, &b, &c}) {
            flat.indices.push_back(Index(flat.positions.size()));
            AddVertex(flat, *p, face / area);
        }
    }
    return flat;
}

// The side and the caps have separate rim vertices, since one vertex could carry only one normal.
// That makes 4 * count + 2 vertices, 130 for 32 segments.
Mesh MakeCylinder(float radius, float height, int segments) {
    const float r = Length(radius);
    const float h = Length(height);
    const int count = Segments(segments);
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    Mesh mesh;
    // Side: bottom and top ring with outward normals.
    for (int i = 0; i < count; ++i) {
        glm::vec3 outward = Around(i, count);
        AddVertex(mesh, outward * r, outward);
        AddVertex(mesh, outward * r + up * h, outward);
    }
    auto side = [&](int i, bool top) { return static_cast<std::size_t>((i % count) * 2 + top); };
    for (int i = 0; i < count; ++i)
        AddQuad(mesh, side(i, false), side(i, true), side(i + 1, true), side(i + 1, false));
    // Caps: a centre and a ring each, with flat normals.
    for (bool top : {false, true}) {
        glm::vec3 normal = top ? up : -up;
        glm::vec3 lift = top ? up * h : glm::vec3(0.0f);
        std::size_t centre = mesh.positions.size();
        AddVertex(mesh, lift, normal);
        for (int i = 0; i < count; ++i)
            AddVertex(mesh, Around(i, count) * r + lift, normal);
        for (int i = 0; i < count; ++i) {
            std::uint32_t a = Index(centre + 1 + static_cast<std::size_t>(i));
            std::uint32_t b = Index(centre + 1 + static_cast<std::size_t>((i + 1) % count));
            // Around runs clockwise seen from above, so centre, a, b faces down; the top cap swaps
            // a and b to face up.
            if (top)
                mesh.indices.insert(mesh.indices.end(), {Index(centre), b, a});
            else
                mesh.indices.insert(mesh.indices.end(), {Index(centre), a, b});
        }
    }
    return mesh;
}

Mesh MakeBox(glm::vec3 size) {
    // A negative size gives the same box as a positive one; without std::abs, Length would turn -2
    // into 1e-4.
    const glm::vec3 h{Length(std::abs(size.x)) * 0.5f, Length(std::abs(size.y)) * 0.5f,
                      Length(std::abs(size.z)) * 0.5f};
    const glm::vec3 x{h.x, 0.0f, 0.0f};
    const glm::vec3 y{0.0f, h.y, 0.0f};
    const glm::vec3 z{0.0f, 0.0f, h.z};
    const glm::vec3 nx{1.0f, 0.0f, 0.0f};
    const glm::vec3 ny{0.0f, 1.0f, 0.0f};
    const glm::vec3 nz{0.0f, 0.0f, 1.0f};
    Mesh mesh;
    // In each call the cross product of the last two arguments is the normal, as AddFace requires;
    // swapping them serves the opposite side.
    AddFace(mesh, x, nx, y, z);
    AddFace(mesh, -x, -nx, z, y);
    AddFace(mesh, y, ny, z, x);
    AddFace(mesh, -y, -ny, x, z);
    AddFace(mesh, z, nz, x, y);
    AddFace(mesh, -z, -nz, y, x);
    return mesh;
}

Mesh MakePlane(glm::vec2 size) {
    const float hx = Length(std::abs(size.x)) * 0.5f;
    const float hz = Length(std::abs(size.y)) * 0.5f;
    Mesh mesh;
    // Z comes before X because cross(Z, X) is +Y; the other order would wind the face downwards.
    AddFace(mesh, glm::vec3(0.0f), {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, hz}, {hx, 0.0f, 0.0f});
    return mesh;
}

namespace {

std::optional<Mesh> Generate(const MeshShape& shape) {
    if (shape.kind == "torus") {
        // The profile is checked even when beads are asked for, so an unknown one fails either
        // way. With beads, a valid profile, segments and twist have no effect.
        std::optional<RingProfile> profile = ParseRingProfile(shape.profile);
        if (!profile) {
            log::Error("MeshRenderer: unknown ring profile \"" + Excerpt(shape.profile) +
                       "\" (round, square, flat, diamond, hex or star)");
            return std::nullopt;
        }
        if (shape.beads > 0)
            return MakeBeadRing(shape.radius, shape.tubeRadius, shape.beads, shape.tubeSegments);
        return MakeProfiledTorus(shape.radius, shape.tubeRadius, shape.segments, shape.tubeSegments,
                                 *profile, shape.twist);
    }
    if (shape.kind == "cylinder")
        return MakeCylinder(shape.radius, shape.height, shape.segments);
    if (shape.kind == "plinth")
        return MakePlinth(shape.radius, shape.height, shape.bevel, shape.segments);
    if (shape.kind == "box")
        return MakeBox(shape.size);
    if (shape.kind == "plane")
        return MakePlane(glm::vec2(shape.size.x, shape.size.z));
    log::Error("MeshRenderer: unknown mesh kind \"" + Excerpt(shape.kind) +
               "\" (torus, cylinder, plinth, box or plane)");
    return std::nullopt;
}

}  // namespace

std::shared_ptr<Mesh> BuildMesh(const MeshShape& shape) {
    if (shape.kind.empty())
        return nullptr;
    std::optional<Mesh> mesh = Generate(shape);
    // MeshCache::Get does not store a null result, so each later request for a failed shape tries
    // again and logs again.
    if (!mesh)
        return nullptr;
    // Facet works on the finished mesh, whatever its kind. A round torus of 32 by 12 goes from 384
    // shared vertices to 768 * 3 = 2304, less any dropped triangles.
    return std::make_shared<Mesh>(shape.faceted ? Facet(*mesh) : std::move(*mesh));
}

}  // namespace engine
