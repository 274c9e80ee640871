// What the UI tells the game about the pointer: whether a finger is over UI, and which object the
// UI has selected. Until a UI layer plugs in its hit test, no finger is ever over UI.
#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "engine/object/handle.h"

namespace engine {

class GameObject;
class Input;

class EventSystem {
  public:
    explicit EventSystem(const Input& input) : input_(input) {}

    // True when the finger touches the screen this frame and the UI's hit test claims its
    // position; false for a finger that is not down or when no test is plugged in.
    bool IsPointerOverGameObject(int fingerId) const;
    // nullptr when nothing is selected or the selection has been destroyed (or is being).
    GameObject* currentSelectedGameObject() const;

    // The UI layer's hit test: screen pixels (origin bottom-left) to "over UI"; empty removes it.
    void SetPointerOverTest(std::function<bool(glm::vec2)> test) { pointerOver_ = std::move(test); }
    void SetSelectedGameObject(GameObject* object);

  private:
    const Input& input_;
    std::function<bool(glm::vec2)> pointerOver_;
    Ref<GameObject> selected_;
};

}  // namespace engine
