// Base of everything the scene owns: a name and a life token that weak handles watch.
#pragma once

#include <memory>
#include <string>

#include "engine/object/handle.h"

namespace engine {

class Object {
  public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::weak_ptr<void> life() const { return life_; }

  protected:
    // Handles to this object read as none from now on.
    void EndLife() { life_.reset(); }

  private:
    std::shared_ptr<void> life_ = std::make_shared<char>(0);
};

// A handle to `object` (which may be null).
template <class T>
Ref<T> RefTo(T* object) {
    if (!object)
        return {};
    return Ref<T>(object, object->life());
}

}  // namespace engine
