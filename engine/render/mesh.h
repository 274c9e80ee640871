// Triangle meshes as plain data, independent of any renderer: what the shape generators
// (mesh_shapes.h) make, the mesh renderer shows and the GPU upload reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// Indexed triangles. Every triangle (a, b, c) is wound so that cross(b - a, c - a) points out of
// the surface, along the vertex normals.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // unit length, one per position
    std::vector<std::uint32_t> indices;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace engine
