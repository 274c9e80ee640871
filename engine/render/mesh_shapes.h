// The generators of the game's shapes (rings of several cross-sections, cylinders, plinths,
// boxes, planes) and the shape description a renderer's template names one by.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"

namespace engine {

// Lengths below 1e-4 and segment counts outside [3, 1024] are clamped; a NaN length counts as the
// minimum. Each generator is centred on the origin unless it says otherwise.
//
// A ring lying in the XZ plane around the +Y axis: majorRadius from the axis to the middle of
// the tube, minorRadius the tube's own radius. majorSegments * minorSegments vertices.
Mesh MakeTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments);

// Cross-sections a ring's tube can have. Each fits in the square of half-side minorRadius round
// the tube's middle line; "flat" is a wide, thin band with chamfered edges.
enum class RingProfile { Round, Square, Flat, Diamond, Hex, Star };
// "round" (or empty), "square", "flat", "diamond", "hex", "star"; nullopt for anything else.
std::optional<RingProfile> ParseRingProfile(std::string_view name);
// MakeTorus with another cross-section, turned twistDegrees once round the ring. Round is
// MakeTorus itself (minorSegments round the tube; a turn changes nothing). Other profiles have
// sharp edges: every side has its own vertices, 2 * sides * (majorSegments + 1) in all. A twist
// shrinks the profile into the round tube so that turning never leaves the ring's bounds, and is
// rounded to whole turns of the profile's symmetry (90 degrees for a square) so the ring closes.
Mesh MakeProfiledTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                       RingProfile profile, float twistDegrees);
// `beads` spheres of beadRadius round the +Y axis at majorRadius, in the XZ plane: a ring in the
// same bounds as the torus of that size. beadSegments round each sphere, half as many from pole to
// pole (at least 2).
Mesh MakeBeadRing(float majorRadius, float beadRadius, int beads, int beadSegments);
// The same surface flat-shaded: three vertices of its own per triangle, with the face's normal.
// Triangles of no area are dropped.
Mesh Facet(const Mesh& mesh);
// Around the +Y axis, its base at y = 0 and its top at y = height, with flat caps.
Mesh MakeCylinder(float radius, float height, int segments);
// A holder's foot around the +Y axis from y = 0 to height: a wide lower step and a narrower
// upper one, their rims rounded by `bevel`; smooth on the rounds, hard at the edges.
Mesh MakePlinth(float radius, float height, float bevel, int segments);
Mesh MakeBox(glm::vec3 size);
// In the XZ plane facing +Y: size.x along X, size.y along Z.
Mesh MakePlane(glm::vec2 size);

// Which generator a renderer's template asks for, and with what.
struct MeshShape {
    std::string kind;          // "torus", "cylinder", "plinth", "box", "plane"; empty for none
    float radius = 0.5f;       // torus: axis to tube middle; cylinder: radius
    float tubeRadius = 0.15f;  // torus
    float height = 1.0f;       // cylinder, plinth
    float bevel = 0.02f;       // plinth: radius of its rounded rims
    int segments = 32;         // torus: around the ring; cylinder: around the axis
    int tubeSegments = 12;     // torus: around the tube
    std::string profile;       // torus: cross-section (see ParseRingProfile); empty is round
    float twist = 0.0f;        // torus: degrees the profile turns once round the ring
    int beads = 0;             // torus: when > 0, that many spheres of tubeRadius instead of a tube
    bool faceted = false;      // any kind: flat-shaded, one normal per triangle
    glm::vec3 size{1.0f};      // box; a plane takes x and z

    bool operator==(const MeshShape&) const = default;
};

// The mesh for `shape`; nullptr (and a log line) for an unknown kind or profile, nullptr for an
// empty kind.
std::shared_ptr<Mesh> BuildMesh(const MeshShape& shape);

}  // namespace engine
