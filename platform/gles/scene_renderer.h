// Draws the 3D scene with OpenGL ES 3: a still backdrop (gradient, soft light, vignette), lit
// meshes (one key light, ambient, Blinn-Phong highlights), soft contact shadows on the ground, then
// translucent meshes and particles. The opaque items of one mesh, the shadows and the particles
// are each drawn in one instanced call.
#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "platform/gles/gl_program.h"
#include "platform/gles/gpu_meshes.h"
#include "platform/gles/instancing.h"
#include "platform/gles/view_depth.h"

namespace engine {

class Camera;
class Scene;
struct DrawQueue;

// The camera's view (camera space x right, y up, looking down -z, as GL expects) and its
// projection over `depth` (its own planes, or those fitted to a frame).
glm::mat4 CameraView(const Camera& camera);
glm::mat4 CameraProjection(const Camera& camera, const DepthRange& depth);

class SceneRenderer {
  public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs the GL context current; false (logged) when a shader does not build. Programs come
    // from `binaries` when it keeps them.
    bool Init(ProgramBinaries* binaries = nullptr);
    // The program of flat quads (quad_shader.h), which the UI draws its pictures with too.
    const GlProgram& quadProgram() const { return quads_; }
    // Clears a frame of `pixels` and draws the scene through its main camera into the engine's
    // safe area of it (the strip kept for the banner stays plain).
    void Draw(Scene& scene, glm::ivec2 pixels);

    int cachedMeshCount() const { return meshes_.meshCount(); }
    // GL draw calls of the last Draw.
    int lastDrawCalls() const { return drawCalls_; }
    // Off: every item is drawn with a call of its own, the same shaders reading the same values as
    // constant attributes; the picture to hold the batched one against.
    void SetBatching(bool on) { batching_ = on; }
    // Off: the projection spans the camera's own near and far planes instead of the depth of
    // what the frame holds (view_depth.h); the picture to hold the fitted one against.
    void SetDepthFitting(bool on) { fitDepth_ = on; }
    // The unit direction toward the key light (from the upper left, a little behind the viewer).
    static glm::vec3 TowardsLight();

  private:
    void DrawBackdrop(const Color& bottom, const Color& top, glm::ivec2 pixels);
    void DrawMeshes(const DrawQueue& queue, const Camera& camera, glm::ivec2 pixels,
                    const Color& backdropBottom, const Color& backdropTop);
    void DrawFloors(const DrawQueue& queue, const Camera& camera, glm::ivec2 pixels,
                    const Color& backdropBottom, const Color& backdropTop);
    void DrawOpaque(const std::vector<MeshDraw>& draws);
    void DrawAlone(const MeshDraw& draw);
    // One item as an instanced draw of one when batching: the batches' vertex layout, so the
    // driver needs no second form of the lit program's vertex stage for items drawn alone.
    void DrawSingle(const MeshDraw& draw);
    void DrawShadows(const DrawQueue& queue, const glm::mat4& viewProjection);
    void DrawParticles(const DrawQueue& queue, const Camera& camera,
                       const glm::mat4& viewProjection);

    // The lit program draws the floor and the backdrop too; quads_ draws the contact shadows, the
    // particles and the UI's pictures.
    GlProgram lit_, quads_;
    GLuint emptyVao_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    // Instance records, refilled each frame, and the quads' vertex arrays that read them.
    GLuint litBuffer_ = 0, shadowBuffer_ = 0, particleBuffer_ = 0;
    GLuint shadowVao_ = 0, particleVao_ = 0;
    GpuMeshes meshes_;
    // Scratch of the opaque pass, kept to spare the allocations.
    struct Batch {
        const GpuGeometry* geometry;
        std::size_t first, count;
    };
    std::vector<Batch> batches_;
    std::vector<std::size_t> order_, batchOf_;
    std::unordered_map<const GpuGeometry*, std::size_t> batchIndex_;
    std::vector<LitInstance> litInstances_;
    std::vector<ShadowInstance> shadowInstances_;
    std::vector<ParticleInstance> particleInstances_;
    std::vector<BoundingSphere> bounds_;
    bool batching_ = true;
    bool fitDepth_ = true;
    int drawCalls_ = 0;
    long long frames_ = 0;
    glm::ivec4 viewport_{0};  // x, y, width, height of the camera's part of the frame
};

}  // namespace engine
