// A desktop has nothing to vibrate: a haptic request shows as a small mark of a vibrating phone
// that fades out, by an edge of the screen near a corner, where it covers no button or text.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/ui/ui_draw_list.h"

namespace engine {

// Where the mark goes on a screen of `pixels` that shows `ui`: a square by the right edge near
// the top, else by the left edge, else near the bottom corners, moved along the edge until it
// overlaps nothing the UI draws (screen-filling backdrops and dims aside). With no free spot it
// sits in the top right corner.
UiRect PlaceHapticMark(const std::vector<UiDrawItem>& ui, glm::ivec2 pixels);
// The plain rectangles that draw the mark inside `square`: a phone's outline between short
// vibration strokes, at opacity `alpha`.
std::vector<UiDrawItem> HapticMarkItems(const UiRect& square, float alpha);

class HapticCue {
  public:
    static constexpr double kSeconds = 0.3;

    // A request at unscaled engine time `now`.
    void Start(double now);
    // Adds the mark of a frame at `now` on top of what the UI draws.
    void AppendTo(std::vector<UiDrawItem>& ui, glm::ivec2 pixels, double now);
    // Where the mark of the running cue sits; none while no cue shows.
    std::optional<UiRect> markRect() const { return rect_; }

  private:
    double start_ = -1.0;
    std::optional<UiRect> rect_;  // placed on the cue's first frame, kept for its life
};

}  // namespace engine
