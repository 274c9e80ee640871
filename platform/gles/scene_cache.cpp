#include "platform/gles/scene_cache.h"

#include "engine/log/log.h"
#include "platform/gles/frame_target.h"
#include "platform/gles/scene_renderer.h"

namespace engine {

SceneCache::~SceneCache() {
    Release();
}

void SceneCache::Release() {
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    if (picture_)
        glDeleteRenderbuffers(1, &picture_);
    framebuffer_ = picture_ = 0;
    size_ = glm::ivec2(0);
}

bool SceneCache::Make(const FrameTarget& target) {
    Release();
    if (refused_)
        return false;
    const glm::ivec2 pixels = target.size();
    glGenRenderbuffers(1, &picture_);
    glBindRenderbuffer(GL_RENDERBUFFER, picture_);
    // The samples resolve only into an image of their own format.
    glRenderbufferStorage(GL_RENDERBUFFER, target.colourFormat(), pixels.x, pixels.y);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture_);
    const bool complete = target.trustsCompleteness() ||
                          glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, target.drawFramebuffer());
    if (!complete) {
        log::Warning("Window: no image to keep the scene in; every frame draws it whole");
        refused_ = true;
        Release();
        return false;
    }
    size_ = pixels;
    return true;
}

bool SceneCache::Keep(const FrameTarget& target) {
    const GLuint drawn = target.drawFramebuffer();
    if (!drawn)
        return false;
    if (!Has(target.size()) && !Make(target))
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    return true;
}

SceneLayer DrawSceneLayer(FrameTarget& target, SceneCache& cache, SceneRenderer& renderer,
                          Scene& scene, glm::ivec2 pixels, glm::ivec2 window, FrameWork work,
                          bool keep) {
    const bool sized = target.drawFramebuffer() && target.size() == pixels;
    if (work == FrameWork::Interface && sized && cache.Has(pixels)) {
        target.BeginOver(cache.framebuffer(), window);
        return {false, true};
    }
    renderer.Draw(scene, pixels);
    if (keep && sized && cache.Keep(target)) {
        target.BeginOver(cache.framebuffer(), window);
        return {true, true};
    }
    cache.Release();
    return {true, false};
}

}  // namespace engine
