// An object of the scene: name, tag, layer, active flag, one transform and its components.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/object/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // Destroy has been asked for this object or an ancestor (as the hierarchy stands now).
    bool isDestroying() const;
    // Kept when the scene is replaced (for managers that must live across scenes).
    bool survivesSceneChange() const { return survives_; }
    void SetSurvivesSceneChange(bool survives) { survives_ = survives; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AddComponent(std::move(component));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_)
                return t;
        return nullptr;
    }
    // Self first, then the children depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitDepthFirst(includeInactive, [&](const GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitDepthFirst(includeInactive, [&](const GameObject& o) {
            for (const auto& c : o.components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_)
                    found.push_back(t);
            return true;
        });
        return found;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().template GetComponent<T>())
                return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Called by Transform::SetParent: the active state may have changed with the parent.
    void OnParentChanged();

  private:
    friend class Scene;
    friend class Component;

    // Visits self and descendants; `visit` returns false to stop.
    template <class F>
    bool VisitDepthFirst(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy())
            return true;
        if (!visit(*this))
            return false;
        for (Transform* child : transform_.children())
            if (!child->gameObject().VisitDepthFirst(includeInactive, visit))
                return false;
        return true;
    }
    // Brings the lifecycle of every component in this subtree up to date with its active state.
    void RefreshActivation();
    void RefreshComponent(Component& c, bool active);

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;  // Destroy was asked for this object itself
    bool survives_ = false;
    bool tornDown_ = false;  // OnDestroy has run; freed by the scene's sweep
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace engine
