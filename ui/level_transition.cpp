/*
 * Fades the alpha of the Image on its own object, clear from Awake on, up in CoverIn and down in
 * Reveal; without an Image both do nothing.
 */
#include "ui/level_transition.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/graphic.h"

void LevelTransition::Fields(engine::FieldVisitor& f) {
    f.Field("coverTime", coverTime);
    f.Field("revealTime", revealTime);
}

void LevelTransition::Awake() {
    if (auto* veil = gameObject().GetComponent<engine::Image>()) {
        veil->SetRaycastTarget(false);
        veil->SetAlpha(0.0f);
    }
}

void LevelTransition::CoverIn(float seconds) {
    auto* veil = gameObject().GetComponent<engine::Image>();
    if (!veil)
        return;
    engine::tween::Kill(*veil);
    // With coverTime 0.2, a call for 1 second waits 0.8 and fades for 0.2. A call for 0.1 cuts the
    // fade to 0.1 with no wait.
    const float fade = std::clamp(coverTime, 0.0f, std::max(seconds, 0.0f));
    engine::tween::Fade(*veil, 1.0f, fade)
        .SetDelay(std::max(0.0f, seconds - fade))
        .SetEase(engine::Ease::InQuad);
}

void LevelTransition::Reveal() {
    auto* veil = gameObject().GetComponent<engine::Image>();
    if (!veil)
        return;
    // Stops a cover still waiting or running, which would otherwise darken the veil again.
    engine::tween::Kill(*veil);
    engine::tween::Fade(*veil, 0.0f, revealTime).SetEase(engine::Ease::OutQuad);
}
