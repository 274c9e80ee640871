// How a component lists its template-settable fields: it calls visitor.Field(name, member) for
// each.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/render/material.h"

namespace engine {

// The handle of type T that `object` offers: itself, its transform, or its component T.
template <class T>
Ref<T> RefFromObject(GameObject* object) {
    // A null object gives an empty handle, which is how a field gets cleared.
    if (!object)
        return {};
    // The branches not taken are discarded at compile time, so GetComponent is not instantiated
    // for GameObject or Transform.
    if constexpr (std::is_same_v<T, GameObject>)
        return RefTo(object);
    else if constexpr (std::is_same_v<T, Transform>)
        return RefTo(&object->transform());
    else
        return RefTo(object->GetComponent<T>());
}

// A virtual function cannot be a template, so the Ref overloads wrap the typed assignment in a
// callback and pass it to ObjectField or ObjectListField. An implementation then only has to find
// GameObjects and never sees T.
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, int& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, glm::vec2& value) = 0;
    virtual void Field(std::string_view name, glm::vec3& value) = 0;
    virtual void Field(std::string_view name, Color& value) = 0;
    virtual void Field(std::string_view name, std::vector<int>& value) = 0;
    virtual void Field(std::string_view name, std::vector<std::string>& value) = 0;
    virtual void Field(std::string_view name, std::vector<Color>& value) = 0;
    virtual void Field(std::string_view name, std::shared_ptr<Material>& value) = 0;

    template <class T>
    void Field(std::string_view name, Ref<T>& ref) {
        // The callback holds a reference to the caller's member, so it must not be kept longer
        // than that member lives.
        ObjectField(name, [&ref](GameObject* o) {
            ref = RefFromObject<T>(o);
            // Null is a success because it clears the field on purpose. With a real object an
            // empty handle means the component is absent, and `ref` has been overwritten by then.
            return o == nullptr || static_cast<bool>(ref);
        });
    }
    template <class T>
    void Field(std::string_view name, std::vector<Ref<T>>& refs) {
        ObjectListField(name, [&refs](const std::vector<GameObject*>& objects) {
            // Each object gives one entry, even an empty one, so positions match the list passed
            // in. Unlike the single field, a null object makes the result false here.
            refs.clear();
            bool all = true;
            for (GameObject* o : objects) {
                refs.push_back(RefFromObject<T>(o));
                all = all && static_cast<bool>(refs.back());
            }
            return all;
        });
    }

  protected:
    // `assign` returns false when the object lacks what the field needs.
    virtual void ObjectField(std::string_view name, std::function<bool(GameObject*)> assign) = 0;
    virtual void ObjectListField(std::string_view name,
                                 std::function<bool(const std::vector<GameObject*>&)> assign) = 0;
};

}  // namespace engine
