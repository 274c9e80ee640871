// The box colliders of one scene that ray casts look at, kept by the physics layer as colliders
// wake and go, so a cast never searches the scene. Creation order: equal distances go to the
// older collider.
#pragma once

#include <vector>

namespace engine {

class BoxCollider;

class ColliderList {
  public:
    ColliderList() = default;
    ColliderList(const ColliderList&) = delete;
    ColliderList& operator=(const ColliderList&) = delete;

    // Placed by its creation order among the others; adding one already listed does nothing.
    void Add(BoxCollider& collider);
    void Remove(const BoxCollider& collider);
    // Oldest first. Disabled, inactive and doomed ones stay listed: a cast skips them.
    const std::vector<BoxCollider*>& colliders() const { return colliders_; }

  private:
    std::vector<BoxCollider*> colliders_;
};

}  // namespace engine
