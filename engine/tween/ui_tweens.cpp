/*
 * Builds tweens that fade UI elements or move them on the canvas: onStart reads the current value,
 * apply writes the blend, and the manager of the element's engine drives both. Fades are keyed by
 * the component and moves by its Transform, which decides which Kill reaches them.
 */
#include "engine/tween/ui_tweens.h"

#include <cmath>
#include <memory>

#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace tween {
namespace {

// A float read when the tween starts and written every step.
template <class Get, class Set>
Tween FloatTween(Component& owner, const void* target, float to, float duration, Get get, Set set) {
    auto state = std::make_shared<TweenState>();
    // Shared by both lambdas: onStart fills it and apply blends from it, so a fade from 0.8 to 0
    // is at 0.6 when k is 0.25.
    auto from = std::make_shared<float>(0.0f);
    state->target = target;
    state->targetLife = owner.life();
    state->hasTargetLife = true;
    state->duration = duration;
    state->onStart = [=] { *from = get(); };
    state->apply = [=](float k) { set(std::lerp(*from, to, k)); };
    return owner.engine().tweens().Add(std::move(state));
}

}  // namespace

Tween Fade(Graphic& target, float alpha, float duration) {
    Graphic* g = &target;
    return FloatTween(
        target, g, alpha, duration, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); });
}

Tween Fade(CanvasGroup& target, float alpha, float duration) {
    CanvasGroup* g = &target;
    return FloatTween(
        target, g, alpha, duration, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); });
}

Tween MoveInCanvas(RectTransform& target, glm::vec2 canvasPosition, float duration) {
    RectTransform* rt = &target;
    auto state = std::make_shared<TweenState>();
    auto from = std::make_shared<glm::vec2>(0.0f);
    state->target = &target.transform();
    // The life is the RectTransform's, not that of the Transform used as key, because the lambdas
    // call through rt.
    state->targetLife = target.life();
    state->hasTargetLife = true;
    state->duration = duration;
    state->onStart = [=] { *from = rt->CanvasPosition(); };
    state->apply = [=](float k) { rt->SetCanvasPosition(glm::mix(*from, canvasPosition, k)); };
    return target.engine().tweens().Add(std::move(state));
}

int Kill(Graphic& target, bool complete) {
    // The manager compares plain addresses, so this must pass the same Graphic pointer that Fade
    // stored.
    return target.engine().tweens().Kill(&target, complete);
}

int Kill(CanvasGroup& target, bool complete) {
    return target.engine().tweens().Kill(&target, complete);
}

}  // namespace tween
}  // namespace engine
