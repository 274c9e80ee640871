/*
 * Turns pointer events into restarts and rewinds of the tween on the same object; the button is
 * cached in Awake, its state asked at each event.
 */
#include "ui/dotween_move_event.h"

#include "engine/object/game_object.h"
#include "engine/ui/tween_animation.h"

void DOTweenMoveEvent::Awake() {
    m_button = engine::RefTo(GetComponent<engine::Button>());
}

bool DOTweenMoveEvent::Active() const {
    engine::Button* button = m_button.get();
    return button && button->interactable();
}

void DOTweenMoveEvent::OnPointerDown(const engine::PointerEvent&) {
    if (!Active())
        return;
    if (auto* animation = GetComponent<engine::TweenAnimation>())
        animation->DORestart();
}

void DOTweenMoveEvent::OnPointerUp(const engine::PointerEvent&) {
    if (!Active())
        return;
    if (auto* animation = GetComponent<engine::TweenAnimation>())
        animation->DORewind();
}

void DOTweenMoveEvent::OnPointerExit(const engine::PointerEvent& event) {
    // A finger sliding off the button counts as a release, so the pressed look doesn't stay.
    OnPointerUp(event);
}
