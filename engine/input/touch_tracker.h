// Turns pointer presses, moves and releases (the mouse, real fingers) into the engine's per-frame
// touches, with the phases a phone reports. Knows nothing of SDL, so tests can drive it.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class TouchTracker {
  public:
    // Pointer sources: the mouse has its own; each real finger brings the id its device gave it.
    static constexpr std::int64_t kMouse = -1;

    // Positions are screen pixels, origin bottom-left.
    void Press(std::int64_t source, glm::vec2 position);
    void Move(std::int64_t source, glm::vec2 position);
    void Release(std::int64_t source, glm::vec2 position);
    // The finger is lifted without a release (the system took it over).
    void Cancel(std::int64_t source);
    // Every finger is lifted without a release (the window lost focus, say).
    void CancelAll();

    // The touches of the coming frame, by finger id; advances the phases, so call it once a frame.
    // A press is always seen as Began for one frame, even when the release came before the frame.
    std::vector<Touch> TakeFrame();

    int downCount() const { return static_cast<int>(pointers_.size()); }

  private:
    struct Pointer {
        std::int64_t source = 0;
        int fingerId = 0;
        glm::vec2 pressedAt{0.0f};
        glm::vec2 position{0.0f};
        glm::vec2 reported{0.0f};  // where the game last saw it
        bool beganReported = false;
        bool released = false;
        bool canceled = false;
    };
    Pointer* Find(std::int64_t source);
    int FreeFingerId() const;

    std::vector<Pointer> pointers_;
};

}  // namespace engine
