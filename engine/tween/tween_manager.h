// Tweens: small value handles onto animations that one manager steps each frame.
//
//     tween::LocalMoveY(ring.transform(), height, 0.3f).SetEase(Ease::OutBounce).OnComplete(...);
//     tween::Kill(ring.transform());  // stops them where they are, no completion
//
// A tween starts on the first step after it is made (start values are read then) and is dropped
// silently when its target is destroyed.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/tween/ease.h"

namespace engine {

class Transform;

struct TweenState {
    const void* target = nullptr;  // identity used by Kill
    std::weak_ptr<void> targetLife;
    bool hasTargetLife = false;
    float duration = 0.0f;
    float delay = 0.0f;
    double elapsed = 0.0;  // seconds stepped so far, delay included
    Ease ease = kDefaultEase;
    bool unscaled = false;
    bool started = false;
    bool finished = false;
    std::function<void()> onStart;     // reads start values
    std::function<void(float)> apply;  // eased progress in [0, 1]
    std::function<void()> onComplete;
};

class Tween {
  public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // Runs on unscaled time (keeps going while the game is paused).
    Tween& SetUpdate(bool unscaled);
    Tween& OnComplete(std::function<void()> callback);

    bool active() const;
    // Stops the tween; with complete, jumps to the end and runs its completion.
    void Kill(bool complete = false);

  private:
    std::weak_ptr<TweenState> state_;
};

class TweenManager {
  public:
    Tween Add(std::shared_ptr<TweenState> state);
    void Step(float deltaTime, float unscaledDeltaTime);
    // Stops every tween of `target`; returns how many.
    int Kill(const void* target, bool complete = false);
    void KillAll();
    int activeCount() const;
    int activeCount(const void* target) const;

  private:
    static void Finish(TweenState& state, bool complete);
    std::vector<std::shared_ptr<TweenState>> tweens_;
    int stepDepth_ = 0;
};

namespace tween {
Tween Move(Transform& target, const glm::vec3& worldPosition, float duration);
Tween LocalMove(Transform& target, const glm::vec3& localPosition, float duration);
Tween LocalMoveY(Transform& target, float localY, float duration);
Tween Scale(Transform& target, const glm::vec3& localScale, float duration);
// Calls `setter` with values from `from` to `to`; `target` groups it for Kill.
Tween To(const void* target, std::weak_ptr<void> targetLife, std::function<void(float)> setter,
         float from, float to, float duration);
// Runs `callback` after `seconds`.
Tween DelayedCall(TweenManager& manager, float seconds, std::function<void()> callback);
int Kill(Transform& target, bool complete = false);
}  // namespace tween

}  // namespace engine
