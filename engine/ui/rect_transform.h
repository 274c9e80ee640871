// Rectangles of UI elements on a canvas: anchors, pivot and size, laid out inside the parent's
// rectangle. The anchored position is the object's Transform localPosition (x, y): there is no
// second copy, so whatever moves the transform (tweens, animation clips) moves the element.
//
// The pivot sits at the anchor reference point, the point of the parent's rectangle at
// lerp(anchorMin, anchorMax, pivot), plus localPosition.xy. The size is the parent's size times
// (anchorMax - anchorMin) plus sizeDelta. localScale scales the element and its children about
// the pivot; rotation is not part of UI layout. An object without a RectTransform under a canvas
// stretches over its whole parent. A Canvas covers the engine's safe area wherever it sits: the
// screen less the banner's strip.
#pragma once

#include <glm/glm.hpp>

#include "engine/object/component.h"

namespace engine {

class Canvas;
class GameObject;

// An axis-aligned rectangle.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Where an element sits: its own rectangle around its pivot (own units) and the map from its own
// units to canvas units.
struct UiLayout {
    glm::vec2 origin{0.0f};        // canvas position of the pivot
    glm::vec2 scale{1.0f};         // canvas units per own unit (all ancestors' scales applied)
    UiRect local;                  // own rectangle; the pivot is at (0, 0)
    float scaleFactor = 1.0f;      // screen pixels per canvas unit
    glm::vec2 screenOrigin{0.0f};  // screen pixels of the canvas's bottom-left corner
    Canvas* canvas = nullptr;      // the canvas the element lays out on; null outside any

    glm::vec2 ToCanvas(glm::vec2 own) const { return origin + scale * own; }
    UiRect canvasRect() const;
    UiRect screenRect() const;
};

// The layout of any object: under a canvas, or (outside any) as if its topmost ancestor were a
// canvas the size of the screen at scale factor 1.
UiLayout ComputeUiLayout(const GameObject& object);
// The layout of `child` when its parent's layout is `parent` (for walks down the hierarchy).
UiLayout ChildUiLayout(const UiLayout& parent, const GameObject& child);

class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
  public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(glm::vec2 v) { anchorMin_ = v; }
    void SetAnchorMax(glm::vec2 v) { anchorMax_ = v; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void SetPivot(glm::vec2 v) { pivot_ = v; }
    void SetSizeDelta(glm::vec2 v) { sizeDelta_ = v; }

    // The Transform's localPosition x and y.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    // Own rectangle around the pivot, before any scale.
    UiRect rect() const;
    // Canvas units, origin bottom-left of the canvas.
    UiRect CanvasRect() const;
    // Screen pixels, origin bottom-left.
    UiRect ScreenRect() const;
    // Canvas position of the pivot; setting it moves the anchored position.
    glm::vec2 CanvasPosition() const;
    void SetCanvasPosition(glm::vec2 position);
    // The canvas the element lays out on (its own when it carries one), or nullptr.
    Canvas* canvas() const;

    void Fields(FieldVisitor& f) override;

  private:
    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
