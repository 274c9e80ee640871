// What a component implements to hear about the finger on its UI element; any component may
// inherit it beside Component. The UI system calls the handlers of the element that was pressed.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct PointerEvent {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
    glm::vec2 pressPosition{0.0f};  // where the finger went down
};

// For one press the calls come as: Enter, Down, then Exit and Enter while the finger leaves and
// comes back, then Up, Click (released over the element) and Exit (if it was still over it).
// A cancelled touch gives Up and Exit without Click.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;

    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

}  // namespace engine
