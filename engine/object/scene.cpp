/*
 * Takes a scene's components through wake, start, update and destruction. objects_ owns the game
 * objects, which own their components, while components_ is a flat list of raw pointers that the
 * passes walk by index. Destroy only marks and queues; FlushDestroyed later runs the teardown
 * handlers, and RemoveDead frees what has gone through them. Queues hold weak Refs, since a target
 * may be freed before its turn, and are moved out before being walked, since handlers may add to
 * them.
 */
#include "engine/object/scene.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine {

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
    Clear();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* object = objects_.back().get();
    if (parent)
        object->transform().SetParent(parent, false);
    return object;
}

void Scene::Register(Component& c) {
    // Numbers only grow, so components_ stays sorted by age and ColliderList can place a collider
    // by this number.
    c.creationOrder_ = nextCreationOrder_++;
    components_.push_back(&c);
}

void Scene::QueueStart(Component& c) {
    pendingStart_.push_back(RefTo(&c));
}

bool Scene::IsFindable(const Component& c, bool includeInactive) {
    if (c.destroying_ || c.gameObject().isDestroying())
        return false;
    return includeInactive || c.gameObject().activeInHierarchy();
}

void Scene::Destroy(GameObject* object) {
    // Only the object is marked: its descendants read the mark through the hierarchy.
    if (!object || object->destroying_)
        return;
    object->destroying_ = true;
    destroyQueue_.push_back(RefTo(object));
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroying_)
        return;
    component->destroying_ = true;
    componentDestroyQueue_.push_back(RefTo(component));
}

void Scene::BeginBuild() {
    ++buildDepth_;
}

void Scene::EndBuild() {
    // Nested builds only count down: after two BeginBuild calls the first EndBuild goes from 2 to
    // 1 and returns, the second reaches 0 and wakes. Without an open build the call does nothing.
    if (buildDepth_ == 0 || --buildDepth_ > 0)
        return;
    auto woken = std::move(pendingWake_);
    pendingWake_.clear();
    for (auto& ref : woken)
        if (Component* c = ref.get())
            c->gameObject().RefreshComponent(*c, c->gameObject().activeInHierarchy());
}

GameObject* Scene::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->transform().parent() || o->destroying_ || o->name() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return o.get();
        // For "A/B/C" rootName is "A" and "B/C" is looked up below it. A root without that path
        // doesn't end the search, since a later root may share the name.
        if (Transform* t = o->transform().Find(path.substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> result;
    for (const auto& o : objects_)
        if (!o->transform().parent())
            result.push_back(o.get());
    return result;
}

void Scene::NotifyScreenSizeChanged() {
    // As in RunUpdates: components added by a handler wake at the new size and are left out.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->awoken_ && !c->destroying_ && !c->gameObject().isDestroying())
            c->OnScreenSizeChanged();
    }
}

void Scene::RunStarts() {
    // A Start may wake further components; they start in the same pass.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c || c->started_)
                continue;
            if (!c->isActiveAndEnabled()) {
                continue;  // queued again when it is next enabled
            }
            // Set before the call, so a second queue entry for the same component is skipped
            // above.
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::RunUpdates() {
    // Components added during the pass are appended and wait for the next frame; nothing is
    // removed before RemoveDead, so indexing stays valid.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled())
            c->Update();
    }
}

// Calls OnDisable if the component was enabled, then OnDestroy if it ever woke. Each flag is
// cleared before its handler, so a second Teardown, as when a component and its object are both
// queued, calls neither again. RemoveDead frees a component by these cleared flags.
void Scene::Teardown(Component& c) {
    c.destroying_ = true;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    c.StopAllCoroutines();
    if (c.awoken_) {
        c.awoken_ = false;  // OnDestroy runs once
        c.OnDestroy();
    }
}

void Scene::FlushDestroyed() {
    // OnDestroy may destroy more: repeat until nothing is queued.
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty());
         ++round) {
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : components)
            if (Component* c = ref.get())
                Teardown(*c);

        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects) {
            GameObject* root = ref.get();
            if (!root)
                continue;
            // OnDestroy may add children under the doomed subtree: sweep until none is new.
            for (bool fresh = true; fresh;) {
                fresh = false;
                // Collected as weak handles first, because a handler that reparents or adds
                // children would change the lists being visited.
                std::vector<Ref<GameObject>> subtree;
                root->VisitDepthFirst(true, [&](const GameObject& o) {
                    subtree.push_back(RefTo(const_cast<GameObject*>(&o)));
                    return true;
                });
                for (auto& oref : subtree) {
                    GameObject* o = oref.get();
                    if (!o || o->tornDown_)
                        continue;
                    // If the first sweep tears down the root and its child, and the child's
                    // OnDestroy adds another object below, the second sweep handles just that one,
                    // and the third finds nothing and ends the loop.
                    fresh = true;
                    o->destroying_ = true;
                    o->tornDown_ = true;
                    std::vector<Ref<Component>> comps;
                    for (auto& c : o->components_)
                        comps.push_back(RefTo(c.get()));
                    for (auto& cref : comps)
                        if (Component* c = cref.get())
                            Teardown(*c);
                }
            }
            root->transform().SetParent(nullptr, false);
        }
        RemoveDead();
    }
    if (!destroyQueue_.empty() || !componentDestroyQueue_.empty())
        log::Error("Scene: destruction keeps creating objects to destroy; giving up this frame");
}

void Scene::RemoveDead() {
    auto deadComponent = [](const Component* c) {
        // A component marked by a handler during this round may still be enabled or awake; it
        // stays until its own Teardown has cleared those flags.
        return c->destroying_ && !c->awoken_ && !c->enableCalled_;
    };
    // Raw pointers go first: the test reads each component and its object, which must still exist.
    components_.erase(
        std::remove_if(components_.begin(), components_.end(),
                       [&](Component* c) { return c->gameObject().tornDown_ || deadComponent(c); }),
        components_.end());
    // Components destroyed on their own leave their objects.
    for (auto& o : objects_) {
        if (o->tornDown_)
            continue;
        auto& comps = o->components_;
        comps.erase(std::remove_if(comps.begin(), comps.end(),
                                   [&](const std::unique_ptr<Component>& c) {
                                       return deadComponent(c.get());
                                   }),
                    comps.end());
    }
    // Owning pointers go last; destructors of transforms unlink parents and children.
    std::vector<std::unique_ptr<GameObject>> graveyard;
    // Moving out leaves null slots, dropped below before these objects' destructors run, so
    // nothing that walks objects_ meets them.
    for (auto& o : objects_)
        if (o->tornDown_)
            graveyard.push_back(std::move(o));
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    graveyard.clear();
}

// Frees at once, so it must not be called from a component's Update: RunUpdates indexes
// components_ up to a count taken beforehand. Rounds repeat, up to 8, because an OnDestroy may
// create new roots. The survive flag counts on roots alone; a flagged child goes with its root.
void Scene::Clear(bool keepSurvivors) {
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (GameObject* root : roots()) {
            if (keepSurvivors && root->survives_)
                continue;
            Destroy(root);
            any = true;
        }
        if (!any)
            break;
        FlushDestroyed();
    }
}

}  // namespace engine
