#include "platform/gles/frame_target.h"

#include <algorithm>
#include <string>

#include "engine/log/log.h"

namespace engine {
namespace {

GLuint Storage(int samples, GLenum format, glm::ivec2 pixels) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, pixels.x, pixels.y);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, pixels.x, pixels.y);
    return id;
}

GLuint Framebuffer(GLuint colour, GLuint depth) {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (depth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return id;
}

// The colour format of the window's buffer: a resolve into it needs the very same one, and no
// blend of ours reads the destination's alpha.
GLenum WindowColourFormat() {
    GLint alpha = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

bool Complete() {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void Blit(GLuint from, GLuint to, glm::ivec2 pixels) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, pixels.x, pixels.y, 0, 0, pixels.x, pixels.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

}  // namespace

FrameTarget::~FrameTarget() {
    Release();
}

void FrameTarget::ReleaseResolved() {
    if (resolvedFbo_)
        glDeleteFramebuffers(1, &resolvedFbo_);
    if (resolved_)
        glDeleteRenderbuffers(1, &resolved_);
    resolvedFbo_ = resolved_ = 0;
}

bool FrameTarget::MakeResolved() {
    resolved_ = Storage(0, colourFormat_, size_);
    resolvedFbo_ = Framebuffer(resolved_, 0);
    const bool complete = trustComplete_ || Complete();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete)
        ReleaseResolved();
    return complete;
}

void FrameTarget::Release() {
    ReleaseResolved();
    if (drawFbo_)
        glDeleteFramebuffers(1, &drawFbo_);
    for (GLuint rb : {colour_, depth_})
        if (rb)
            glDeleteRenderbuffers(1, &rb);
    drawFbo_ = colour_ = depth_ = 0;
}

bool FrameTarget::Make(glm::ivec2 pixels) {
    Release();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = std::min(wantedSamples_, static_cast<int>(most));
    if (samples_ < 2)
        samples_ = 0;
    if (!colourFormat_)
        colourFormat_ = WindowColourFormat();
    for (;;) {
        colour_ = Storage(samples_, colourFormat_, pixels);
        // 16 bits are enough over the depth the scene renderer fits its planes to, in half the
        // memory of 24.
        depth_ = Storage(samples_, GL_DEPTH_COMPONENT16, pixels);
        drawFbo_ = Framebuffer(colour_, depth_);
        if (trustComplete_ || Complete())
            return true;
        Release();
        if (colourFormat_ != GL_RGBA8) {
            // The format every driver draws into; its samples then resolve offscreen.
            colourFormat_ = GL_RGBA8;
            continue;
        }
        if (samples_ == 0)
            return false;
        log::Warning("Window: " + std::to_string(samples_) +
                     "x multisampling is not available here; drawing without it");
        samples_ = 0;
        wantedSamples_ = 0;
    }
}

void FrameTarget::Begin(glm::ivec2 pixels) {
    // A minimised window has nothing to draw into; its frames go to the window's own buffer.
    if (!failed_ && pixels.x > 0 && pixels.y > 0 && (pixels != size_ || !drawFbo_)) {
        size_ = pixels;
        if (!Make(pixels)) {
            failed_ = true;
            log::Warning(
                "Window: no offscreen frame on this driver; drawing straight into the "
                "window, without smoothed edges or depth");
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, failed_ ? 0 : drawFbo_);
}

GLuint FrameTarget::PlainFrame() {
    if (samples_ == 0)
        return drawFbo_;
    if (!resolvedFbo_ && !MakeResolved())
        return 0;
    usedResolved_ = true;
    Blit(drawFbo_, resolvedFbo_, size_);
    return resolvedFbo_;
}

void FrameTarget::Finish(glm::ivec2 window) {
    fit_ = {glm::ivec2(0), size_};
    shownSize_ = size_;
    const bool wasResolved = usedResolved_;
    usedResolved_ = false;
    if (failed_ || !drawFbo_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    const bool sameSize = window == size_ || window.x <= 0 || window.y <= 0;
    if (resolveCheckDue_) {
        // Any error since the unchecked resolve counts as its: the offscreen way is never wrong.
        resolveCheckDue_ = false;
        if (glGetError() != GL_NO_ERROR)
            RefuseResolveIntoWindow();
    }
    if (sameSize && (samples_ == 0 || !resolveIntoWindowFails_)) {
        const bool firstResolve = samples_ > 0 && !resolveIntoWindowTried_;
        const bool checkNow = firstResolve && !checkResolveLater_;
        // Earlier errors are not this blit's (a lost context would repeat one for ever).
        for (int i = 0; checkNow && i < 8 && glGetError() != GL_NO_ERROR; ++i) {
        }
        Blit(drawFbo_, 0, size_);
        // A resolve wants the window's format to be the image's; where the driver says it is
        // not, the samples go through a plain image of the frame's size from now on.
        if (firstResolve) {
            resolveIntoWindowTried_ = true;
            resolveCheckDue_ = checkResolveLater_;
            if (checkNow && glGetError() != GL_NO_ERROR)
                RefuseResolveIntoWindow();
        }
    }
    if (sameSize && samples_ > 0 && resolveIntoWindowFails_) {
        if (GLuint plain = PlainFrame())
            Blit(plain, 0, size_);
    } else if (!sameSize) {
        GLuint plain = PlainFrame();
        if (plain) {
            fit_ = FitFrame(size_, window);
            shownSize_ = window;
            // Bars, where the shapes differ, are black.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, plain);
            glBlitFramebuffer(0, 0, size_.x, size_.y, fit_.offset.x, fit_.offset.y,
                              fit_.offset.x + fit_.size.x, fit_.offset.y + fit_.size.y,
                              GL_COLOR_BUFFER_BIT, GL_LINEAR);
        } else {
            log::Warning("Window: no image to scale the frame in; shown unscaled");
            Blit(drawFbo_, 0, size_);
        }
    }
    // The drawn image is not needed past the copy: screenshots read the window.
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, attachments);
    // A frame that fits the window again lets its plain image go.
    if (wasResolved && !usedResolved_)
        ReleaseResolved();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTarget::RefuseResolveIntoWindow() {
    resolveIntoWindowFails_ = true;
    log::Info("Window: the driver cannot resolve into the window; resolving offscreen");
}

void FrameTarget::BindForReading() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

}  // namespace engine
