/*
 * Builds small flat shapes from triangles by name and projects them onto another mesh by casting
 * rays. EmblemTriangles gives the flat points, FitEmblem rates a placement from five rays, and
 * DrapeEmblem casts a ray for each point of the subdivided shape and builds the resulting mesh.
 * Both of the latter first gather candidate triangles with Nearby, then cast through the middle,
 * whose distance is the yardstick for judging the other rays. Distances along the rays are in
 * world units only if the placement's `out` has unit length.
 */
#include "engine/render/emblem_mesh.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <limits>
#include <string>

namespace engine {
namespace {

using Triangles = std::vector<glm::vec2>;

// Angles run clockwise from up, so 90 degrees lies along +x.
glm::vec2 Polar(float radius, float degrees) {
    const float a = glm::radians(degrees);
    return {radius * std::sin(a), radius * std::cos(a)};  // 0 degrees points up
}

void Add(Triangles& out, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    out.insert(out.end(), {a, b, c});
}

// A convex polygon as a fan round its first point.
void Convex(Triangles& out, std::initializer_list<glm::vec2> points) {
    // n points give n - 2 triangles, and fewer than three points give none.
    const glm::vec2* p = points.begin();
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        Add(out, p[0], p[i], p[i + 1]);
}

// These triangles wind clockwise, while the square's corners below run counter-clockwise. The two
// can mix because DrapeEmblem sets the winding of each triangle itself.
void Disc(Triangles& out, glm::vec2 centre, float radius, int sides) {
    for (int i = 0; i < sides; ++i)
        Add(out, centre, centre + Polar(radius, 360.0f * i / sides),
            centre + Polar(radius, 360.0f * (i + 1) / sides));
}

// `half` holds half extents along the bar's own axes; y is x turned a quarter turn, so the bar
// rotates counter-clockwise about its centre.
void Bar(Triangles& out, glm::vec2 centre, glm::vec2 half, float degrees) {
    const float a = glm::radians(degrees);
    const glm::vec2 x{std::cos(a), std::sin(a)}, y{-x.y, x.x};
    const glm::vec2 hx = x * half.x, hy = y * half.y;
    Convex(out, {centre - hx - hy, centre + hx - hy, centre + hx + hy, centre - hx + hy});
}

Triangles Make(std::string_view name) {
    Triangles t;
    if (name == "dot") {
        Disc(t, {0.0f, 0.0f}, 0.46f, 28);
    } else if (name == "ring") {
        constexpr int sides = 28;
        for (int i = 0; i < sides; ++i) {
            const float a = 360.0f * i / sides, b = 360.0f * (i + 1) / sides;
            // Each step is a flat-sided piece between the inner radius 0.26 and the outer 0.5,
            // which leaves the hole open.
            Convex(t, {Polar(0.26f, a), Polar(0.5f, a), Polar(0.5f, b), Polar(0.26f, b)});
        }
    } else if (name == "triangle") {
        Convex(t, {{0.0f, 0.5f}, {-0.52f, -0.42f}, {0.52f, -0.42f}});
    } else if (name == "square") {
        Convex(t, {{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {-0.4f, 0.4f}});
    } else if (name == "diamond") {
        Convex(t, {{0.0f, 0.54f}, {-0.44f, 0.0f}, {0.0f, -0.54f}, {0.44f, 0.0f}});
    } else if (name == "plus") {
        Bar(t, {0.0f, 0.0f}, {0.5f, 0.16f}, 0.0f);
        // The uprights begin where the crossbar ends, since 0.34 - 0.18 = 0.16, so the pieces meet
        // without overlapping.
        Bar(t, {0.0f, 0.34f}, {0.16f, 0.18f}, 0.0f);
        Bar(t, {0.0f, -0.34f}, {0.16f, 0.18f}, 0.0f);
    } else if (name == "cross") {
        Bar(t, {0.0f, 0.0f}, {0.62f, 0.14f}, 45.0f);
        Bar(t, {0.2121f, -0.2121f}, {0.14f, 0.24f}, 45.0f);
        Bar(t, {-0.2121f, 0.2121f}, {0.14f, 0.24f}, 45.0f);
    } else if (name == "bars") {
        Bar(t, {-0.2f, 0.0f}, {0.12f, 0.48f}, 0.0f);
        Bar(t, {0.2f, 0.0f}, {0.12f, 0.48f}, 0.0f);
    } else if (name == "star") {
        // Five points round a pentagon: each point a triangle on one of the pentagon's sides.
        std::array<glm::vec2, 5> inner{}, outer{};
        for (int i = 0; i < 5; ++i) {
            // Inner corners sit halfway between the tips: tips at 0, 72, 144 degrees and corners
            // at 36, 108, 180.
            inner[i] = Polar(0.21f, 36.0f + 72.0f * i);
            outer[i] = Polar(0.54f, 72.0f * i);
        }
        for (int i = 0; i < 5; ++i) {
            // A wedge of the pentagon. The same shift of -0.03 is applied to every point of the
            // star, so the pieces stay joined.
            Add(t, {0.0f, -0.03f}, inner[i] + glm::vec2(0.0f, -0.03f),
                inner[(i + 1) % 5] + glm::vec2(0.0f, -0.03f));
            // The tip at 72 * (i + 1) degrees lies between inner corners i and i + 1, so it takes
            // index i + 1; for i = 0 that is 72, between 36 and 108.
            Add(t, outer[(i + 1) % 5] + glm::vec2(0.0f, -0.03f),
                inner[(i + 1) % 5] + glm::vec2(0.0f, -0.03f), inner[i] + glm::vec2(0.0f, -0.03f));
        }
    } else if (name == "heart") {
        // Two round lobes over a point.
        Disc(t, {-0.2f, 0.16f}, 0.25f, 20);
        Disc(t, {0.2f, 0.16f}, 0.25f, 20);
        Convex(t, {{0.0f, -0.5f}, {0.42f, 0.02f}, {0.0f, 0.2f}, {-0.42f, 0.02f}});
    }
    return t;
}

// EmblemTriangles accepts just these names, so a new shape needs both an entry here and a branch
// in Make. A name listed here without a branch would give an empty triangle list rather than
// nullopt.
constexpr std::array<std::string_view, 10> kNames{"dot",  "ring",  "triangle", "square", "diamond",
                                                  "plus", "cross", "bars",     "star",   "heart"};

struct Hit {
    // Infinity stands for no hit, and lets the first triangle met win the comparison in Intersect.
    float distance = std::numeric_limits<float>::infinity();
    glm::vec3 normal{0.0f};
};

// Möller and Trumbore's ray and triangle test, with the normal interpolated at the hit.
void Intersect(const Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c,
               glm::vec3 origin, glm::vec3 direction, Hit& best) {
    const glm::vec3 p0 = mesh.positions[a], e1 = mesh.positions[b] - p0,
                    e2 = mesh.positions[c] - p0;
    const glm::vec3 h = glm::cross(direction, e2);
    const float det = glm::dot(e1, h);
    // The ray runs parallel to the triangle, or the triangle has almost no area; dividing by det
    // would blow up. Taking the absolute value lets triangles be met from either side.
    if (std::abs(det) < 1e-9f)
        return;
    const glm::vec3 s = origin - p0;
    const float u = glm::dot(s, h) / det;
    // A hair of slack on the edges: a ray along the edge of two triangles meets one of them.
    constexpr float slack = 1e-5f;
    if (u < -slack || u > 1.0f + slack)
        return;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) / det;
    if (v < -slack || u + v > 1.0f + slack)
        return;
    const float distance = glm::dot(e2, q) / det;
    // Drops hits behind the origin and those no nearer than the best so far, so after all
    // triangles `best` holds the nearest.
    if (distance <= 0.0f || distance >= best.distance)
        return;
    best.distance = distance;
    // u and v are the weights of b and c, and a takes the rest. The blend is not unit length, so
    // callers normalize it.
    best.normal = (1.0f - u - v) * mesh.normals[a] + u * mesh.normals[b] + v * mesh.normals[c];
}

// The triangles of `surface` near enough to the placement to be met.
std::vector<std::uint32_t> Nearby(const Mesh& surface, const EmblemPlacement& p) {
    // Rays start `standOff` out from the centre, so this ceiling lies one emblem size above their
    // start. There is no lower limit, so triangles on the far side of the mesh can stay in the
    // list.
    const float reach = p.size + p.standOff;
    std::vector<std::uint32_t> near;
    for (std::size_t i = 0; i + 2 < surface.indices.size(); i += 3) {
        const std::uint32_t a = surface.indices[i], b = surface.indices[i + 1],
                            c = surface.indices[i + 2];
        // A triangle is kept or dropped by its centroid alone.
        const glm::vec3 middle =
            (surface.positions[a] + surface.positions[b] + surface.positions[c]) / 3.0f;
        const glm::vec3 d = middle - p.centre;
        // Within the emblem's square across, and on the outward side of the centre.
        const float across = glm::length(d - glm::dot(d, p.out) * p.out);
        // For size 0.2 the limit is 0.23, against 0.141 from the centre to a corner of the square;
        // the margin takes in triangles whose middle lies a little outside.
        if (across < p.size * 0.9f + 0.05f && glm::dot(d, p.out) < reach)
            near.insert(near.end(), {a, b, c});
    }
    return near;
}

Hit Cast(const Mesh& surface, const std::vector<std::uint32_t>& near, glm::vec3 origin,
         glm::vec3 direction) {
    Hit best;
    for (std::size_t i = 0; i + 2 < near.size(); i += 3)
        Intersect(surface, near[i], near[i + 1], near[i + 2], origin, direction, best);
    return best;
}

// Splits each triangle at its edge midpoints into three corner triangles and a central one, all
// wound like the original. The count grows fourfold each time, so three rounds turn one triangle
// into 64.
Triangles Subdivide(const Triangles& triangles) {
    Triangles out;
    out.reserve(triangles.size() * 4);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        const glm::vec2 ab = (a + b) * 0.5f, bc = (b + c) * 0.5f, ca = (c + a) * 0.5f;
        Add(out, a, ab, ca);
        Add(out, ab, b, bc);
        Add(out, ca, bc, c);
        Add(out, ab, bc, ca);
    }
    return out;
}

// Whether a point's ray landed on the surface near the middle's landing: past the surface's edge
// it may meet the far side instead, which is no landing either.
bool Landed(const Hit& hit, float middle, float size) {
    // With size 0.2 a hit may lie up to 0.15 nearer or farther than the middle's. The last test
    // rejects a normal too short to normalize.
    return std::isfinite(hit.distance) && std::abs(hit.distance - middle) < size * 0.75f &&
           glm::dot(hit.normal, hit.normal) > 1e-12f;
}

}  // namespace

