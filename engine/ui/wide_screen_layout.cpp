/*
 * Switches a UI element between two rectangles as the screen changes shape. The first placement
 * captures the element's current values as the upright set and fills the gaps of the wide set from
 * them; later ones only choose a set and write it out. NaN marks a gap, so the template's fields
 * must be read before that first placement.
 */
#include "engine/ui/wide_screen_layout.h"

#include <cmath>
#include <limits>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// One NaN component is enough to replace the pair: wide (NaN, 5) with upright (1, 2) becomes (1,
// 2).
void Inherit(glm::vec2& wide, glm::vec2 upright) {
    if (std::isnan(wide.x) || std::isnan(wide.y))
        wide = upright;
}

}  // namespace

WideScreenLayout::Rect WideScreenLayout::Unset() {
    const glm::vec2 none(std::numeric_limits<float>::quiet_NaN());
    return {none, none, none, none, none, none};
}

void WideScreenLayout::Fields(FieldVisitor& f) {
    f.Field("anchorMin", wide_.anchorMin);
    f.Field("anchorMax", wide_.anchorMax);
    f.Field("pivot", wide_.pivot);
    f.Field("position", wide_.position);
    f.Field("sizeDelta", wide_.sizeDelta);
    f.Field("scale", wide_.scale);
}

void WideScreenLayout::Place() {
    auto* rect = GetComponent<RectTransform>();
    // Captured once only: a second capture while the wide set is in place would take that for the
    // upright one. The flag is set before the null check, so the warning is logged once.
    if (!taken_) {
        taken_ = true;
        if (!rect) {
            log::Warning("WideScreenLayout on " + gameObject().name() +
                         " has no RectTransform to place; left out");
            return;
        }
        upright_ = {rect->anchorMin(), rect->anchorMax(),
                    rect->pivot(),     rect->anchoredPosition(),
                    rect->sizeDelta(), glm::vec2(transform().localScale())};
        // Must come before the Inherit calls, which overwrite the NaN that shows the scale was
        // left out.
        scales_ = !std::isnan(wide_.scale.x) && !std::isnan(wide_.scale.y);
        Inherit(wide_.anchorMin, upright_.anchorMin);
        Inherit(wide_.anchorMax, upright_.anchorMax);
        Inherit(wide_.pivot, upright_.pivot);
        Inherit(wide_.position, upright_.position);
        Inherit(wide_.sizeDelta, upright_.sizeDelta);
        Inherit(wide_.scale, upright_.scale);
    }
    if (!rect)
        return;
    placedWide_ = engine().screen().wide();
    const Rect& r = placedWide_ ? wide_ : upright_;
    rect->SetAnchors(r.anchorMin, r.anchorMax);
    rect->SetPivot(r.pivot);
    rect->SetAnchoredPosition(r.position);
    rect->SetSizeDelta(r.sizeDelta);
    // Depth scale is kept as it stands, since the sets hold only x and y.
    if (scales_)
        transform().SetLocalScale({r.scale.x, r.scale.y, transform().localScale().z});
}

void PlaceWideScreenLayouts(Scene& scene) {
    for (WideScreenLayout* layout : scene.FindObjectsOfType<WideScreenLayout>(true))
        layout->Place();
}

void PlaceWideScreenLayouts(GameObject& root) {
    for (WideScreenLayout* layout : root.GetComponentsInChildren<WideScreenLayout>(true))
        if (!layout->isDestroying())
            layout->Place();
}

}  // namespace engine
