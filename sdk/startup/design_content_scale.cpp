#include "sdk/startup/design_content_scale.h"

#include <cmath>

namespace {

// Above every int a float can stand for; a size this large is never chosen.
constexpr float kIntLimit = 2147483648.0f;

}  // namespace

void DesignContentScale::Choose(int screenWidth, int screenHeight) {
    // A screen without a size has no aspect to fit.
    if (screenWidth <= 0 || screenHeight <= 0)
        return;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const float designAspect = static_cast<float>(kDesignWidth) / static_cast<float>(kDesignHeight);
    float width = static_cast<float>(kDesignWidth);
    float height = static_cast<float>(kDesignHeight);
    if (aspect > designAspect)
        width = std::floor(aspect * static_cast<float>(kDesignHeight));
    else if (aspect < designAspect)
        height = std::floor(static_cast<float>(kDesignWidth) / aspect);
    // Only a reduction is worth it: a screen as narrow as the choice keeps its resolution.
    if (!(width / static_cast<float>(screenWidth) < 1.0f) || height >= kIntLimit)
        return;
    scaleWidth = static_cast<int>(width);
    scaleHeight = static_cast<int>(height);
}

std::optional<ScreenResolution> DesignContentScale::Apply(int screenWidth, int screenHeight) {
    if (scaleWidth == 0 && scaleHeight == 0)
        Choose(screenWidth, screenHeight);
    if (scaleWidth >= 1 && scaleHeight >= 1) {
        // A different size each resume makes the platform apply it again.
        scaleWidth += scaleWidth % 2 == 0 ? 1 : -1;
        return ScreenResolution{scaleWidth, scaleHeight};
    }
    return std::nullopt;
}
