#include "core/camera_manager.h"

#include "engine/render/animation.h"
#include "engine/resources/fields.h"

namespace {
void PlayOnCamera(engine::Camera* camera, const char* clip) {
    if (!camera)
        return;
    auto* animation = camera->gameObject().GetComponent<engine::Animation>();
    if (!animation) {
        engine::log::Error(std::string("CameraManager: the main camera has no animation for ") +
                           clip);
        return;
    }
    animation->Play(clip);
}
}  // namespace

void CameraManager::Fields(engine::FieldVisitor& f) {
    f.Field("mainCamera", mainCamera);
    f.Field("uiCamera", uiCamera);
}

void CameraManager::MoveFarPosition() {
    PlayOnCamera(mainCamera.get(), "CameraOut");
}

void CameraManager::MoveNearlyPosition() {
    PlayOnCamera(mainCamera.get(), "CameraIn");
}
