// A second place for a UI element on screens wider than tall: its rectangle (anchors, pivot,
// anchored position, size) and, if given, its scale, for a phone turned on its side or a desktop
// window, in place while the screen is wide and given back when it is not. A field the template
// leaves out stays as the element has it (a scale left out is never touched, so a tween may own
// it). Every element of a template or scene is placed as it is built,
// awake or not (a screen that shows later must not move what is laid out around it), and the
// engine places them all for a new screen before any component hears of the change, so whatever
// fits itself around the interface (the camera's framing) sees it as it will be drawn. Nothing
// else may move or resize an element that carries one: the upright rectangle is the one it was
// built with.
#pragma once

#include <glm/glm.hpp>

#include "engine/object/component.h"

namespace engine {

class GameObject;
class Scene;

class WideScreenLayout : public Component {
    ENGINE_COMPONENT(WideScreenLayout)
  public:
    struct Rect {
        glm::vec2 anchorMin{0.5f};
        glm::vec2 anchorMax{0.5f};
        glm::vec2 pivot{0.5f};
        glm::vec2 position{0.0f};  // the anchored position
        glm::vec2 sizeDelta{100.0f};
        glm::vec2 scale{1.0f};  // x and y of the local scale

        friend bool operator==(const Rect&, const Rect&) = default;
    };

    // The two rectangles; known once it has been placed.
    const Rect& upright() const { return upright_; }
    const Rect& wide() const { return wide_; }
    // Whether the wide rectangle is the one in place.
    bool placedWide() const { return placedWide_; }

    // Puts the rectangle for the screen as it is now in place; the first call takes the upright
    // one from the RectTransform.
    void Place();

    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override { Place(); }

  private:
    // Every field not a number: a template cannot write one, so a wide field still unset when
    // the upright rectangle is taken was left out.
    static Rect Unset();

    Rect upright_;
    Rect wide_ = Unset();
    bool taken_ = false;   // the upright rectangle, or that there is none
    bool scales_ = false;  // the template gave a wide scale
    bool placedWide_ = false;
};

// Every element of the scene, or under `root` (itself included), placed for the screen as it is
// now, awake or not.
void PlaceWideScreenLayouts(Scene& scene);
void PlaceWideScreenLayouts(GameObject& root);

}  // namespace engine
