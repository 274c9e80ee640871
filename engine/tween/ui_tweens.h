// Tweens of UI elements: fades of a graphic or a group, and moves to a canvas position.
//
//     tween::Fade(panelGroup, 0.0f, 0.25f).OnComplete([&] { panel.SetActive(false); });
//     tween::MoveInCanvas(coin, counter.CanvasPosition(), 0.6f).SetEase(Ease::InOutSine);
#pragma once

#include <glm/glm.hpp>

#include "engine/tween/tween_manager.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

namespace tween {
// The colour's alpha, from its value when the tween starts.
Tween Fade(Graphic& target, float alpha, float duration);
Tween Fade(CanvasGroup& target, float alpha, float duration);
// The pivot to a canvas position; the tween belongs to the element's Transform, so
// tween::Kill(transform) stops it too.
Tween MoveInCanvas(RectTransform& target, glm::vec2 canvasPosition, float duration);
int Kill(Graphic& target, bool complete = false);
int Kill(CanvasGroup& target, bool complete = false);
}  // namespace tween

}  // namespace engine
