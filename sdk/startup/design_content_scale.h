// The reduced screen resolution the start-up component sets each time the application resumes:
// a size fitted to the 720 by 1280 portrait design, chosen once for a screen wider in pixels
// than that size; its width then alternates by one pixel between resumes (720, 721, 720, ...).
#pragma once

#include <optional>

struct ScreenResolution {
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenResolution&, const ScreenResolution&) = default;
};

class DesignContentScale {
  public:
    static constexpr int kDesignWidth = 720;
    static constexpr int kDesignHeight = 1280;

    // For a screen of `screenWidth` by `screenHeight` pixels now: the resolution to set, full
    // screen, or nullopt when the screen keeps its own.
    std::optional<ScreenResolution> Apply(int screenWidth, int screenHeight);

    // The chosen resolution; both 0 while none is chosen.
    int scaleWidth = 0;
    int scaleHeight = 0;

  private:
    void Choose(int screenWidth, int screenHeight);
};
