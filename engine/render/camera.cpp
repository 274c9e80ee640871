/*
 * Converts between screen pixels and world space for perspective and orthographic views. The
 * mappings share one route: pixels less ScreenOrigin, divided by ScreenSize, become coordinates
 * from -1 to 1 across the drawn area, then a camera-space vector, then a world position through
 * the transform. WorldToScreenPoint runs it backwards, so a change to one direction has to be
 * mirrored in the other. Only the transform's position and rotation are used, not its scale.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"

namespace engine {

Camera* Camera::main(Scene& scene) {
    for (Camera* camera : scene.FindObjectsOfType<Camera>())
        if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera"))
            return camera;
    return nullptr;
}

void Camera::Fields(FieldVisitor& f) {
    f.Field("fieldOfView", fieldOfView_);
    f.Field("nearClipPlane", nearClipPlane_);
    f.Field("farClipPlane", farClipPlane_);
    f.Field("backgroundColor", backgroundColor_);
    f.Field("orthographic", orthographic_);
    f.Field("orthographicSize", orthographicSize_);
}

float Camera::aspect() const {
    const glm::vec2 size = ScreenSize();
    return size.x / size.y;
}

ScreenRect Camera::pixelRect() const {
    return engine().safeArea();
}

// At least one pixel each way, so the divisions in aspect and the mappings cannot meet a zero
// while the window has no area.
glm::vec2 Camera::ScreenSize() const {
    const ScreenRect area = pixelRect();
    return {static_cast<float>(std::max(area.width, 1)),
            static_cast<float>(std::max(area.height, 1))};
}

glm::vec2 Camera::ScreenOrigin() const {
    const ScreenRect area = pixelRect();
    return {static_cast<float>(area.x), static_cast<float>(area.y)};
}

glm::vec3 Camera::forward() const {
    return transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 Camera::up() const {
    return transform().rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}
glm::vec3 Camera::right() const {
    return transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}

// The setter and the template field store the angle raw, so the limit is applied here at each use.
// 60 degrees gives tan 30 = 0.577; a value that is not finite falls back to 60.
float Camera::TanHalfFov() const {
    // A NaN or out-of-range field of view would make every mapping meaningless.
    float fov = std::isfinite(fieldOfView_) ? std::clamp(fieldOfView_, 1e-3f, 179.0f) : 60.0f;
    return std::tan(glm::radians(fov) * 0.5f);
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPixels) const {
    glm::vec2 size = ScreenSize();
    // With an area at (0, 100) sized 800 by 600, pixel (600, 400) becomes (0.5, 0): halfway to the
    // right edge, at mid height.
    glm::vec2 ndc = (screenPixels - ScreenOrigin()) / size * 2.0f - 1.0f;
    float tanHalf = TanHalfFov();
    // Camera space direction whose forward component is 1.
    glm::vec3 local{ndc.x * tanHalf * size.x / size.y, ndc.y * tanHalf, 1.0f};
    glm::quat rotation = transform().rotation();
    if (orthographic_) {
        // Orthographic rays are parallel: the pixel shifts the origin across the near plane, and
        // the direction is the same for each.
        glm::vec3 offset{ndc.x * orthographicSize_ * size.x / size.y, ndc.y * orthographicSize_,
                         nearClipPlane_};
        return Ray{transform().position() + rotation * offset, forward()};
    }
    Ray ray;
    // `local` has a forward component of 1, so multiplying by the near distance lands exactly on
    // the near plane. This must use the vector before it is normalized.
    ray.origin = transform().position() + rotation * (local * nearClipPlane_);
    ray.direction = glm::normalize(rotation * local);
    return ray;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    glm::vec2 size = ScreenSize();
    float tanHalf = TanHalfFov();
    // Keep a point on the camera's plane finite.
    if (orthographic_) {
        glm::vec2 ndc{local.x / (orthographicSize_ * size.x / size.y), local.y / orthographicSize_};
        glm::vec2 pixels = ScreenOrigin() + (ndc + 1.0f) * 0.5f * size;
        return {pixels.x, pixels.y, local.z};
    }
    // copysign keeps the side the point lies on, so the sign of x and y does not flip next to the
    // plane. The returned z is the unmodified distance.
    float depth = std::abs(local.z) < 1e-12f ? std::copysign(1e-12f, local.z) : local.z;
    glm::vec2 ndc{local.x / (depth * tanHalf * size.x / size.y), local.y / (depth * tanHalf)};
    glm::vec2 pixels = ScreenOrigin() + (ndc + 1.0f) * 0.5f * size;
    return {pixels.x, pixels.y, local.z};
}

// Undoes WorldToScreenPoint when given its result. z is measured along the forward axis, not along
// the ray.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec2 size = ScreenSize();
    glm::vec2 ndc = (glm::vec2(screen) - ScreenOrigin()) / size * 2.0f - 1.0f;
    float tanHalf = TanHalfFov();
    if (orthographic_) {
        glm::vec3 local{ndc.x * orthographicSize_ * size.x / size.y, ndc.y * orthographicSize_,
                        screen.z};
        return transform().position() + transform().rotation() * local;
    }
    // The view widens with distance, so x and y are multiplied by z; at z = 0 every pixel maps to
    // the camera's own position.
    glm::vec3 local{ndc.x * tanHalf * size.x / size.y * screen.z, ndc.y * tanHalf * screen.z,
                    screen.z};
    return transform().position() + transform().rotation() * local;
}

}  // namespace engine
