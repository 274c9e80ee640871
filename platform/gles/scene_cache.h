// The last drawn scene kept as a picture, so that a frame in which only the UI changed (the guide's
// hand, a counter, a rising text, a countdown) costs a copy of that picture and the UI, not the
// whole 3D pass. The picture is the scene's samples resolved into one plain image of the frame's
// size; while the scene holds still every frame is filled from it before its UI is drawn, the
// frame that drew the scene too, so a frame over the kept scene is the very same pixels as one
// drawn whole, its UI as smoothed. Taken only while the scene holds still
// (FrameChange::SceneWorthKeeping): a scene that moves every frame is drawn as before. At
// 1080x1920 the picture costs 8 MB.
#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>

#include "platform/gles/frame_change.h"
#include "platform/gles/gl_program.h"

namespace engine {

class FrameTarget;
class Scene;
class SceneRenderer;

class SceneCache {
  public:
    SceneCache() = default;
    ~SceneCache();
    SceneCache(const SceneCache&) = delete;
    SceneCache& operator=(const SceneCache&) = delete;

    // Needs the GL context current: builds the program that copies the picture (from
    // `binaries` when it keeps it); false when it does not build, and no picture is ever kept.
    bool Init(ProgramBinaries* binaries = nullptr);
    // Whether a picture of the scene at `pixels` is kept.
    bool Has(glm::ivec2 pixels) const { return current_ && framebuffer_ && size_ == pixels; }
    // Resolves the scene just drawn into `target` into the kept picture, then fills the target
    // from it; false (nothing kept, the target as drawn) where the picture cannot be had.
    bool Keep(const FrameTarget& target);
    // Fills `target`, begun, with the kept picture; false when there is none of its size.
    bool Restore(const FrameTarget& target);
    // The picture no longer shows the scene; its image is kept for the next one, as making
    // it again each time the scene comes to rest would cost more memory than it saves (the
    // allocator seldom hands a freed image back to the system).
    void Forget() { current_ = false; }
    // Lets the picture go.
    void Release();
    // Bytes the kept picture takes.
    long long bytes() const { return framebuffer_ ? 4ll * size_.x * size_.y : 0; }

  private:
    bool Make(const FrameTarget& target);
    void Fill(const FrameTarget& target);

    GLuint picture_ = 0, framebuffer_ = 0;
    glm::ivec2 size_{0};
    bool current_ = false;  // the picture shows the scene as last drawn
    GlProgram copy_;
    GLuint vao_ = 0;
    bool refused_ = false;  // no such picture, or no program to copy it, on this driver
};

// Draws the scene part of a frame into `target` (begun): the kept picture when `work` is the UI
// only and one of the frame's size is kept, else the scene afresh, then kept when `keep` (else
// forgotten). True when the 3D pass ran.
bool DrawSceneLayer(FrameTarget& target, SceneCache& cache, SceneRenderer& renderer, Scene& scene,
                    glm::ivec2 pixels, FrameWork work, bool keep);

}  // namespace engine
