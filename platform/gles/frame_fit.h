// Where a frame of the game's resolution lands in a window of another size, as a phone scales its
// surface to its display: the whole window when the shapes agree (within a couple of percent),
// else the largest centred rectangle of the frame's shape, with bars around it.
#pragma once

#include <glm/glm.hpp>

#include "engine/runtime/screen.h"

namespace engine {

struct FrameFit {
    glm::ivec2 offset{0};  // bottom-left corner in window pixels
    glm::ivec2 size{0};    // window pixels the frame covers
};

FrameFit FitFrame(glm::ivec2 frame, glm::ivec2 window);
// A window pixel (origin bottom-left) to the frame's pixel under it; outside the frame for a
// point on a bar.
glm::vec2 WindowToFrame(glm::vec2 window, glm::ivec2 frame, const FrameFit& fit);
// A movement in window pixels to one in frame pixels.
glm::vec2 WindowToFrameDelta(glm::vec2 delta, glm::ivec2 frame, const FrameFit& fit);
// The window's insets (window pixels along each edge that a notch or a home bar covers) as the
// frame's: what of each lies over the frame, in frame pixels, rounded up so that nothing the
// game keeps inside them lands under a notch.
ScreenInsets FrameInsets(const ScreenInsets& window, glm::ivec2 frame, glm::ivec2 windowSize);
// Frame pixels per point, for a frame scaled into a window that has `windowPixelsPerPoint`
// (a CSS pixel in the browser, a window coordinate on the desktop): the game screen's density.
float FrameDensity(glm::ivec2 frame, glm::ivec2 window, float windowPixelsPerPoint);

}  // namespace engine