EmblemFit FitEmblem(const Mesh& surface, const EmblemPlacement& p, glm::vec3 view) {
    EmblemFit fit;
    const std::vector<std::uint32_t> near = Nearby(surface, p);
    const Hit middle = Cast(surface, near, p.centre + p.out * p.standOff, -p.out);
    // Without a usable middle the defaults stand: facing and flatness -1, not landed.
    if (!std::isfinite(middle.distance) || glm::dot(middle.normal, middle.normal) < 1e-12f)
        return fit;
    const glm::vec3 centreNormal = glm::normalize(middle.normal);
    fit.landed = true;
    fit.flatness = 1.0f;
    float facing = glm::dot(centreNormal, view);
    const glm::vec2 corners[] = {{0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    for (glm::vec2 q : corners) {
        const glm::vec3 origin =
            p.centre + p.size * (q.x * p.right + q.y * p.up) + p.out * p.standOff;
        const Hit hit = Cast(surface, near, origin, -p.out);
        if (!Landed(hit, middle.distance, p.size)) {
            fit.landed = false;
            // A missed corner counts as facing fully away. If the middle and two corners score 1
            // and two corners miss, facing is (3 - 2) / 5 = 0.2. Flatness takes in only the
            // corners that landed.
            facing -= 1.0f;
            continue;
        }
        const glm::vec3 normal = glm::normalize(hit.normal);
        facing += glm::dot(normal, view);
        fit.flatness = std::min(fit.flatness, glm::dot(normal, centreNormal));
    }
    fit.facing = facing / 5.0f;
    return fit;
}

std::span<const std::string_view> EmblemNames() {
    return kNames;
}

std::optional<std::vector<glm::vec2>> EmblemTriangles(std::string_view name) {
    for (std::string_view known : kNames)
        if (known == name)
            return Make(name);
    return std::nullopt;
}

Mesh DrapeEmblem(const std::vector<glm::vec2>& triangles, const Mesh& surface,
                 const EmblemPlacement& placement, int subdivisions) {
    const EmblemPlacement& p = placement;
    const std::vector<std::uint32_t> near = Nearby(surface, p);
    const Hit middle = Cast(surface, near, p.centre + p.out * p.standOff, -p.out);
    Mesh mesh;
    if (!std::isfinite(middle.distance))
        return mesh;
    Triangles flat = triangles;
    for (int i = 0; i < subdivisions; ++i)
        flat = Subdivide(flat);
    // A triangle with a point past the surface's edge is left out: the emblem is cut there,
    // as a sticker would be trimmed, rather than hanging in the air.
    for (std::size_t i = 0; i + 2 < flat.size(); i += 3) {
        glm::vec3 at[3], normal[3];
        bool met = true;
        // Stops at the first point that misses, since one miss drops the whole triangle.
        for (std::size_t k = 0; k < 3 && met; ++k) {
            const glm::vec2 point = flat[i + k];
            const glm::vec3 origin =
                p.centre + p.size * (point.x * p.right + point.y * p.up) + p.out * p.standOff;
            const Hit hit = Cast(surface, near, origin, -p.out);
            met = Landed(hit, middle.distance, p.size);
            if (met) {
                normal[k] = glm::normalize(hit.normal);
                // The landing point, raised along the surface normal there rather than along
                // `out`, so the gap stays even on a curve.
                at[k] = origin - p.out * hit.distance + normal[k] * p.lift;
            }
        }
        if (!met)
            continue;
        // Each triangle gets three vertices of its own; none are shared with its neighbours.
        const auto a = static_cast<std::uint32_t>(mesh.positions.size());
        std::uint32_t b = a + 1, c = a + 2;
        mesh.positions.insert(mesh.positions.end(), {at[0], at[1], at[2]});
        mesh.normals.insert(mesh.normals.end(), {normal[0], normal[1], normal[2]});
        // Swaps two corners when the face points against the surface normals, so the triangles
        // face outward whichever way the flat shape was wound.
        const glm::vec3 face = glm::cross(at[1] - at[0], at[2] - at[0]);
        if (glm::dot(face, normal[0] + normal[1] + normal[2]) < 0.0f)
            std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    return mesh;
}

}  // namespace engine
