#include "engine/input/driving_finger.h"

#include <algorithm>

namespace engine {

std::vector<Touch> DrivingFinger::Filter(const std::vector<Touch>& touches) {
    if (driver_) {
        auto own = std::find_if(touches.begin(), touches.end(),
                                [&](const Touch& t) { return t.fingerId == *driver_; });
        // A driver that is not there any more (taken by an advert, say) drives no longer.
        if (own != touches.end() && own->phase != TouchPhase::Began) {
            if (own->phase == TouchPhase::Ended || own->phase == TouchPhase::Canceled)
                driver_.reset();
            return {*own};
        }
        driver_.reset();
    }
    // Only a press can start driving: a finger that was down all along never does.
    auto press = std::find_if(touches.begin(), touches.end(),
                              [](const Touch& t) { return t.phase == TouchPhase::Began; });
    if (press == touches.end())
        return {};
    driver_ = press->fingerId;
    return {*press};
}

}  // namespace engine
