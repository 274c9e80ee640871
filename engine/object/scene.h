// The scene: owns every game object, runs the per-frame lifecycle and defers destruction to the
// end of the frame, so that nothing disappears while the frame walks the objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/physics/collider_list.h"

namespace engine {

class Engine;

class Scene {
  public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // A new active object under `parent` (a root when null). Its components wake as they are added,
    // unless a build is in progress.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    // Destruction takes effect at the end of the frame (FlushDestroyed).
    void Destroy(GameObject* object);
    void Destroy(Component* component);

    // While a build is open, added components wait; closing the outermost build wakes them in
    // creation order, so that every field of a template is set before any Awake runs.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && IsFindable(*c, includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && IsFindable(*c, includeInactive))
                found.push_back(t);
        return found;
    }
    // A root object by name, or a path "Root/Child/Grandchild".
    GameObject* Find(std::string_view path) const;
    std::vector<GameObject*> roots() const;
    std::size_t objectCount() const { return objects_.size(); }
    // The box colliders that have woken in this scene, for ray casts.
    ColliderList& colliders() { return colliders_; }
    const ColliderList& colliders() const { return colliders_; }

    // Frame phases, called by the engine in this order.
    void NotifyScreenSizeChanged();
    void RunStarts();
    void RunUpdates();
    void FlushDestroyed();

    // Destroys every object now (objects marked to survive are kept when asked).
    void Clear(bool keepSurvivors = false);

  private:
    friend class GameObject;
    friend class Component;

    void Register(Component& c);
    void QueueStart(Component& c);
    static bool IsFindable(const Component& c, bool includeInactive);
    void Teardown(Component& c);
    void RemoveDead();

    Engine& engine_;
    std::string name_;
    // Before the objects, so that a collider still alive when they go can leave it.
    ColliderList colliders_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; removals only in RemoveDead
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Ref<Component>> pendingWake_;
    int buildDepth_ = 0;
    std::uint64_t nextCreationOrder_ = 1;
};

}  // namespace engine
