#include "engine/render/mesh_cache.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Mesh> MeshCache::Get(const MeshShape& shape) {
    // Few shapes are alive at once (a board's rings, bases and sticks, the skins on show).
    std::erase_if(meshes_, [](const auto& entry) { return entry.second.expired(); });
    for (const auto& [known, mesh] : meshes_)
        if (known == shape)
            return mesh.lock();
    std::shared_ptr<Mesh> mesh = BuildMesh(shape);
    if (mesh)
        meshes_.emplace_back(shape, mesh);
    return mesh;
}

int MeshCache::size() const {
    return static_cast<int>(std::count_if(
        meshes_.begin(), meshes_.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

}  // namespace engine
