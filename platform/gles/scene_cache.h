// The last drawn scene kept as a picture, so that a frame in which only the UI changed (the guide's
// hand, a counter, a rising text, a countdown) costs a copy of that picture and the UI, not the
// whole 3D pass. The picture is the scene's samples resolved into one plain image of the frame's
// size; while the scene holds still every frame starts from it, the one that drew the scene
// too, so a frame over the kept scene is the very same pixels as one drawn whole. Kept only
// while the scene holds still (FrameChange::SceneWorthKeeping): at 1080x1920 it costs 8 MB.
#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>

#include "platform/gles/frame_change.h"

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

    // Whether a picture of the scene at `pixels` is kept.
    bool Has(glm::ivec2 pixels) const { return framebuffer_ && size_ == pixels; }
    // Resolves the scene just drawn into `target` into the kept picture; false (nothing kept)
    // where the picture cannot be had.
    bool Keep(const FrameTarget& target);
    // Lets the picture go.
    void Release();
    // The kept picture, to read from; 0 when none.
    GLuint framebuffer() const { return framebuffer_; }
    // Bytes the kept picture takes.
    long long bytes() const { return framebuffer_ ? 4ll * size_.x * size_.y : 0; }

  private:
    bool Make(const FrameTarget& target);

    GLuint picture_ = 0, framebuffer_ = 0;
    glm::ivec2 size_{0};
    bool refused_ = false;  // the driver could not draw into such a picture
};

// How the scene part of a frame came about.
struct SceneLayer {
    bool drawn = false;     // the 3D pass ran
    bool overKept = false;  // the frame goes on over the kept picture (FrameTarget::BeginOver)
};

// Draws the scene part of a frame into `target` (begun) for a window of `window` pixels: from
// the kept picture when `work` is the UI only and one of the frame's size is kept, else the
// scene afresh, then kept when `keep` (else let go). Over a kept picture, the UI is drawn into
// what FrameTarget::BeginOver bound, and the frame ends with FinishOver.
SceneLayer DrawSceneLayer(FrameTarget& target, SceneCache& cache, SceneRenderer& renderer,
                          Scene& scene, glm::ivec2 pixels, glm::ivec2 window, FrameWork work,
                          bool keep);

}  // namespace engine
