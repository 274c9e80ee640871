// An offscreen image to draw a scene into and read it back, for comparing pictures.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "engine/object/scene.h"
#include "platform/gles/scene_renderer.h"
#include "window/player_sizes.h"

namespace engine {

// An offscreen colour and depth image of a window's size, read back as RGBA rows.
class OffscreenCanvas {
  public:
    // Needs a current GL context, and leaves this framebuffer bound. The first renderbuffer holds
    // colour, the second depth, both of the window's size.
    explicit OffscreenCanvas(WindowSize size) : size_(size) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, buffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size_.width, size_.height);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size_.width, size_.height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  buffers_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  buffers_[1]);
        // The check looks at whichever framebuffer is bound, so it has to follow both attachments
        // with no other bind in between.
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // The context the names were made in must still be current, so a canvas has to go before its
    // window does.
    ~OffscreenCanvas() {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(2, buffers_);
    }
    bool complete() const { return complete_; }

    std::vector<std::uint8_t> Draw(SceneRenderer& renderer, Scene& scene) const {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        renderer.Draw(scene, {size_.width, size_.height});
        // The cast comes first so that the whole product is worked out in size_t: 450 by 800 takes
        // 1,440,000 bytes.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size_.width) * size_.height * 4);
        // Rows are packed without padding, matching the buffer's size; glReadPixels gives the
        // bottom row first.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size_.width, size_.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

  private:
    WindowSize size_;
    GLuint fbo_ = 0;
    GLuint buffers_[2] = {0, 0};
    bool complete_ = false;
};

}  // namespace engine
