// Behaviour attached to a game object, with the lifecycle a mobile engine promises:
// Awake when created (or first activated), OnEnable/OnDisable, Start before the first frame in
// which it runs, Update once per frame, OnDestroy when the deferred destruction takes effect.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/coroutine/coroutine.h"
#include "engine/object/object.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
class FieldVisitor;

// Declares the type name used by templates, scene lookups and log lines.
#define ENGINE_COMPONENT(Type)                      \
  public:                                           \
    static constexpr const char* kTypeName = #Type; \
    const char* typeName() const override {         \
        return kTypeName;                           \
    }                                               \
                                                    \
  private:

class Component : public Object {
  public:
    ~Component() override = default;

    virtual const char* typeName() const = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroy has been asked for; the component goes at the end of the frame.
    bool isDestroying() const { return destroying_; }
    // Rises with each component added to the scene: a lower one is older.
    std::uint64_t creationOrder() const { return creationOrder_; }

    template <class T>
    T* GetComponent() const;

    // Runs the sequence at once up to its first wait; later steps run once per frame.
    CoroutineId StartCoroutine(Coroutine coroutine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    // Lists the fields a template may set, by name.
    virtual void Fields(FieldVisitor&) {}

    // Runs a method named in data (a button's "onClick" calls); false when there is no such
    // method.
    virtual bool Invoke(std::string_view /*method*/) { return false; }

  protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The screen's size has changed since the last frame (a window resized, a phone turned):
    // called at the start of the next frame on every awoken component, before Start, the UI and
    // Update, so whatever was fitted to the old size can fit itself again.
    virtual void OnScreenSizeChanged() {}

  private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_ = nullptr;
    std::uint64_t creationOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool destroying_ = false;
};

}  // namespace engine
