// Ray casts against the scene's box colliders, as touch picking needs them.
#pragma once

#include <glm/glm.hpp>
#include <limits>
#include <optional>

namespace engine {

class BoxCollider;
class GameObject;
class Scene;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // need not be unit length; a zero one hits nothing

    glm::vec3 GetPoint(float distance) const;  // along the unit direction
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    GameObject* gameObject = nullptr;
    glm::vec3 point{0.0f};  // world space
    float distance = 0.0f;  // from the ray's origin, in world units
};

// The nearest hit within `maxDistance` among enabled colliders on active objects that are not
// being destroyed and whose layer is in `layerMask`; equal distances go to the older collider.
// A ray that starts inside a box hits it at distance 0.
std::optional<RaycastHit> Raycast(Scene& scene, const Ray& ray,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  int layerMask = ~0);

}  // namespace engine
