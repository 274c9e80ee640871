/*
 * Keeps one touch list for the current frame and one for the next, and files new touches by
 * whether a frame is running. The scripted finger updates its own state and then queues a single
 * touch the same way.
 */
#include "engine/input/input.h"

#include <string>

#include "engine/log/log.h"

namespace engine {

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        log::Warning("Input: GetTouch(" + std::to_string(index) + ") with " +
                     std::to_string(touchCount()) + " touches this frame");
        return Touch{};
    }
    return current_[static_cast<std::size_t>(index)];
}

const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : current_)
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}

void Input::SetTouches(std::vector<Touch> touches) {
    (inFrame_ ? next_ : current_) = std::move(touches);
}

void Input::EndFrame() {
    inFrame_ = false;
    // Touches supplied during the frame become current; if there were none, this empties the list.
    // The clear is needed because a moved-from vector has no guaranteed content.
    current_ = std::move(next_);
    next_.clear();
}

void Input::Queue(const Touch& touch) {
    // The whole list is replaced, so Press and Release before the same frame leave only the Ended
    // touch.
    SetTouches({touch});
}

bool Input::RequireFingerDown(const char* what) const {
    if (!fingerDown_)
        log::Warning(std::string("Input: ") + what + " without a pressed finger");
    return fingerDown_;
}

void Input::Press(glm::vec2 position) {
    if (fingerDown_)
        log::Warning("Input: Press while the finger is down; it starts again");
    fingerDown_ = true;
    fingerPosition_ = position;
    Queue({0, position, glm::vec2(0.0f), TouchPhase::Began});
}

void Input::MoveTo(glm::vec2 position) {
    if (!RequireFingerDown("MoveTo"))
        return;
    // After Press at (10, 10), MoveTo (15, 10) gives delta (5, 0) and Moved; repeating it gives
    // zero and Stationary.
    glm::vec2 delta = position - fingerPosition_;
    fingerPosition_ = position;
    bool moved = delta != glm::vec2(0.0f);
    Queue({0, position, delta, moved ? TouchPhase::Moved : TouchPhase::Stationary});
}

void Input::Hold() {
    if (!RequireFingerDown("Hold"))
        return;
    Queue({0, fingerPosition_, glm::vec2(0.0f), TouchPhase::Stationary});
}

void Input::Release() {
    if (!RequireFingerDown("Release"))
        return;
    fingerDown_ = false;
    Queue({0, fingerPosition_, glm::vec2(0.0f), TouchPhase::Ended});
}

void Input::Cancel() {
    if (!RequireFingerDown("Cancel"))
        return;
    fingerDown_ = false;
    Queue({0, fingerPosition_, glm::vec2(0.0f), TouchPhase::Canceled});
}

}  // namespace engine
