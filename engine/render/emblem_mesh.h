// Small flat emblems (a dot, a star, a heart...) and how one is laid onto the surface of another
// mesh, as a sticker follows the curve of what it is stuck on.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace engine {

// The names EmblemOutline knows.
std::span<const std::string_view> EmblemNames();
// Triangles (three points each) of the emblem within the square [-0.5, 0.5]², x to the right
// and y up as it is read; nullopt for an unknown name.
std::optional<std::vector<glm::vec2>> EmblemTriangles(std::string_view name);

// Where an emblem goes: rays start `standOff` out along `out` from the points of the square of
// side `size` round `centre` (spanned by `right` and `up`, the emblem's x and y) and travel back
// along -out; each point lands on the first surface it meets, `lift` above it along its normal.
struct EmblemPlacement {
    glm::vec3 centre{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 0.0f, -1.0f};
    glm::vec3 out{0.0f, 1.0f, 0.0f};
    float size = 0.2f;
    float lift = 0.005f;
    float standOff = 1.0f;
};

// How well the surface under the emblem's middle and corners takes it: `facing`, the mean cosine
// between its normals there and `view` (a unit direction towards the eye); `flatness`, the least
// cosine between the middle's normal and a corner's (low where it folds over an edge); `landed`,
// whether all five points met it.
struct EmblemFit {
    float facing = -1.0f;
    float flatness = -1.0f;
    bool landed = false;
};
EmblemFit FitEmblem(const Mesh& surface, const EmblemPlacement& placement, glm::vec3 view);

// The emblem laid on `surface`, its triangles split `subdivisions` times into four so that it
// bends with the surface. Triangles past the surface's edge are left out; an emblem whose middle
// meets nothing gives an empty mesh.
Mesh DrapeEmblem(const std::vector<glm::vec2>& triangles, const Mesh& surface,
                 const EmblemPlacement& placement, int subdivisions = 3);

}  // namespace engine
