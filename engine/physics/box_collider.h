// A box that ray casts can hit: `center` and `size` in its transform's local space, so the box
// turns and scales with the object.
#pragma once

#include <glm/glm.hpp>
#include <limits>
#include <optional>

#include "engine/object/component.h"
#include "engine/physics/physics.h"

namespace engine {

class BoxCollider : public Component {
    ENGINE_COMPONENT(BoxCollider)
  public:
    ~BoxCollider() override;

    const glm::vec3& center() const { return center_; }
    const glm::vec3& size() const { return size_; }
    void SetCenter(const glm::vec3& center) { center_ = center; }
    // A negative extent counts as its absolute value.
    void SetSize(const glm::vec3& size) { size_ = size; }

    // This box alone, whatever its enabled state and layer. A transform that flattens the box to
    // nothing (a zero scale) is never hit.
    std::optional<RaycastHit> Raycast(
        const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity()) const;

    void Fields(FieldVisitor& f) override;

  protected:
    // Listed for the scene's ray casts from its waking to its destruction.
    void Awake() override;
    void OnDestroy() override;

  private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
    // The scene whose cast list holds this collider, from its waking to its destruction.
    Scene* listedIn_ = nullptr;
};

}  // namespace engine
