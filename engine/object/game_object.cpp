#include "engine/object/game_object.h"

#include <exception>
#include <string>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Handles read as none before the components go.
    EndLife();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_)
            return false;
    return true;
}

bool GameObject::isDestroying() const {
    // Read through the ancestors, so that a child moved out of a doomed parent survives and one
    // moved under it goes with it.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->gameObject().destroying_)
            return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    RefreshActivation();
}

void GameObject::OnParentChanged() {
    RefreshActivation();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    scene_.Register(*raw);
    if (scene_.building())
        scene_.pendingWake_.push_back(RefTo(raw));
    else
        RefreshComponent(*raw, activeInHierarchy());
    return raw;
}

void GameObject::RefreshComponent(Component& c, bool active) {
    if (c.destroying_ || isDestroying())
        return;
    if (active && !c.awoken_) {
        c.awoken_ = true;
        // A component that fails to wake is reported and the rest of the scene goes on.
        try {
            c.Awake();
        } catch (const std::exception& e) {
            log::Error(std::string("Exception in ") + c.typeName() + ".Awake on '" +
                       Excerpt(name_) + "': " + e.what());
        }
        // Awake may have switched the object off or destroyed it.
        active = activeInHierarchy() && !isDestroying();
    }
    bool shouldRun = active && c.enabled_ && c.awoken_ && !c.destroying_;
    if (shouldRun && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.OnEnable();
        if (!c.started_)
            scene_.QueueStart(c);
    } else if (!shouldRun && c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    if (!activeInHierarchy())
        c.StopAllCoroutines();
}

void GameObject::RefreshActivation() {
    if (scene_.building())
        return;  // the build wakes everything when it closes
    // Callbacks may change the hierarchy: walk a snapshot of handles.
    std::vector<Ref<GameObject>> subtree;
    VisitDepthFirst(true, [&](const GameObject& o) {
        subtree.push_back(RefTo(const_cast<GameObject*>(&o)));
        return true;
    });
    for (auto& ref : subtree) {
        GameObject* o = ref.get();
        if (!o)
            continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components_)
            comps.push_back(RefTo(c.get()));
        for (auto& cref : comps)
            if (Component* c = cref.get())
                o->RefreshComponent(*c, o->activeInHierarchy());
    }
}

}  // namespace engine
