// Weak handles to engine objects: a handle to a destroyed object reads as none.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

// Every engine object owns a life token; handles watch it instead of owning the object.
class Object;

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object, std::weak_ptr<void> life) : raw_(object), life_(std::move(life)) {
        if (!raw_)
            life_.reset();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : raw_(other.get()), life_(other.life()) {
        if (!raw_)
            life_.reset();
    }

    // The object, or nullptr once it has been destroyed.
    T* get() const { return life_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    const std::weak_ptr<void>& life() const { return life_; }
    void reset() {
        raw_ = nullptr;
        life_.reset();
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

  private:
    T* raw_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
