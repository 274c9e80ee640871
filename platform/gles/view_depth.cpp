/*
 * Fits the near and far planes to what a scene holds, so that depth precision is not spent on
 * empty space. Meshes are reduced to bounding spheres, which are moved into the world by their
 * model matrix; SceneDepthRange then gathers how far spheres, shadows, particles and the fading
 * floor reach along the camera's forward. The result stays within the camera's own planes, which
 * are also the answer when nothing usable is found.
 */
#include "platform/gles/view_depth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/object/transform.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

// Room around the fitted range, so that rounding never clips what touches its ends.
constexpr float kNearRoom = 0.95f;
constexpr float kFarRoom = 1.05f;

// Starts inside out, so the first Add sets both ends and nearest > farthest means nothing was
// added.
struct Span {
    float nearest = std::numeric_limits<float>::infinity();
    float farthest = -std::numeric_limits<float>::infinity();
    void Add(float lo, float hi) {
        nearest = std::min(nearest, lo);
        farthest = std::max(farthest, hi);
    }
};

}  // namespace

FloorFade FloorFadeFor(const Camera& camera, float groundY) {
    // Where the view meets the floor: the floor fades out around it.
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.forward();
    glm::vec3 centre{eye.x, groundY, eye.z};
    float viewDistance = 10.0f;
    // A view that is level or looks up has no usable meeting point and keeps the spot below the
    // eye with a distance of 10. Otherwise, an eye 5 above the floor with forward.y = -0.5 gives a
    // distance of 10, and the fade radii 2.8 and 6.2.
    if (forward.y < -1e-3f) {
        viewDistance = (groundY - eye.y) / forward.y;
        centre = eye + forward * viewDistance;
    }
    return {centre, viewDistance * 0.28f, viewDistance * 0.62f};
}

// Centres on the bounding box, then takes the farthest vertex as radius. This holds every vertex
// without being the smallest such sphere, and is often tighter than half the box's diagonal. An
// empty mesh gets the default sphere.
BoundingSphere MeshBounds(const Mesh& mesh) {
    if (mesh.positions.empty())
        return {};
    glm::vec3 lo = mesh.positions.front(), hi = lo;
    for (const glm::vec3& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    BoundingSphere sphere{(lo + hi) * 0.5f, 0.0f};
    for (const glm::vec3& p : mesh.positions)
        sphere.radius = std::max(sphere.radius, glm::length(p - sphere.centre));
    return sphere;
}

// The longest matrix column is the largest axis scale, so the sphere still covers a mesh scaled
// unevenly: scales of 1, 2 and 3 triple the radius.
BoundingSphere Transformed(const BoundingSphere& sphere, const glm::mat4& model) {
    const float scale =
        std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                  glm::length(glm::vec3(model[2]))});
    return {glm::vec3(model * glm::vec4(sphere.centre, 1.0f)), sphere.radius * scale};
}

// Makes sure that 0 < near < far, which the clamps in SceneDepthRange depend on. Both planes at 0
// become 0.0001 and 0.0002.
DepthRange CameraDepthRange(const Camera& camera) {
    const float nearPlane = std::max(camera.nearClipPlane(), 1e-4f);
    return {nearPlane, std::max(camera.farClipPlane(), nearPlane * 2.0f)};
}

DepthRange SceneDepthRange(const Camera& camera, std::span<const BoundingSphere> items,
                           const DrawQueue& queue, bool hasFloor) {
    const DepthRange own = CameraDepthRange(camera);
    const float cameraNear = own.nearPlane, cameraFar = own.farPlane;
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.forward();
    // Signed distance in front of the eye; points behind it come out negative.
    auto along = [&](glm::vec3 p) { return glm::dot(p - eye, forward); };

    Span span;
    for (const BoundingSphere& s : items)
        span.Add(along(s.centre) - s.radius, along(s.centre) + s.radius);
    for (const ContactShadow& s : queue.shadows)
        span.Add(along(s.centre) - s.radius, along(s.centre) + s.radius);
    for (const ParticleDraw& p : queue.particles) {
        // A card's corner is at most its size away from its centre, however it turns.
        const float reach = p.size * 1.5f;
        span.Add(along(p.position) - reach, along(p.position) + reach);
    }
    if (hasFloor) {
        const FloorFade fade = FloorFadeFor(camera, queue.groundY);
        float nearest = along(fade.centre) - fade.outer;
        // The nearest floor in view is where a corner of the view meets it, when one does.
        const float fov = std::isfinite(camera.fieldOfView())
                              ? std::clamp(camera.fieldOfView(), 1e-3f, 179.0f)
                              : 60.0f;
        const float up = std::tan(glm::radians(fov) * 0.5f);
        const float side = up * camera.aspect();
        const glm::quat rotation = camera.transform().rotation();
        const glm::vec3 upward = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        float seen = std::numeric_limits<float>::infinity();
        for (float u : {-up, up})
            for (float s : {-side, side}) {
                // Scaled so that its step along the forward is 1: t is then the distance along.
                const glm::vec3 corner = forward + upward * u + right * s;
                if (std::abs(corner.y) < 1e-6f)
                    continue;
                // With the eye 5 above the floor and corner.y = -1.25, the floor is met at 4. A
                // negative t lies behind the camera and is ignored.
                const float t = (queue.groundY - eye.y) / corner.y;
                if (t > 0.0f)
                    seen = std::min(seen, t);
            }
        // Only ever moves the near end away: a fade starting at 3.8 with the first visible floor
        // at 4 gives 4. When no corner meets the floor, the fade's edge stands.
        if (std::isfinite(seen))
            nearest = std::max(nearest, seen);
        span.Add(nearest, along(fade.centre) + fade.outer);
    }
    // Nothing, or nothing in front of the camera.
    if (!(span.nearest <= span.farthest) || !std::isfinite(span.nearest) ||
        !std::isfinite(span.farthest) || span.farthest <= cameraNear)
        return own;
    DepthRange range;
    // A span from 4 to 16.2 becomes planes at 3.8 and 17.01. Something around or behind the eye
    // gives a small or negative nearest, which is raised to the camera's near plane.
    range.nearPlane = std::clamp(span.nearest * kNearRoom, cameraNear, cameraFar);
    range.farPlane = std::clamp(std::max(span.farthest * kFarRoom, range.nearPlane * 1.01f),
                                cameraNear, cameraFar);
    // When everything lies beyond the camera's far plane, both ends clamp to that plane and leave
    // no range.
    if (!(range.farPlane > range.nearPlane))
        return own;
    return range;
}

}  // namespace engine
