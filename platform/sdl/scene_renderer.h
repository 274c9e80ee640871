// Draws the 3D scene with OpenGL ES 3: a still backdrop (gradient, soft light, vignette), lit
// meshes (one key light, ambient, Blinn-Phong highlights), soft contact shadows on the ground, then
// translucent meshes.
#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "platform/sdl/gl_program.h"

namespace engine {

class Camera;
class Scene;
struct DrawQueue;

// The camera's view (camera space x right, y up, looking down -z, as GL expects) and projection.
glm::mat4 CameraView(const Camera& camera);
glm::mat4 CameraProjection(const Camera& camera);

class SceneRenderer {
  public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs the GL context current; false (logged) when a shader does not build.
    bool Init();
    // Clears a frame of `pixels` and draws the scene through its main camera into the engine's
    // safe area of it (the strip kept for the banner stays plain).
    void Draw(Scene& scene, glm::ivec2 pixels);

    int cachedMeshCount() const { return static_cast<int>(meshes_.size()); }
    // The unit direction toward the key light (from the upper left, a little behind the viewer).
    static glm::vec3 TowardsLight();

  private:
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    const GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh);
    void Release(GpuMesh& mesh);
    void DropExpiredMeshes();
    void DrawBackdrop(const Color& bottom, const Color& top, glm::ivec2 pixels);
    void DrawMeshes(const DrawQueue& queue, const Camera& camera, glm::ivec2 pixels,
                    const Color& backdropBottom, const Color& backdropTop);
    void DrawFloors(const DrawQueue& queue, const Camera& camera, const glm::mat4& viewProjection,
                    glm::ivec2 pixels, const Color& backdropBottom, const Color& backdropTop);
    void DrawShadows(const DrawQueue& queue, const glm::mat4& viewProjection);
    void DrawParticles(const DrawQueue& queue, const Camera& camera,
                       const glm::mat4& viewProjection);

    GlProgram backdrop_, lit_, floor_, shadow_, particles_;
    GLuint emptyVao_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    long long frames_ = 0;
    glm::ivec4 viewport_{0};  // x, y, width, height of the camera's part of the frame
};

}  // namespace engine
