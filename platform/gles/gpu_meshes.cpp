/*
 * Turns a Mesh into GL buffers once and hands the same upload back for as long as that mesh lives.
 * Get looks the mesh up by address, checks that it is still the same object, and otherwise sends
 * it through Interleave and Upload. The map holds meshes only weakly, so DropExpired can tell
 * which uploads have lost theirs. Uploading and deleting both need the GL context current.
 */
#include "platform/gles/gpu_meshes.h"

#include <cstdint>
#include <vector>

#include "platform/gles/instancing.h"

namespace engine {
namespace {

// Positions and normals interleaved, as the shaders read them.
std::vector<float> Interleave(const Mesh& mesh) {
    // Positions without a normal get straight up, so there are six floats for each: 24 positions
    // give 144 floats.
    std::vector<float> vertices;
    vertices.reserve(mesh.positions.size() * 6);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3& p = mesh.positions[i];
        const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    return vertices;
}

void BindVertices(const GpuGeometry& g) {
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
}

std::unique_ptr<GpuGeometry> Upload(const Mesh& mesh) {
    const std::vector<float> vertices = Interleave(mesh);
    const std::vector<std::uint32_t>& indices = mesh.indices;
    auto g = std::make_unique<GpuGeometry>();
    glGenBuffers(1, &g->vbo);
    glGenBuffers(1, &g->ibo);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenVertexArrays(1, &g->vao);
    glBindVertexArray(g->vao);
    BindVertices(*g);
    // The element buffer binding belongs to the bound vertex array, so this fills the ibo
    // BindVertices has just attached to vao; instancedVao then attaches the same buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenVertexArrays(1, &g->instancedVao);
    glBindVertexArray(g->instancedVao);
    BindVertices(*g);
    // This only switches the arrays on; PointLitInstanceArrays has to aim them at records before a
    // draw uses this vertex array.
    EnableLitInstanceArrays();
    glBindVertexArray(0);
    g->indexCount = static_cast<GLsizei>(indices.size());
    g->bounds = MeshBounds(mesh);
    return g;
}

}  // namespace

GpuGeometry::~GpuGeometry() {
    glDeleteVertexArrays(1, &vao);
    glDeleteVertexArrays(1, &instancedVao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

// The mesh must not be null. The reference holds until its entry is erased; a rehash does not move
// the geometry, which sits behind its own pointer.
const GpuGeometry& GpuMeshes::Get(const std::shared_ptr<Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        // The same address may come back for a new mesh once the old one is gone.
        if (it->second.source.lock() == mesh)
            return *it->second.geometry;
        meshes_.erase(it);
    }
    return *meshes_.emplace(mesh.get(), Entry{mesh, Upload(*mesh)}).first->second.geometry;
}

void GpuMeshes::DropExpired() {
    std::erase_if(meshes_, [](const auto& entry) { return entry.second.source.expired(); });
}

}  // namespace engine
