// Frame time: scaled game time (timeScale applies) and unscaled time, advanced once per frame.
#pragma once

namespace engine {

struct Time {
    float deltaTime = 0.0f;          // scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;  // wall seconds of this frame
    double time = 0.0;               // scaled seconds since start
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    long long frameCount = 0;  // frames begun so far; the first frame is 1

    void Advance(float unscaledDelta) {
        unscaledDeltaTime = unscaledDelta;
        deltaTime = unscaledDelta * timeScale;
        unscaledTime += unscaledDelta;
        time += deltaTime;
        ++frameCount;
    }
};

}  // namespace engine
