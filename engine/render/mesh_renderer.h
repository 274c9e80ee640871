// The component that shows a mesh, generated from a shape or given, with a material.
#pragma once

#include <memory>

#include "engine/object/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_shapes.h"

namespace engine {

// Shows a mesh with a material. Template fields: "meshKind", "radius", "tubeRadius", "height",
// "bevel", "segments", "tubeSegments", "profile", "twist", "beads", "faceted", "size" (see
// MeshShape) and "material" (a material resource path). The mesh is generated on Awake unless one
// was given before.
class MeshRenderer : public Component {
    ENGINE_COMPONENT(MeshRenderer)
  public:
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    const MeshShape& shape() const { return shape_; }
    // Regenerates the mesh from `shape`.
    void SetShape(MeshShape shape);

    // The material as it stands, possibly shared with other renderers; may be null.
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    // This renderer's own material: the first call replaces the shared one by a private copy (a
    // default material when there was none), so edits never show on other renderers.
    Material& material();
    // Puts a shared material back; later edits through material() copy it again.
    void SetSharedMaterial(std::shared_ptr<Material> material);

    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    MeshShape shape_;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> sharedMaterial_;
    bool ownsMaterial_ = false;
};

}  // namespace engine
