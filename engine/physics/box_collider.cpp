#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/resources/fields.h"

namespace engine {

BoxCollider::~BoxCollider() {
    // One deleted without its destruction pass must not leave a dangling entry.
    if (listedIn_)
        listedIn_->colliders().Remove(*this);
}

void BoxCollider::Awake() {
    listedIn_ = &gameObject().scene();
    listedIn_->colliders().Add(*this);
}

void BoxCollider::OnDestroy() {
    if (listedIn_)
        listedIn_->colliders().Remove(*this);
    listedIn_ = nullptr;
}

void BoxCollider::Fields(FieldVisitor& f) {
    f.Field("center", center_);
    f.Field("size", size_);
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    float length = glm::length(ray.direction);
    // The negated comparisons also reject NaN, which a plain "<= 0" would let through.
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance >= 0.0f))
        return std::nullopt;
    glm::vec3 direction = ray.direction / length;

    glm::mat4 toWorld = transform().localToWorldMatrix();
    float det = glm::determinant(glm::mat3(toWorld));
    if (!(std::abs(det) > 1e-12f))
        return std::nullopt;
    glm::mat4 toLocal = glm::inverse(toWorld);
    // The map is affine, so a parameter along the local ray is the same distance along the unit
    // world ray: the slabs can be cut in local space without measuring anything there.
    glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    // Left unnormalized on purpose. With scale 2, a box of size 1 at z = 10 and a ray from the
    // world origin along z, the local origin is -5 and dir 0.5, giving 9 and 11, the true world
    // distances.
    glm::vec3 dir = glm::vec3(toLocal * glm::vec4(direction, 0.0f));
    glm::vec3 half = glm::abs(size_) * 0.5f;
    glm::vec3 lo = center_ - half;
    glm::vec3 hi = center_ + half;

    // Starting at 0 drops boxes behind the ray and gives distance 0 from inside.
    float enter = 0.0f;
    float exit = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(dir[axis]) < 1e-12f) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis])
                return std::nullopt;
            continue;
        }
        float t1 = (lo[axis] - origin[axis]) / dir[axis];
        float t2 = (hi[axis] - origin[axis]) / dir[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
        if (enter > exit)
            return std::nullopt;
    }
    RaycastHit hit;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.gameObject = &gameObject();
    hit.distance = enter;
    hit.point = ray.origin + direction * enter;
    return hit;
}

}  // namespace engine
