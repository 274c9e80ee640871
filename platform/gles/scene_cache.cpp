/*
 * Keeps a copy of the drawn scene in a texture and paints it back into frames whose scene has not
 * changed. DrawSceneLayer decides for each frame: Restore the copy, or run the 3D pass and then
 * Keep or Forget. Keep allocates through Make when there is no image of the target's size,
 * resolves the samples into it and paints them back through Fill, as Restore does. Init must
 * succeed first, as Fill draws with its program and vertex array, and the destructor needs the GL
 * context current too.
 */
#include "platform/gles/scene_cache.h"

#include "engine/log/log.h"
#include "platform/gles/frame_target.h"
#include "platform/gles/scene_renderer.h"

namespace engine {
namespace {

// One triangle over the whole frame; each pixel takes the kept pixel under it, unfiltered, so
// the copy is exact (every sample of a multisampled frame the same).
const char* const kCopyVertexShader = R"(#version 300 es
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* const kCopyFragmentShader = R"(#version 300 es
precision highp float;
uniform highp sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0);
}
)";

}  // namespace

bool SceneCache::Init(ProgramBinaries* binaries) {
    if (!copy_.Build("scene copy", kCopyVertexShader, kCopyFragmentShader, binaries))
        return false;
    // The picture is always on unit 0: set once, not at every frame.
    copy_.Use();
    glUniform1i(copy_.Uniform("uScene"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    return true;
}

SceneCache::~SceneCache() {
    Release();
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
}

// Zeroed names and size make Has fail and the next Keep allocate afresh. refused_ is left alone,
// so one refusal holds for the life of the object.
void SceneCache::Release() {
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    if (picture_)
        glDeleteTextures(1, &picture_);
    framebuffer_ = picture_ = 0;
    size_ = glm::ivec2(0);
    current_ = false;
}

bool SceneCache::Make(const FrameTarget& target) {
    Release();
    if (refused_)
        return false;
    if (!copy_.id())
        return false;
    const glm::ivec2 pixels = target.size();
    glGenTextures(1, &picture_);
    glBindTexture(GL_TEXTURE_2D, picture_);
    // The samples resolve only into an image of their own format.
    glTexStorage2D(GL_TEXTURE_2D, 1, target.colourFormat(), pixels.x, pixels.y);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_, 0);
    const bool complete = target.trustsCompleteness() ||
                          glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The target is bound again on success and on failure alike, since the frame goes on being
    // drawn into it.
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
    // Forget leaves the image in place, so a target of the same size reuses it; Make runs when
    // there is no image or the size differs.
    if ((!framebuffer_ || size_ != target.size()) && !Make(target))
        return false;
    current_ = true;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // Resolving multisampled pixels needs equal source and destination rectangles. The blit also
    // obeys the scissor test, so that must be off by now.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // The frame goes on from the resolved picture, as every frame drawn over it does: the UI
    // then blends over the same pixels either way.
    Fill(target);
    return true;
}

bool SceneCache::Restore(const FrameTarget& target) {
    if (!target.drawFramebuffer() || !Has(target.size()))
        return false;
    Fill(target);
    return true;
}

// Overwrites the whole target with blending and the depth test off, and leaves them off: whatever
// draws next must set the states it needs.
void SceneCache::Fill(const FrameTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.drawFramebuffer());
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    copy_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool DrawSceneLayer(FrameTarget& target, SceneCache& cache, SceneRenderer& renderer, Scene& scene,
                    glm::ivec2 pixels, FrameWork work, bool keep) {
    if (work == FrameWork::Interface && target.size() == pixels && cache.Restore(target))
        return false;
    renderer.Draw(scene, pixels);
    // After a redraw an older picture would show a scene that is gone, hence Forget whenever Keep
    // is skipped or fails.
    if (!keep || target.size() != pixels || !cache.Keep(target))
        cache.Forget();
    return true;
}

}  // namespace engine
