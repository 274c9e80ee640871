#include "engine/input/touch_tracker.h"

#include <algorithm>

namespace engine {

TouchTracker::Pointer* TouchTracker::Find(std::int64_t source) {
    // A source that was released this frame may already be pressed again: the live one wins.
    for (auto& p : pointers_)
        if (p.source == source && !p.released && !p.canceled)
            return &p;
    return nullptr;
}

int TouchTracker::FreeFingerId() const {
    for (int id = 0;; ++id)
        if (std::none_of(pointers_.begin(), pointers_.end(),
                         [id](const Pointer& p) { return p.fingerId == id; }))
            return id;
}

void TouchTracker::Press(std::int64_t source, glm::vec2 position) {
    if (Pointer* held = Find(source)) {
        held->position = position;  // a press we already know about (a lost release)
        return;
    }
    Pointer p;
    p.source = source;
    p.fingerId = FreeFingerId();
    p.pressedAt = p.position = p.reported = position;
    pointers_.push_back(p);
}

void TouchTracker::Move(std::int64_t source, glm::vec2 position) {
    if (Pointer* held = Find(source))
        held->position = position;
}

void TouchTracker::Release(std::int64_t source, glm::vec2 position) {
    if (Pointer* held = Find(source)) {
        held->position = position;
        held->released = true;
    }
}

void TouchTracker::Cancel(std::int64_t source) {
    Pointer* held = Find(source);
    if (!held)
        return;
    // A press the game never saw simply vanishes; a seen one ends as Canceled.
    if (held->beganReported)
        held->canceled = true;
    else
        std::erase_if(pointers_, [&](const Pointer& p) { return &p == held; });
}

void TouchTracker::CancelAll() {
    // A press the game never saw simply vanishes; the others end as Canceled.
    std::erase_if(pointers_, [](const Pointer& p) { return !p.beganReported; });
    for (auto& p : pointers_)
        p.canceled = true;
}

std::vector<Touch> TouchTracker::TakeFrame() {
    std::vector<Touch> touches;
    touches.reserve(pointers_.size());
    std::vector<int> finished;
    for (auto& p : pointers_) {
        Touch t;
        t.fingerId = p.fingerId;
        if (!p.beganReported) {
            // The release, if it came already, shows next frame.
            t.phase = TouchPhase::Began;
            t.position = p.reported = p.pressedAt;
            p.beganReported = true;
        } else {
            t.position = p.position;
            t.deltaPosition = p.position - p.reported;
            if (p.canceled || p.released) {
                t.phase = p.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                finished.push_back(p.fingerId);
            } else {
                t.phase = p.position == p.reported ? TouchPhase::Stationary : TouchPhase::Moved;
            }
            p.reported = p.position;
        }
        touches.push_back(t);
    }
    std::erase_if(pointers_, [&](const Pointer& p) {
        return std::find(finished.begin(), finished.end(), p.fingerId) != finished.end();
    });
    std::sort(touches.begin(), touches.end(),
              [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
    return touches;
}

}  // namespace engine
