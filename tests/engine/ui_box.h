// Test helper: a UI element placed by its centre in its parent's rectangle, measured from the
// parent's bottom-left corner, as the UI suites lay out their stages.
#pragma once

#include <glm/vec2.hpp>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine {

inline GameObject* PlaceBox(Scene& scene, const char* name, GameObject* parent, glm::vec2 centre,
                            glm::vec2 size) {
    GameObject* o = scene.CreateGameObject(name, &parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(centre);
    return o;
}

}  // namespace engine
