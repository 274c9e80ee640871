/*
 * Ties a renderer to the shared mesh cache and to a material that stays shared until edited.
 * Template values land in shape_, which Awake or SetShape turns into a mesh; material() and
 * SetSharedMaterial() switch between a private and a shared material through ownsMaterial_.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"

namespace engine {

void MeshRenderer::Fields(FieldVisitor& f) {
    f.Field("meshKind", shape_.kind);
    f.Field("radius", shape_.radius);
    f.Field("tubeRadius", shape_.tubeRadius);
    f.Field("height", shape_.height);
    f.Field("bevel", shape_.bevel);
    f.Field("segments", shape_.segments);
    f.Field("tubeSegments", shape_.tubeSegments);
    f.Field("profile", shape_.profile);
    f.Field("twist", shape_.twist);
    f.Field("beads", shape_.beads);
    f.Field("faceted", shape_.faceted);
    f.Field("size", shape_.size);
    f.Field("material", sharedMaterial_);
}

void MeshRenderer::Awake() {
    // The cache gives equal shapes the same Mesh object, so editing its vertices here would show
    // on other renderers too.
    if (!mesh_)
        mesh_ = engine().meshes().Get(shape_);
}

void MeshRenderer::SetShape(MeshShape shape) {
    shape_ = std::move(shape);
    mesh_ = engine().meshes().Get(shape_);
}

Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone() : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *sharedMaterial_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = std::move(material);
    ownsMaterial_ = false;
}

}  // namespace engine
