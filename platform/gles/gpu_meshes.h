// The scene's meshes on the GPU, one upload per mesh. Renderers of one shape share their mesh
// (the engine's MeshCache), so a board's rings are one upload, drawn in one instanced call.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <unordered_map>

#include "engine/render/mesh.h"
#include "platform/gles/view_depth.h"

namespace engine {

// Vertex and index buffers with two vertex arrays over them: `vao` for an item drawn on its own,
// `instancedVao` with the lit instance arrays on as well.
struct GpuGeometry {
    GpuGeometry() = default;
    ~GpuGeometry();
    GpuGeometry(const GpuGeometry&) = delete;
    GpuGeometry& operator=(const GpuGeometry&) = delete;

    GLuint vbo = 0, ibo = 0, vao = 0, instancedVao = 0;
    GLsizei indexCount = 0;
    BoundingSphere bounds;  // of the positions, before the item's transform
};

class GpuMeshes {
  public:
    // Needs the GL context current. The geometry of `mesh`, uploaded on first sight.
    const GpuGeometry& Get(const std::shared_ptr<Mesh>& mesh);
    // Lets go of the uploads of meshes nothing shows any more.
    void DropExpired();

    int meshCount() const { return static_cast<int>(meshes_.size()); }

  private:
    struct Entry {
        std::weak_ptr<Mesh> source;
        std::unique_ptr<GpuGeometry> geometry;
    };
    std::unordered_map<const Mesh*, Entry> meshes_;
};

}  // namespace engine
