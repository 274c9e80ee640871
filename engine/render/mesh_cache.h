// Generated meshes by shape, shared by every renderer that asks for the same shape: a board's
// rings are generated once, not once each. It keeps none alive by itself.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/render/mesh_shapes.h"

namespace engine {

class MeshCache {
  public:
    // BuildMesh(shape), or the mesh an earlier call gave for an equal shape while something
    // still shows it.
    std::shared_ptr<Mesh> Get(const MeshShape& shape);
    // Shapes whose mesh is still alive.
    int size() const;

  private:
    std::vector<std::pair<MeshShape, std::weak_ptr<Mesh>>> meshes_;
};

}  // namespace engine
