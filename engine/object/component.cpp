/*
 * Reaches the transform, scene, engine and coroutines through owner_. GameObject::AddComponent
 * sets that pointer only after construction, so a component's constructor must not call anything
 * here that needs it.
 */
#include "engine/object/component.h"

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/runtime/engine.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}

Engine& Component::engine() const {
    return owner_->scene().engine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Outside a build the change acts at once: any OnEnable or OnDisable it causes runs before
    // this returns.
    if (!owner_->scene().building())
        owner_->RefreshComponent(*this, owner_->activeInHierarchy());
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && !owner_->isDestroying() && owner_->activeInHierarchy();
}

CoroutineId Component::StartCoroutine(Coroutine coroutine) {
    return engine().coroutines().Start(*this, std::move(coroutine));
}

void Component::StopCoroutine(CoroutineId id) {
    engine().coroutines().Stop(id);
}

void Component::StopAllCoroutines() {
    engine().coroutines().StopAll(*this);
}

}  // namespace engine
