// Of all the fingers on the screen (and the mouse), one drives the game: the first put down while
// none drives, until it lifts or is cancelled. The others reach nothing: they neither cancel nor
// move what the driver holds, nor press anything. A finger still down when the driver lifts does
// not take over; only one put down after that does.
#pragma once

#include <optional>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class DrivingFinger {
  public:
    // The driver's touch of a frame, or nothing; `touches` are a frame's, in finger id order.
    // Of fingers put down in the same frame, the first in that order drives.
    std::vector<Touch> Filter(const std::vector<Touch>& touches);

    std::optional<int> driver() const { return driver_; }

  private:
    std::optional<int> driver_;
};

}  // namespace engine
