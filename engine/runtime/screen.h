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
    // Wider than tall: a phone turned on its side, or a desktop window.
    bool wide() const { return width > height; }

    friend bool operator==(const Screen&, const Screen&) = default;
};

// A part of the screen in pixels, origin bottom-left.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Pixels along each edge of the screen that a notch, rounded corners or the home bar may cover:
// what a player must see or press stays inside them.
struct ScreenInsets {
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;

    friend bool operator==(const ScreenInsets&, const ScreenInsets&) = default;
};

// Pixels of a banner `heightDp` tall on `screen`: a dp is 1/800 of the screen's height, as on a
// phone some 800 dp tall, whatever its pixel density. Whole pixels, and never more than a quarter
// of the screen, so that a squat window keeps room to play.
int BannerStripPixels(double heightDp, const Screen& screen);

// A resolution the game asked the platform to set.
struct ScreenResolutionRequest {
    int width = 0;
    int height = 0;
    bool fullScreen = false;

    friend bool operator==(const ScreenResolutionRequest&,
                           const ScreenResolutionRequest&) = default;
};

}  // namespace engine
