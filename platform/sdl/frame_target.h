// Where a frame is drawn: a multisampled offscreen image at the game's resolution, resolved each
// frame into a plain one that the window shows and screenshots read, so both see the same
// smoothed edges. (A window's own multisampled buffer cannot be read back resolved on every
// driver.) A frame of another size than the window is scaled to it (FitFrame) through one more
// image of the window's size, which screenshots then read: they show what the player sees.
#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>

#include "platform/sdl/frame_fit.h"

namespace engine {

class FrameTarget {
  public:
    // `samples` per pixel, 0 for none; lowered to what the driver offers.
    explicit FrameTarget(int samples) : wantedSamples_(samples) {}
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Needs the GL context current. Binds the frame of `pixels` for drawing, made anew when the
    // size changed. Without offscreen images the window's own buffer is drawn into.
    void Begin(glm::ivec2 pixels);
    // Resolves the samples into the plain image and copies it into the window's back buffer of
    // `window` pixels, scaled when the sizes differ.
    void Finish(glm::ivec2 window);
    // Binds the frame as the window shows it for glReadPixels; shownSize() pixels.
    void BindForReading() const;
    glm::ivec2 shownSize() const { return shownSize_; }
    // Where the last frame landed in the window.
    const FrameFit& fit() const { return fit_; }

    // Samples per pixel of the frame being drawn (0 without multisampling).
    int samples() const { return samples_; }

  private:
    bool Make(glm::ivec2 pixels);
    void Release();
    bool MakeShown(glm::ivec2 window);
    void ReleaseShown();

    int wantedSamples_;
    int samples_ = 0;
    glm::ivec2 size_{0};
    bool failed_ = false;  // offscreen images could not be had: draw straight into the window
    GLuint drawFbo_ = 0, colour_ = 0, depth_ = 0;
    GLuint resolvedFbo_ = 0, resolved_ = 0;
    // The frame scaled to the window, while the two differ in size.
    GLuint shownFbo_ = 0, shown_ = 0;
    glm::ivec2 shownAllocated_{0};
    glm::ivec2 shownSize_{0};
    bool scaled_ = false;
    FrameFit fit_;
};

}  // namespace engine
