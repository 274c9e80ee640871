#include "platform/gles/frame_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Shapes closer than this fill the window: the stretch cannot be seen, a bar of a pixel or two
// could (the resolution rule flips the width by one pixel at every resume).
constexpr float kFillTolerance = 0.02f;

}  // namespace

FrameFit FitFrame(glm::ivec2 frame, glm::ivec2 window) {
    if (frame.x <= 0 || frame.y <= 0 || window.x <= 0 || window.y <= 0)
        return {glm::ivec2(0), glm::max(window, glm::ivec2(0))};
    const float frameAspect = static_cast<float>(frame.x) / static_cast<float>(frame.y);
    const float windowAspect = static_cast<float>(window.x) / static_cast<float>(window.y);
    if (std::abs(frameAspect / windowAspect - 1.0f) <= kFillTolerance)
        return {glm::ivec2(0), window};
    const float scale = std::min(static_cast<float>(window.x) / static_cast<float>(frame.x),
                                 static_cast<float>(window.y) / static_cast<float>(frame.y));
    const glm::ivec2 size =
        glm::max(glm::ivec2(glm::round(glm::vec2(frame) * scale)), glm::ivec2(1));
    return {(window - size) / 2, glm::min(size, window)};
}

glm::vec2 WindowToFrame(glm::vec2 window, glm::ivec2 frame, const FrameFit& fit) {
    if (fit.size.x <= 0 || fit.size.y <= 0)
        return window;
    return (window - glm::vec2(fit.offset)) * glm::vec2(frame) / glm::vec2(fit.size);
}

glm::vec2 WindowToFrameDelta(glm::vec2 delta, glm::ivec2 frame, const FrameFit& fit) {
    if (fit.size.x <= 0 || fit.size.y <= 0)
        return delta;
    return delta * glm::vec2(frame) / glm::vec2(fit.size);
}

ScreenInsets FrameInsets(const ScreenInsets& window, glm::ivec2 frame, glm::ivec2 windowSize) {
    const FrameFit fit = FitFrame(frame, windowSize);
    if (fit.size.x <= 0 || fit.size.y <= 0 || frame.x <= 0 || frame.y <= 0)
        return {};
    const glm::vec2 scale = glm::vec2(frame) / glm::vec2(fit.size);
    const glm::ivec2 far = windowSize - fit.offset - fit.size;  // the bars right and on top
    // Of an inset, what reaches past the bar on its edge, in frame pixels.
    auto over = [](int inset, int bar, float perPixel, int frameSide) {
        const float covered = static_cast<float>(std::max(inset - bar, 0)) * perPixel;
        return std::min(static_cast<int>(std::ceil(covered - 1e-3f)), frameSide);
    };
    return {over(window.top, far.y, scale.y, frame.y), over(window.right, far.x, scale.x, frame.x),
            over(window.bottom, fit.offset.y, scale.y, frame.y),
            over(window.left, fit.offset.x, scale.x, frame.x)};
}

float FrameDensity(glm::ivec2 frame, glm::ivec2 window, float windowPixelsPerPoint) {
    const FrameFit fit = FitFrame(frame, window);
    if (fit.size.x <= 0 || fit.size.y <= 0 || frame.x <= 0 || frame.y <= 0)
        return windowPixelsPerPoint;
    // A frame stretched by a pixel or two to fill the window: the mean of its two scales.
    const glm::vec2 perWindowPixel = glm::vec2(frame) / glm::vec2(fit.size);
    return windowPixelsPerPoint * 0.5f * (perWindowPixel.x + perWindowPixel.y);
}

}  // namespace engine
