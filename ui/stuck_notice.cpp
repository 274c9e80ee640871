/*
 * Runs one clock from the moment of enabling and lays out every halo again each frame from its
 * button's current canvas rectangle, so no layout is remembered between frames.
 */
#include "ui/stuck_notice.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

void StuckNotice::Fields(engine::FieldVisitor& f) {
    f.Field("buttons", buttons);
    f.Field("halos", halos);
    f.Field("pulseTime", pulseTime);
    f.Field("pulseScale", pulseScale);
    f.Field("padding", padding);
}

// Placing at once keeps the halos from showing for a frame where they last stood.
void StuckNotice::OnEnable() {
    clock_ = 0.0f;
    Place();
}

void StuckNotice::Update() {
    // The lower bound keeps a pulseTime of 0 from making the remainder and the division in Place
    // undefined.
    clock_ = std::fmod(clock_ + engine().time().deltaTime, std::max(pulseTime, 0.01f));
    Place();
}

void StuckNotice::Place() {
    // 0 to 1 and back over one pulse.
    const float wave = 0.5f - 0.5f * std::cos(clock_ / std::max(pulseTime, 0.01f) * 6.2831853f);
    // With pulseTime 0.9 and pulseScale 1.08, a clock of 0.225 gives wave 0.5, scale 1.04 and
    // alpha 0.775; at 0.45 they peak at 1, 1.08 and 1.
    const float scale = 1.0f + (pulseScale - 1.0f) * wave;
    const std::size_t pairs = std::min(buttons.size(), halos.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        engine::RectTransform* button = buttons[i].get();
        engine::RectTransform* halo = halos[i].get();
        if (!halo)
            continue;
        // A button the layout hides takes its halo with it.
        const bool shown = button && button->gameObject().activeInHierarchy();
        halo->gameObject().SetActive(shown);
        if (!shown)
            continue;
        const engine::UiRect around = button->CanvasRect();
        halo->SetSizeDelta(around.size() + glm::vec2(2.0f * padding));
        halo->SetCanvasPosition(around.center());
        halo->transform().SetLocalScale({scale, scale, 1.0f});
        if (auto* image = halo->gameObject().GetComponent<engine::Image>())
            image->SetAlpha(0.55f + 0.45f * wave);
    }
}
