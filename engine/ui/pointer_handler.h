// What a component implements to hear about the finger on its UI element; any component may
// inherit it beside Component. The UI system calls the handlers of the element that was pressed.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct PointerEvent {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
    glm::vec2 pressPosition{0.0f};  // where the finger went down
    glm::vec2 delta{0.0f};          // drags: movement since the previous drag call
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

// What a component implements to follow the finger dragging across its element (a scroll view);
// the nearest one from the element hit upwards hears the drag. The drag begins once the finger is
// UiSystem::kDragThresholdPixels from where it went down: the press is then over, so the element
// pressed hears Up (and Exit) and never Click. The calls come as BeginDrag, Drag for each
// movement (the first one carries the whole movement since the press), then EndDrag.
class DragHandler {
  public:
    virtual ~DragHandler() = default;

    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace engine
