// The scene's meshes on the GPU. Every renderer generates a mesh of its own, so meshes with the
// same vertices and indices share one upload: a board's rings become one geometry, drawn in one
// instanced call.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh.h"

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
    // What was uploaded, to tell a mesh of the same hash from a different one.
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
};

class GpuMeshes {
  public:
    // Needs the GL context current. The geometry of `mesh`, uploaded on first sight.
    const GpuGeometry& Get(const std::shared_ptr<Mesh>& mesh);
    // Lets go of meshes nothing shows any more, and of geometry no mesh has.
    void DropExpired();

    int meshCount() const { return static_cast<int>(meshes_.size()); }
    int geometryCount() const { return static_cast<int>(byContent_.size()); }

  private:
    struct Entry {
        std::weak_ptr<Mesh> source;
        std::shared_ptr<GpuGeometry> geometry;
    };
    std::shared_ptr<GpuGeometry> Find(std::size_t hash, const std::vector<float>& vertices,
                                      const std::vector<std::uint32_t>& indices);

    std::unordered_map<const Mesh*, Entry> meshes_;
    std::unordered_multimap<std::size_t, std::weak_ptr<GpuGeometry>> byContent_;
};

}  // namespace engine
