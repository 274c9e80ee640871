#include "engine/physics/physics.h"

#include "engine/object/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/resources/layers.h"

namespace engine {

glm::vec3 Ray::GetPoint(float distance) const {
    float length = glm::length(direction);
    if (!(length > 0.0f))
        return origin;
    return origin + direction * (distance / length);
}

std::optional<RaycastHit> Raycast(Scene& scene, const Ray& ray, float maxDistance, int layerMask) {
    std::optional<RaycastHit> nearest;
    // Oldest first, and only a strictly nearer hit replaces one: ties go to the older collider.
    for (BoxCollider* collider : scene.colliders().colliders()) {
        // Also leaves out a collider or object being destroyed.
        if (!collider->isActiveAndEnabled())
            continue;
        if ((layerMask & Layers::Mask(collider->gameObject().layer())) == 0)
            continue;
        auto hit = collider->Raycast(ray, nearest ? nearest->distance : maxDistance);
        if (hit && (!nearest || hit->distance < nearest->distance))
            nearest = hit;
    }
    return nearest;
}

}  // namespace engine
