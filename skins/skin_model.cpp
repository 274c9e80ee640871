/*
 * Looks up the "Model" child and its mesh renderer on request and keeps both references, so later
 * calls search again only while a reference is empty.
 */
#include "skins/skin_model.h"

#include "engine/object/game_object.h"

engine::Transform* SkinModel::GetModel() {
    if (!_model)
        _model = engine::RefTo(transform().Find("Model"));
    return _model.get();
}

engine::MeshRenderer* SkinModel::GetMeshRenderer() {
    engine::Transform* model = GetModel();
    if (!model)
        return nullptr;
    if (!_meshRenderer)
        _meshRenderer = engine::RefTo(model->gameObject().GetComponent<engine::MeshRenderer>());
    return _meshRenderer.get();
}
