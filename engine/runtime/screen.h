// Size of the screen the game draws to, in pixels; the cameras and the input read it.
#pragma once

namespace engine {

struct Screen {
    int width = 1080;
    int height = 1920;

    // Width over height; a degenerate size counts as one pixel so that nothing divides by zero.
    float aspect() const {
        return static_cast<float>(width > 0 ? width : 1) /
               static_cast<float>(height > 0 ? height : 1);
    }

    friend bool operator==(const Screen&, const Screen&) = default;
};

// A resolution the game asked the platform to set.
struct ScreenResolutionRequest {
    int width = 0;
    int height = 0;
    bool fullScreen = false;

    friend bool operator==(const ScreenResolutionRequest&,
                           const ScreenResolutionRequest&) = default;
};

}  // namespace engine
