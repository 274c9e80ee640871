// What a ring held by the finger must keep out of, measured from the meshes the player sees: every
// holder's rings, and the sticks of every holder but the one the ring came off (it leaves its own
// stick upwards, as it was threaded).
#pragma once

#include <algorithm>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "core/holder.h"
#include "core/level.h"
#include "core/torus.h"
#include "engine/object/game_object.h"
#include "engine/render/mesh_renderer.h"

// An upright cylinder: a holder's rings, or its sticks.
struct StackColumn {
    int holder = -1;
    glm::vec2 axis{0.0f};
    float radius = 0.0f;
    float top = -1e9f;

    void Take(const engine::MeshRenderer& r) {
        if (!r.mesh())
            return;
        const glm::mat4 model = r.transform().localToWorldMatrix();
        for (const glm::vec3& p : r.mesh()->positions) {
            const glm::vec3 w{model * glm::vec4(p, 1.0f)};
            radius = std::max(radius, glm::distance(glm::vec2(w.x, w.z), axis));
            top = std::max(top, w.y);
        }
    }
};

inline std::vector<StackColumn> StackColumns(const Level& board, const Torus& held) {
    std::vector<StackColumn> columns;
    const auto holders = board.holders();
    for (std::size_t i = 0; i < holders.size(); ++i) {
        const glm::vec3 base = holders[i]->transform().position();
        StackColumn rings{static_cast<int>(i), {base.x, base.z}};
        for (Torus* ring : holders[i]->Rings())
            if (ring != &held && ring->meshRenderer())
                rings.Take(*ring->meshRenderer());
        if (rings.top > -1e9f)
            columns.push_back(rings);
        if (holders[i] == held.CurrentHolder())
            continue;
        StackColumn sticks{static_cast<int>(i), {base.x, base.z}};
        for (const engine::MeshRenderer* r :
             holders[i]->stickParent->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
            sticks.Take(*r);
        columns.push_back(sticks);
    }
    return columns;
}

// The held ring's mesh in the world.
inline std::vector<glm::vec3> RingPoints(const Torus& ring) {
    std::vector<glm::vec3> points;
    const engine::MeshRenderer* r = ring.meshRenderer();
    if (!r || !r->mesh())
        return points;
    const glm::mat4 model = r->transform().localToWorldMatrix();
    for (const glm::vec3& p : r->mesh()->positions)
        points.push_back(glm::vec3(model * glm::vec4(p, 1.0f)));
    return points;
}

// The holder whose column the ring, now at `points` about `centre`, is inside, or went through
// on its way from `before` (however fast it went, a column it passed over is below it now);
// -1 when none.
inline int HolderPassedThrough(const std::vector<StackColumn>& columns,
                               const std::vector<glm::vec3>& points, glm::vec3 centre,
                               glm::vec3 before) {
    float bottom = 1e9f, radius = 0.0f;
    for (const glm::vec3& p : points) {
        bottom = std::min(bottom, p.y);
        radius =
            std::max(radius, glm::distance(glm::vec2(p.x, p.z), glm::vec2(centre.x, centre.z)));
    }
    const glm::vec2 from{before.x, before.z}, to{centre.x, centre.z};
    const glm::vec2 way = to - from;
    for (const StackColumn& c : columns) {
        const float length2 = glm::dot(way, way);
        const float t =
            length2 > 0.0f ? std::clamp(glm::dot(c.axis - from, way) / length2, 0.0f, 1.0f) : 0.0f;
        if (glm::distance(from + t * way, c.axis) < radius + c.radius - 1e-3f &&
            bottom < c.top - 1e-3f)
            return c.holder;
    }
    return -1;
}
