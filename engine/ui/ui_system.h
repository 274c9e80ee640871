// The engine's UI: each frame it follows the first finger over the canvases, delivers pointer
// events to the element it pressed, clicks, selects and focuses, and answers the event system's
// "is the pointer over UI". It also hands the keyboard to the focused input field.
#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/handle.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_fit.h"

namespace engine {

class Canvas;
class ComponentRegistry;
class Engine;
class GameObject;
class Graphic;
class InputField;
struct Touch;

// Registers every UI component type for templates.
void RegisterUiComponents(ComponentRegistry& registry);

// A graphic that draws this frame, with where and how.
struct UiGraphicEntry {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    UiLayout layout;
    float alpha = 1.0f;          // colour alpha with the groups applied
    bool blocksRaycasts = true;  // no enclosing group lets the finger through
    // Screen pixels: the viewports of the enclosing scroll views, intersected. Outside it the
    // graphic neither shows nor takes the finger. None outside any scroll view.
    std::optional<UiRect> clip;
};

class UiSystem {
  public:
    // How far the finger moves, in screen pixels, before a press becomes a drag.
    static constexpr float kDragThresholdPixels = 10.0f;

    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Called by the engine once per frame, after Starts and before Updates.
    void Process();

    // Active canvases, back to front: by sorting order, then hierarchy order.
    std::vector<Canvas*> CanvasesBackToFront() const;
    // Every active, enabled graphic of those canvases, back to front (a canvas's objects in
    // hierarchy order, later siblings and deeper children on top).
    std::vector<UiGraphicEntry> GraphicsBackToFront() const;
    // The object of the topmost raycast-target graphic at a screen point (inside its clip), or
    // nullptr.
    GameObject* Raycast(glm::vec2 screenPoint) const;

    // The element the finger pressed (nullptr when none is down) and whether it is over it now.
    GameObject* pressedObject() const { return pressed_.get(); }
    bool pointerInside() const { return pressed_ && inside_; }

    InputField* focusedField() const;
    // Focuses `field` (nullptr for none); the field that had focus ends its edit.
    void Focus(InputField* field);
    // Keyboard input for the focused field (typed UTF-8, backspace, return); ignored without one.
    void TypeText(std::string_view utf8);
    void Backspace();
    void Submit();

    // For tests and QA: presses the scripted finger at the centre of the element and releases it,
    // one frame each, through the same touches a player gives. False (with a log line, and no
    // touch) when the centre does not hit the element or one of its children. Call it between
    // frames, never from inside one.
    bool ClickObject(GameObject& object);
    // The object at a scene path ("Canvas/Panel/Close").
    bool ClickObject(std::string_view path);

    // How wide texts draw, from the backend that draws them; without one, an estimate.
    void SetTextMeasure(TextWidthMeasure measure) { textMeasure_ = std::move(measure); }
    const TextWidthMeasure& textMeasure() const { return textMeasure_; }

    // The file of a picture by resource path (.svg, else .png); a missing one is logged once per
    // path.
    std::optional<std::filesystem::path> SpriteFile(std::string_view path);

  private:
    void Begin(const Touch& touch);
    void Track(glm::vec2 position);
    void End(glm::vec2 position, bool released);
    PointerEvent Event(glm::vec2 position, glm::vec2 delta = glm::vec2(0.0f)) const;
    void BeginDrag(glm::vec2 position);
    bool Over(glm::vec2 position) const;

    Engine& engine_;
    bool down_ = false;  // a finger is being followed
    int fingerId_ = 0;
    glm::vec2 pressPosition_{0.0f};
    glm::vec2 lastPosition_{0.0f};
    Ref<GameObject> pressed_;
    bool inside_ = false;
    Ref<GameObject> dragTarget_;  // the nearest drag handler above what the finger hit
    bool dragging_ = false;
    glm::vec2 dragPosition_{0.0f};  // where the last drag call left the finger
    Ref<InputField> focused_;
    TextWidthMeasure textMeasure_;
    std::map<std::string, std::optional<std::filesystem::path>, std::less<>> sprites_;
};

}  // namespace engine
