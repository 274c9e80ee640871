/*
 * Advances a list of shared tween states: elapsed time becomes linear progress, Evaluate eases it,
 * and the state's apply callback writes the value. The factories in the tween namespace fill in a
 * state and pass it to Add; the Tween handle they return holds a weak pointer, so its calls do
 * nothing once the state is gone. Callbacks may add or kill tweens in the middle of a step, so a
 * finished state is only flagged and stays in the list until the outermost Step erases it.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

// Float steps such as 1/60 s should end a 0.8 s tween on the frame they add up to.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (auto s = state_.lock())
        s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto s = state_.lock())
        s->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (auto s = state_.lock())
        s->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto s = state_.lock())
        s->onComplete = std::move(callback);
    return *this;
}

bool Tween::active() const {
    auto s = state_.lock();
    return s && !s->finished;
}

void Tween::Kill(bool complete) {
    if (auto s = state_.lock(); s && !s->finished) {
        // Set before the callbacks, so a Kill made from inside one finds the tween finished and
        // does not complete it twice.
        s->finished = true;
        if (complete) {
            // A tween killed before its first step has not read its start value yet, so onStart
            // runs here to give apply the state it expects.
            if (!s->started && s->onStart)
                s->onStart();
            if (s->apply)
                s->apply(1.0f);
            if (s->onComplete)
                s->onComplete();
        }
    }
}

Tween TweenManager::Add(std::shared_ptr<TweenState> state) {
    // A negative duration becomes zero, which Step treats as complete on the first step past the
    // delay.
    state->duration = std::max(0.0f, state->duration);
    tweens_.push_back(state);
    return Tween(state);
}

void TweenManager::Finish(TweenState& state, bool complete) {
    state.finished = true;
    if (complete && state.onComplete) {
        // Moved to a local so that a callback which sets a new onComplete on its own tween does
        // not destroy the function being run.
        auto callback = std::move(state.onComplete);
        callback();
    }
}

void TweenManager::Step(float deltaTime, float unscaledDeltaTime) {
    // Counts nested calls: if a callback steps the manager again, an erase in the inner call would
    // shift the indices the outer loop still uses.
    ++stepDepth_;
    // Tweens made by a completion start next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The copy keeps the state alive through its callbacks, and the index stays valid when one
        // of them adds a tween and the vector reallocates.
        std::shared_ptr<TweenState> s = tweens_[i];
        if (s->finished)
            continue;
        // An empty weak_ptr also reports expired, so hasTargetLife tells a tween with no lifetime
        // to watch from one whose target is gone.
        if (s->hasTargetLife && s->targetLife.expired()) {
            s->finished = true;
            continue;
        }
        s->elapsed += s->unscaled ? unscaledDeltaTime : deltaTime;
        if (s->elapsed + kTimeEpsilon < s->delay)
            continue;
        // The start value is read only once the delay has passed, so a target moved during the
        // delay starts from where it is then.
        if (!s->started) {
            s->started = true;
            if (s->onStart)
                s->onStart();
        }
        // Time past the delay counts at once: with delay 0.5, duration 1 and elapsed 0.6, run is
        // 0.1. The max covers a step the epsilon lets in just before the delay ends.
        const double run = std::max(0.0, s->elapsed - s->delay);
        // The first test avoids dividing by a zero duration; the second snaps progress to exactly
        // 1, which the completion check below relies on.
        float t = s->duration <= 0.0f || run + kTimeEpsilon >= s->duration
                      ? 1.0f
                      : static_cast<float>(run / s->duration);
        if (s->apply)
            s->apply(Evaluate(s->ease, t));
        // onStart or apply may have killed this tween; without the check its completion could run
        // twice.
        if (t >= 1.0f && !s->finished)
            Finish(*s, true);
    }
    --stepDepth_;
    if (stepDepth_ == 0)
        tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                     [](const auto& s) { return s->finished; }),
                      tweens_.end());
}

int TweenManager::Kill(const void* target, bool complete) {
    int killed = 0;
    // The size is read anew each turn, so a tween that a completion adds for the same target is
    // killed and counted too.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        auto s = tweens_[i];
        if (s->finished || s->target != target)
            continue;
        Tween(s).Kill(complete);
        ++killed;
    }
    return killed;
}

void TweenManager::KillAll() {
    for (auto& s : tweens_)
        s->finished = true;
    // Inside a step the list must keep its length, because Step indexes up to a count taken
    // beforehand; the flags alone stop the tweens.
    if (stepDepth_ == 0)
        tweens_.clear();
}

int TweenManager::activeCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->finished; }));
}

int TweenManager::activeCount(const void* target) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& s) {
        return !s->finished && s->target == target;
    }));
}

namespace tween {
namespace {

TweenManager& ManagerOf(Transform& t) {
    return t.gameObject().scene().engine().tweens();
}

// A tween of a transform value read when the tween starts and written every step.
template <class Get, class Set>
Tween TransformTween(Transform& target, glm::vec3 to, float duration, Get get, Set set) {
    auto state = std::make_shared<TweenState>();
    // Both lambdas copy this pointer, so the value onStart stores is the one apply blends from.
    auto from = std::make_shared<glm::vec3>(0.0f);
    // A raw pointer is enough for the lambdas in Step, which checks targetLife before it calls
    // them.
    Transform* t = &target;
    state->target = t;
    state->targetLife = t->life();
    state->hasTargetLife = true;
    state->duration = duration;
    state->onStart = [=] { *from = get(*t); };
    // mix gives `to` itself at k = 1, so a tween ends exactly on its target.
    state->apply = [=](float k) { set(*t, glm::mix(*from, to, k)); };
    return ManagerOf(target).Add(std::move(state));
}

}  // namespace

Tween Move(Transform& target, const glm::vec3& worldPosition, float duration) {
    return TransformTween(
        target, worldPosition, duration, [](Transform& t) { return t.position(); },
        [](Transform& t, const glm::vec3& v) { t.SetPosition(v); });
}

Tween LocalMove(Transform& target, const glm::vec3& localPosition, float duration) {
    return TransformTween(
        target, localPosition, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
}

Tween LocalMoveY(Transform& target, float localY, float duration) {
    // Only the height is animated: x and z stay free for whoever else moves the object.
    return TransformTween(
        target, glm::vec3(0.0f, localY, 0.0f), duration,
        [](Transform& t) { return glm::vec3(0.0f, t.localPosition().y, 0.0f); },
        [](Transform& t, const glm::vec3& v) {
            glm::vec3 p = t.localPosition();
            p.y = v.y;
            t.SetLocalPosition(p);
        });
}

Tween Scale(Transform& target, const glm::vec3& localScale, float duration) {
    return TransformTween(
        target, localScale, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
}

Tween To(const void* target, std::weak_ptr<void> targetLife, std::function<void(float)> setter,
         float from, float to, float duration) {
    auto state = std::make_shared<TweenState>();
    state->target = target;
    // Must come before the move, which empties targetLife. An empty pointer passed in means the
    // tween runs with no lifetime check.
    state->hasTargetLife = !targetLife.expired();
    state->targetLife = std::move(targetLife);
    state->duration = duration;
    state->apply = [setter = std::move(setter), from, to](float k) {
        setter(std::lerp(from, to, k));
    };
    return Engine::Current().tweens().Add(std::move(state));
}

Tween DelayedCall(TweenManager& manager, float seconds, std::function<void()> callback) {
    auto state = std::make_shared<TweenState>();
    // The wait is the duration, not the delay, and there is no apply, so only the completion has
    // an effect. Zero seconds still waits for the next step.
    state->duration = std::max(0.0f, seconds);
    state->ease = Ease::Linear;
    state->onComplete = std::move(callback);
    return manager.Add(std::move(state));
}

int Kill(Transform& target, bool complete) {
    return ManagerOf(target).Kill(&target, complete);
}

}  // namespace tween
}  // namespace engine
