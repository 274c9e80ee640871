// Where a frame is drawn: a multisampled offscreen image, resolved each frame into a plain one
// that the window shows and screenshots read, so both see the same smoothed edges. (A window's
// own multisampled buffer cannot be read back resolved on every driver.)
#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>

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
    // Resolves the samples into the plain image and copies it into the window's back buffer.
    void Finish();
    // Binds the resolved frame for glReadPixels.
    void BindForReading() const;

    // Samples per pixel of the frame being drawn (0 without multisampling).
    int samples() const { return samples_; }

  private:
    bool Make(glm::ivec2 pixels);
    void Release();

    int wantedSamples_;
    int samples_ = 0;
    glm::ivec2 size_{0};
    bool failed_ = false;  // offscreen images could not be had: draw straight into the window
    GLuint drawFbo_ = 0, colour_ = 0, depth_ = 0;
    GLuint resolvedFbo_ = 0, resolved_ = 0;
};

}  // namespace engine
