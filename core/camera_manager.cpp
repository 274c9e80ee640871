/*
 * Passes requests for the main camera on to the components on its object: clips to its animation,
 * boards to its framing. Without a main camera each request does nothing.
 */
#include "core/camera_manager.h"

#include "core/camera_framing.h"
#include "engine/render/animation.h"
#include "engine/resources/fields.h"

namespace {
// A missing camera is passed over silently, while a camera without an animation is logged as an
// error with the clip's name.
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

void CameraManager::FrameBoard(Level* board) {
    engine::Camera* camera = mainCamera.get();
    if (!camera)
        return;
    // A camera without a framing component keeps the pose it has.
    if (auto* framing = camera->gameObject().GetComponent<CameraFraming>())
        framing->Frame(board);
}
