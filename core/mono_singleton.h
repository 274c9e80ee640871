// The single instance of a manager component: found in the scene on first use, or created there.
#pragma once

#include <string>

#include "engine/log/log.h"
#include "engine/object/component.h"
#include "engine/object/scene.h"
#include "engine/runtime/engine.h"

// Gives each manager type one shared instance, fetched on demand. Instance() returns the
// remembered component while its ref still yields one; otherwise it searches the scene, creates an
// object named after the type if none is found, and remembers the result. With no engine running
// it returns null, so callers must test the pointer.
template <class T>
class MonoSingleton : public engine::Component {
  public:
    static T* Instance() {
        if (T* live = s_Instance.get())
            return live;
        engine::log::Info(std::string("Find MonoSingleton : ") + T::kTypeName);
        engine::Engine* running = engine::Engine::TryCurrent();
        if (!running) {
            engine::log::Error(std::string("MonoSingleton : no engine is running for ") +
                               T::kTypeName);
            return nullptr;
        }
        T* found = running->scene().template FindObjectOfType<T>();
        if (!found) {
            engine::log::Info(std::string("Create MonoSingleton : ") + T::kTypeName);
            engine::GameObject* object = running->scene().CreateGameObject(T::kTypeName);
            found = object->AddComponent<T>();
        }
        s_Instance = engine::RefTo(found);
        // Nothing sets this back to false: it tells that an instance was once obtained, not that
        // one exists now.
        s_isInitialized = true;
        return found;
    }

    static bool isInitialized() { return s_isInitialized; }

  private:
    static inline bool s_isInitialized = false;
    static inline engine::Ref<T> s_Instance;
};
