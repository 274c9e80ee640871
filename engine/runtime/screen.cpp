/*
 * Scales a banner's height with the screen's: on 1920 pixels, 50 dp gives 120, while 300 dp is cut
 * from 720 to 480.
 */
#include "engine/runtime/screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

int BannerStripPixels(double heightDp, const Screen& screen) {
    // The negated comparison also turns NaN into no strip.
    if (!(heightDp > 0.0) || screen.height <= 0)
        return 0;
    const double pixels = std::round(heightDp * static_cast<double>(screen.height) / 800.0);
    return static_cast<int>(std::min(pixels, std::floor(screen.height / 4.0)));
}

}  // namespace engine
