// The stepped, rounded foot of a holder, turned on a lathe from its cross-section.
#include <algorithm>
#include <cmath>

#include "engine/render/mesh_shapes.h"

namespace engine {
namespace {

// One point of the cross-section: distance from the axis, height, and the section's normal.
struct SectionPoint {
    float r, y;
    glm::vec2 normal;
};

// A quarter arc round (cr, cy) from `from` to `to` degrees, normals pointing out of the arc.
void Arc(std::vector<SectionPoint>& out, float cr, float cy, float radius, float from, float to,
         int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = glm::radians(from + (to - from) * static_cast<float>(i) / steps);
        glm::vec2 n{std::cos(a), std::sin(a)};
        out.push_back({cr + radius * n.x, cy + radius * n.y, n});
    }
}

// Turns each strip of the section round the +Y axis; strips meet at hard edges.
Mesh Lathe(const std::vector<std::vector<SectionPoint>>& strips, int segments) {
    Mesh mesh;
    for (const auto& strip : strips) {
        const auto first = static_cast<std::uint32_t>(mesh.positions.size());
        const auto rowLength = static_cast<std::uint32_t>(strip.size());
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * 3.14159265358979f * static_cast<float>(s) / segments;
            glm::vec2 around{std::cos(a), std::sin(a)};
            for (const SectionPoint& p : strip) {
                mesh.positions.push_back({around.x * p.r, p.y, around.y * p.r});
                glm::vec3 n{around.x * p.normal.x, p.normal.y, around.y * p.normal.x};
                mesh.normals.push_back(glm::normalize(n));
            }
        }
        for (int s = 0; s < segments; ++s)
            for (std::uint32_t k = 0; k + 1 < rowLength; ++k) {
                std::uint32_t a = first + static_cast<std::uint32_t>(s) * rowLength + k;
                std::uint32_t b = a + 1;
                std::uint32_t c = a + rowLength;
                std::uint32_t d = c + 1;
                auto add = [&](std::uint32_t i, std::uint32_t j, std::uint32_t l) {
                    const glm::vec3 face = glm::cross(mesh.positions[j] - mesh.positions[i],
                                                      mesh.positions[l] - mesh.positions[i]);
                    const glm::vec3 along = mesh.normals[i] + mesh.normals[j] + mesh.normals[l];
                    if (glm::dot(face, face) < 1e-14f)
                        return;  // the point on the axis
                    if (glm::dot(face, along) >= 0.0f)
                        mesh.indices.insert(mesh.indices.end(), {i, j, l});
                    else
                        mesh.indices.insert(mesh.indices.end(), {i, l, j});
                };
                add(a, b, d);
                add(a, d, c);
            }
    }
    return mesh;
}

}  // namespace

Mesh MakePlinth(float radius, float height, float bevel, int segments) {
    const float r = std::max(std::isfinite(radius) ? radius : 0.0f, 1e-3f);
    const float h = std::max(std::isfinite(height) ? height : 0.0f, 1e-3f);
    const int count = std::clamp(segments, 3, 1024);
    // A wide lower step and a narrower upper one, each with a rounded rim.
    const float lowTop = h * 0.6f;
    const float upperR = r * 0.84f;
    const float b = std::clamp(std::isfinite(bevel) ? bevel : 0.0f, 1e-4f, lowTop * 0.5f);
    const float b2 = std::min(b, (h - lowTop) * 0.9f);
    const int steps = 5;
    std::vector<SectionPoint> bottom{{0.0f, 0.0f, {0, -1}}, {r - b * 0.5f, 0.0f, {0, -1}}};
    std::vector<SectionPoint> lower;
    Arc(lower, r - b * 0.5f, b * 0.5f, b * 0.5f, -90.0f, 0.0f, 2);
    Arc(lower, r - b, lowTop - b, b, 0.0f, 90.0f, steps);
    std::vector<SectionPoint> ledge{{r - b, lowTop, {0, 1}}, {upperR, lowTop, {0, 1}}};
    std::vector<SectionPoint> upper{{upperR, lowTop, {1, 0}}};
    Arc(upper, upperR - b2, h - b2, b2, 0.0f, 90.0f, steps);
    std::vector<SectionPoint> top{{upperR - b2, h, {0, 1}}, {0.0f, h, {0, 1}}};
    return Lathe({bottom, lower, ledge, upper, top}, count);
}

}  // namespace engine
