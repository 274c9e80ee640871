// The root of a ring-skin model; gives the ring its "Model" child and that child's renderer.
#pragma once

#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/render/mesh_renderer.h"

class SkinModel : public engine::Component {
    ENGINE_COMPONENT(SkinModel)
  public:
    engine::Transform* GetModel();
    engine::MeshRenderer* GetMeshRenderer();

  private:
    engine::Ref<engine::Transform> _model;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
};
