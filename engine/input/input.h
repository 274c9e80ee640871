// The touches of the current frame, fed by a platform backend, a test or a scripted finger.
// Screen positions are pixels with the origin at the bottom-left corner, y up.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;  // -1: no finger (what an out-of-range GetTouch gives)
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // movement since the finger's previous touch
    TouchPhase phase = TouchPhase::Canceled;
};

// Touches last one frame: the engine clears them when its frame ends, so a backend supplies the
// touches of every frame anew. A finger that is held down but not supplied for a frame is simply
// not there in that frame. Touches supplied while a frame runs (from a coroutine, say) are for the
// next frame; supplied between frames, they are for the coming one and readable at once.
class Input {
  public:
    int touchCount() const { return static_cast<int>(current_.size()); }
    // The touch at `index`; out of range gives a default Touch (fingerId -1) and a log line.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return current_; }
    // The frame's touch of `fingerId`, or nullptr.
    const Touch* FindTouch(int fingerId) const;

    // Replaces the touches of the coming frame.
    void SetTouches(std::vector<Touch> touches);

    // A scripted finger (id 0): each call replaces the coming frame's touches by one touch of the
    // finger, with the phase and delta that follow from the previous call. Misuse (moving a finger
    // that is up, pressing one that is down) is logged; a second Press restarts the finger.
    void Press(glm::vec2 position);
    void MoveTo(glm::vec2 position);  // Stationary when the position has not changed
    void Hold();                      // Stationary where it is
    void Release();                   // Ended where it is
    void Cancel();                    // Canceled where it is; the finger is up afterwards
    bool scriptedFingerDown() const { return fingerDown_; }

    // Called by the engine around each frame.
    void BeginFrame() { inFrame_ = true; }
    void EndFrame();

  private:
    void Queue(const Touch& touch);
    bool RequireFingerDown(const char* what) const;

    std::vector<Touch> current_;
    std::vector<Touch> next_;
    bool inFrame_ = false;
    bool fingerDown_ = false;
    glm::vec2 fingerPosition_{0.0f};
};

}  // namespace engine
