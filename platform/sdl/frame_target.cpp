/*
 * Carries a frame from the offscreen image it is drawn into to the window's own buffer,
 * framebuffer 0. Begin binds the target, having Make rebuild it for a new size; Finish resolves
 * the samples, goes through the window-sized image when the sizes differ, and records in
 * shownSize_, fit_ and scaled_ how the frame was shown. BindForReading relies on that record, so
 * it belongs after Finish and before the next Begin. Once failed_ is set, drawing and reading both
 * use framebuffer 0.
 */
#include "platform/sdl/frame_target.h"

#include <algorithm>
#include <string>

#include "engine/log/log.h"

namespace engine {
namespace {

// Leaves the new renderbuffer bound. The size goes to GL unchecked: Begin and Finish let only
// positive sizes through.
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

// Leaves the new framebuffer bound, which Complete() counts on. A `depth` of 0 means no depth
// attachment, as for images that are only copied into.
GLuint Framebuffer(GLuint colour, GLuint depth) {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (depth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return id;
}

bool Complete() {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Copies one to one. Resolving samples in GL ES 3 needs equal rectangles and matching colour
// formats, so a scaled copy cannot go through here.
void Blit(GLuint from, GLuint to, glm::ivec2 pixels) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, pixels.x, pixels.y, 0, 0, pixels.x, pixels.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

}  // namespace

FrameTarget::~FrameTarget() {
    Release();
    ReleaseShown();
}

void FrameTarget::ReleaseShown() {
    if (shownFbo_)
        glDeleteFramebuffers(1, &shownFbo_);
    if (shown_)
        glDeleteRenderbuffers(1, &shown_);
    shownFbo_ = shown_ = 0;
}

bool FrameTarget::MakeShown(glm::ivec2 window) {
    ReleaseShown();
    shown_ = Storage(0, GL_RGBA8, window);
    shownFbo_ = Framebuffer(shown_, 0);
    shownAllocated_ = window;
    // Checked before framebuffer 0 is bound, since the check looks at whatever is bound.
    const bool complete = Complete();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete)
        ReleaseShown();
    return complete;
}

void FrameTarget::Release() {
    // Without samples both names are the same framebuffer, so it is listed once.
    const GLuint framebuffers[] = {drawFbo_ != resolvedFbo_ ? drawFbo_ : 0u, resolvedFbo_};
    for (GLuint fbo : framebuffers)
        if (fbo)
            glDeleteFramebuffers(1, &fbo);
    for (GLuint rb : {colour_, depth_, resolved_})
        if (rb)
            glDeleteRenderbuffers(1, &rb);
    drawFbo_ = colour_ = depth_ = resolvedFbo_ = resolved_ = 0;
}

bool FrameTarget::Make(glm::ivec2 pixels) {
    Release();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Wanting 8 where the driver offers 4 gives 4; a result of 1 becomes 0, which selects the
    // plain path below.
    samples_ = std::min(wantedSamples_, static_cast<int>(most));
    if (samples_ < 2)
        samples_ = 0;
    // Runs at most twice: a failure with samples sets samples_ to 0 and tries again, and a failure
    // at 0 returns.
    for (;;) {
        resolved_ = Storage(0, GL_RGBA8, pixels);
        depth_ = Storage(samples_, GL_DEPTH_COMPONENT24, pixels);
        if (samples_ > 0) {
            resolvedFbo_ = Framebuffer(resolved_, 0);
            colour_ = Storage(samples_, GL_RGBA8, pixels);
            // Colour and depth need the same sample count, or the framebuffer is incomplete.
            drawFbo_ = Framebuffer(colour_, depth_);
        } else {
            // Drawn without samples, the plain image is the one drawn into.
            resolvedFbo_ = drawFbo_ = Framebuffer(resolved_, depth_);
        }
        // Both branches leave drawFbo_ bound, so this checks the drawing side; the resolved side
        // is bound and checked next.
        const bool complete = Complete();
        glBindFramebuffer(GL_FRAMEBUFFER, resolvedFbo_);
        if (complete && Complete())
            return true;
        Release();
        if (samples_ == 0)
            return false;
        log::Warning("Window: " + std::to_string(samples_) +
                     "x multisampling is not available here; drawing without it");
        samples_ = 0;
        // Later sizes then start without samples, so the warning above is not repeated at every
        // resize.
        wantedSamples_ = 0;
    }
}

void FrameTarget::Begin(glm::ivec2 pixels) {
    // A minimised window has nothing to draw into; its frames go to the window's own buffer.
    if (!failed_ && pixels.x > 0 && pixels.y > 0 && (pixels != size_ || !drawFbo_)) {
        if (!Make(pixels)) {
            // Nothing clears this again, so the images are not retried on later frames.
            failed_ = true;
            log::Warning(
                "Window: no offscreen frame on this driver; drawing straight into the "
                "window, without smoothed edges");
        }
        size_ = pixels;
    }
    // Before the first Make, drawFbo_ is 0, the window's own buffer; a zero size after that keeps
    // the existing target bound.
    glBindFramebuffer(GL_FRAMEBUFFER, failed_ ? 0 : drawFbo_);
}

void FrameTarget::Finish(glm::ivec2 window) {
    fit_ = {glm::ivec2(0), size_};
    shownSize_ = size_;
    scaled_ = false;
    if (!failed_ && drawFbo_) {
        if (drawFbo_ != resolvedFbo_) {
            Blit(drawFbo_, resolvedFbo_, size_);
            // The samples are not needed past the resolve.
            const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
            // Blit left resolvedFbo_ bound for drawing, and the invalidation acts on the draw
            // binding: without this line it would discard the picture just resolved.
            glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
            glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, attachments);
        }
        if (window == size_ || window.x <= 0 || window.y <= 0) {
            Blit(resolvedFbo_, 0, size_);
        } else {
            // Remade only when the window's size changed or the last attempt left no image.
            if ((window != shownAllocated_ || !shownFbo_) && !MakeShown(window))
                log::Warning("Window: no image to scale the frame in; shown unscaled");
            fit_ = FitFrame(size_, window);
            if (shownFbo_) {
                scaled_ = true;
                shownSize_ = window;
                // Bars, where the shapes differ, are black.
                glBindFramebuffer(GL_FRAMEBUFFER, shownFbo_);
                glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                // Only the read side changes; shownFbo_ stays bound for drawing from the clear.
                // Linear filtering is allowed here because the source is already resolved.
                glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFbo_);
                glBlitFramebuffer(0, 0, size_.x, size_.y, fit_.offset.x, fit_.offset.y,
                                  fit_.offset.x + fit_.size.x, fit_.offset.y + fit_.size.y,
                                  GL_COLOR_BUFFER_BIT, GL_LINEAR);
                Blit(shownFbo_, 0, window);
            } else {
                // Undoes the fit computed above, as the frame is shown at its own size after all.
                fit_ = {glm::ivec2(0), size_};
                Blit(resolvedFbo_, 0, size_);
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTarget::BindForReading() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, failed_ ? 0 : scaled_ ? shownFbo_ : resolvedFbo_);
}

}  // namespace engine
