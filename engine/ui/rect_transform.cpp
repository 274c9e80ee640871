/*
 * Turns anchors, pivot, size and the Transform's position and scale into a UiLayout, from which
 * canvas and screen rectangles are derived. ComputeUiLayout climbs to the nearest canvas or the
 * root, which takes the safe area, then applies ChildUiLayout once per level on the way back down.
 * Nothing is stored between calls, so results are current but each query costs a climb.
 */
#include "engine/ui/rect_transform.h"

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

Canvas* CanvasOn(const GameObject& object) {
    return object.GetComponent<Canvas>();
}

// A canvas, or the stand-in root outside any, covers the safe area of the screen.
UiLayout ScreenLayout(const GameObject& object, Canvas* canvas) {
    const ScreenRect area = object.scene().engine().safeArea();
    UiLayout layout;
    layout.canvas = canvas;
    layout.scaleFactor = canvas ? canvas->scaleFactor() : 1.0f;
    layout.screenOrigin = {static_cast<float>(area.x), static_cast<float>(area.y)};
    // Dividing by the factor gives canvas units: an area 1080 pixels wide at factor 2 is 540
    // units. The object's own anchors, position and scale play no part here.
    layout.local = {glm::vec2(0.0f), glm::vec2(area.width, area.height) / layout.scaleFactor};
    return layout;
}

}  // namespace

UiRect UiLayout::canvasRect() const {
    glm::vec2 a = ToCanvas(local.min);
    glm::vec2 b = ToCanvas(local.max);
    // A negative scale mirrors the rectangle.
    return {glm::min(a, b), glm::max(a, b)};
}

UiRect UiLayout::screenRect() const {
    UiRect r = canvasRect();
    return {r.min * scaleFactor + screenOrigin, r.max * scaleFactor + screenOrigin};
}

UiLayout ChildUiLayout(const UiLayout& parent, const GameObject& child) {
    if (Canvas* canvas = CanvasOn(child))
        return ScreenLayout(child, canvas);
    // These defaults make an object without a RectTransform fill its parent: full anchor span, no
    // extra size.
    glm::vec2 anchorMin(0.0f), anchorMax(1.0f), pivot(0.5f), sizeDelta(0.0f);
    if (const auto* rt = child.GetComponent<RectTransform>()) {
        anchorMin = rt->anchorMin();
        anchorMax = rt->anchorMax();
        pivot = rt->pivot();
        sizeDelta = rt->sizeDelta();
    }
    const Transform& t = child.transform();
    const glm::vec2 parentSize = parent.local.size();
    // Along one axis, a parent spanning -200 to 200 with anchors 0.25 and 0.75 gives anchor points
    // -100 and 100. With pivot 0.5 and localPosition 0 the pivot lands at 0; with sizeDelta 20 the
    // size is 200 + 20 = 220, so local runs from -110 to 110.
    const glm::vec2 lowAnchor = parent.local.min + parentSize * anchorMin;
    const glm::vec2 highAnchor = parent.local.min + parentSize * anchorMax;
    const glm::vec2 pivotInParent =
        glm::mix(lowAnchor, highAnchor, pivot) + glm::vec2(t.localPosition());
    const glm::vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;

    UiLayout layout;
    layout.canvas = parent.canvas;
    layout.scaleFactor = parent.scaleFactor;
    layout.screenOrigin = parent.screenOrigin;
    // The pivot is mapped with the parent's scale only. The child's own scale enters through the
    // scale below, so it grows the element about its pivot without moving the pivot.
    layout.origin = parent.ToCanvas(pivotInParent);
    layout.scale = parent.scale * glm::vec2(t.localScale());
    layout.local = {-pivot * size, (1.0f - pivot) * size};
    return layout;
}

UiLayout ComputeUiLayout(const GameObject& object) {
    // A canvas ends the climb even when nested, so nothing above it affects the layout except
    // through its scale factor.
    if (Canvas* canvas = CanvasOn(object))
        return ScreenLayout(object, canvas);
    const Transform* parent = object.transform().parent();
    if (!parent)
        return ScreenLayout(object, nullptr);
    return ChildUiLayout(ComputeUiLayout(parent->gameObject()), object);
}

glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(transform().localPosition());
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    // Depth is kept, since only x and y belong to the UI layout.
    glm::vec3 p = transform().localPosition();
    transform().SetLocalPosition({position.x, position.y, p.z});
}

UiRect RectTransform::rect() const {
    return ComputeUiLayout(gameObject()).local;
}

UiRect RectTransform::CanvasRect() const {
    return ComputeUiLayout(gameObject()).canvasRect();
}

UiRect RectTransform::ScreenRect() const {
    return ComputeUiLayout(gameObject()).screenRect();
}

glm::vec2 RectTransform::CanvasPosition() const {
    return ComputeUiLayout(gameObject()).origin;
}

void RectTransform::SetCanvasPosition(glm::vec2 position) {
    const Transform* parent = transform().parent();
    if (!parent || CanvasOn(gameObject()))
        return;  // a canvas, or a root standing in for one, does not move
    // Only the distance still to go is added, so anchors and pivot need no inverting. With a
    // parent scale of 2, moving 10 canvas units adds 5 to the anchored position.
    const UiLayout mine = ComputeUiLayout(gameObject());
    const UiLayout up = ComputeUiLayout(parent->gameObject());
    glm::vec2 anchored = anchoredPosition();
    // Per axis: a parent squashed to nothing cannot be moved along.
    for (int axis = 0; axis < 2; ++axis)
        if (up.scale[axis] != 0.0f)
            anchored[axis] += (position[axis] - mine.origin[axis]) / up.scale[axis];
    SetAnchoredPosition(anchored);
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = CanvasOn(t->gameObject()))
            return c;
    return nullptr;
}

void RectTransform::Fields(FieldVisitor& f) {
    f.Field("anchorMin", anchorMin_);
    f.Field("anchorMax", anchorMax_);
    f.Field("pivot", pivot_);
    f.Field("sizeDelta", sizeDelta_);
}

}  // namespace engine
