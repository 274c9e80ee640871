// A desktop has nothing to vibrate: a haptic request shows as a small mark of a vibrating phone
// that fades out, by an edge of the screen near a corner, where it covers no button or text. The
// mark tells the requests apart: one stroke either side for a light tap, two for a medium one,
// two long ones for a strong one, and a pattern of two taps blinks twice.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/device/haptics.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

// How a request shows: its strength (1 light, 2 medium, 3 strong) and its taps (a pattern's
// buzzes).
struct HapticMarkLook {
    int strength = 2;
    int taps = 1;
};
// Buzzes up to 12 ms read as light, up to 30 ms as medium, longer ones as strong; an impact
// by its kind; a pattern by its longest buzz, with a tap for each of them.
HapticMarkLook LookOf(const HapticRequest& request);

// Where the mark goes on a screen of `pixels` that shows `ui`: a square by the right edge near
// the top, else by the left edge, else near the bottom corners, moved along the edge until it
// overlaps nothing the UI draws (screen-filling backdrops and dims aside). With no free spot it
// sits in the top right corner.
UiRect PlaceHapticMark(const std::vector<UiDrawItem>& ui, glm::ivec2 pixels);
// The plain rectangles that draw the mark inside `square`: a phone's outline between short
// vibration strokes, at opacity `alpha`.
std::vector<UiDrawItem> HapticMarkItems(const UiRect& square, float alpha, int strength = 2);

class HapticCue {
  public:
    // A single tap's mark; each tap before the last shows for kTapSeconds and hides as long.
    static constexpr double kSeconds = 0.3;
    static constexpr double kTapSeconds = 0.05;

    // A request at unscaled engine time `now`.
    void Start(double now, HapticMarkLook look = {});
    // Adds the mark of a frame at `now` on top of what the UI draws.
    void AppendTo(std::vector<UiDrawItem>& ui, glm::ivec2 pixels, double now);
    // Where the mark of the running cue sits; none while no cue shows.
    std::optional<UiRect> markRect() const { return rect_; }

  private:
    double start_ = -1.0;
    HapticMarkLook look_;
    std::optional<UiRect> rect_;  // placed on the cue's first frame, kept for its life
};

}  // namespace engine
