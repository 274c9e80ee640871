// Critically damped smoothing towards a moving target (Game Programming Gems 4, "Critically Damped
// Ease-In/Ease-Out Smoothing"), for cameras and dragged objects that must follow without overshoot.
#pragma once

#include <glm/glm.hpp>

namespace engine {

// One step of `deltaTime` from `current` towards `target`, reaching it in roughly `smoothTime`
// seconds; `velocity` carries the motion from one call to the next. Speed is not limited.
// The step never carries past the target: it stops there with zero velocity.
// smoothTime <= 0 (or NaN) snaps to the target and zeroes the velocity; deltaTime <= 0 (or NaN)
// is no time at all: `current` comes back and the velocity is kept.
inline glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                            float smoothTime, float deltaTime) {
    if (!(deltaTime > 0.0f))
        return current;
    if (!(smoothTime > 0.0f)) {
        velocity = glm::vec3(0.0f);
        return target;
    }
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    glm::vec3 result = target + (change + temp) * e;
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

}  // namespace engine
