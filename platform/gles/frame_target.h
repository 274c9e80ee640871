// Where a frame is drawn: a multisampled offscreen image at the game's resolution, resolved each
// frame straight into the window's back buffer, which screenshots then read, so both see the
// same smoothed edges. (A window's own multisampled buffer cannot be read back resolved on every
// driver.) A frame of another size than the window is resolved into a plain image of its own
// size first and scaled from there (FitFrame): screenshots show what the player sees. Only the
// images a frame needs are kept: at 1080x1920 each full-size one is 8 MB.
#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>

#include "platform/gles/frame_fit.h"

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
    // Resolves the samples into the window's back buffer of `window` pixels, scaled when the
    // sizes differ.
    void Finish(glm::ivec2 window);
    // Binds the frame as the window shows it for glReadPixels, shownSize() pixels: the back
    // buffer, so it reads the frame between Finish and the swap that shows it.
    void BindForReading() const;
    glm::ivec2 shownSize() const { return shownSize_; }
    // Where the last frame landed in the window.
    const FrameFit& fit() const { return fit_; }

    // Where every error query waits for the GPU (WebGL): whether the samples resolve straight
    // into the window is learnt at the frame after the first resolve rather than at once, the
    // first frame trusted to have; resolveCheckDue() says a next frame should be drawn for it.
    void CheckResolveAtNextFrame() { checkResolveLater_ = true; }
    // WebGL 2 promises every image this target makes complete, and asking waits for the GPU
    // process: the frame is drawn without asking.
    void TrustCompleteness() { trustComplete_ = true; }
    bool resolveCheckDue() const { return resolveCheckDue_; }

    // Samples per pixel of the frame being drawn (0 without multisampling).
    int samples() const { return samples_; }
    // The offscreen image the frame is drawn into, 0 when drawn straight into the window; its
    // size and colour format.
    GLuint drawFramebuffer() const { return failed_ ? 0 : drawFbo_; }
    glm::ivec2 size() const { return size_; }
    GLenum colourFormat() const { return colourFormat_; }
    bool trustsCompleteness() const { return trustComplete_; }
    // Whether the last frame went through a plain image of its own between the samples and the
    // window (a scaled frame, or a driver that cannot resolve into the window).
    bool resolvedOffscreen() const { return usedResolved_; }

  private:
    bool Make(glm::ivec2 pixels);
    void Release();
    bool MakeResolved();
    void ReleaseResolved();
    void RefuseResolveIntoWindow();
    // The single-sampled frame to copy from: the drawn image itself, or its resolve.
    GLuint PlainFrame();

    int wantedSamples_;
    int samples_ = 0;
    GLenum colourFormat_ = 0;  // the window's, so the samples resolve straight into it
    glm::ivec2 size_{0};
    bool failed_ = false;  // offscreen images could not be had: draw straight into the window
    bool resolveIntoWindowTried_ = false;
    bool resolveIntoWindowFails_ = false;  // the driver refuses a resolve of unlike formats
    bool checkResolveLater_ = false;
    bool trustComplete_ = false;
    bool resolveCheckDue_ = false;  // the first resolve went out unchecked
    GLuint drawFbo_ = 0, colour_ = 0, depth_ = 0;
    // The samples resolved at the frame's size, only while a frame needs it.
    GLuint resolvedFbo_ = 0, resolved_ = 0;
    bool usedResolved_ = false;
    glm::ivec2 shownSize_{0};
    FrameFit fit_;
};

}  // namespace engine
