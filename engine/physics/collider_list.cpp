#include "engine/physics/collider_list.h"

#include <algorithm>

#include "engine/physics/box_collider.h"

namespace engine {

void ColliderList::Add(BoxCollider& collider) {
    // Colliders mostly wake in the order they were made, so this is nearly always the end.
    auto older = [](const BoxCollider* a, const BoxCollider* b) {
        return a->creationOrder() < b->creationOrder();
    };
    auto at = std::lower_bound(colliders_.begin(), colliders_.end(), &collider, older);
    if (at != colliders_.end() && *at == &collider)
        return;
    colliders_.insert(at, &collider);
}

void ColliderList::Remove(const BoxCollider& collider) {
    auto at = std::find(colliders_.begin(), colliders_.end(), &collider);
    if (at != colliders_.end())
        colliders_.erase(at);
}

}  // namespace engine
