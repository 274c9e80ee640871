/*
 * Projects world positions through a camera, the scene's main one unless the caller gives another.
 * With no running engine or no main camera the answer is (0, 0), which cannot be told apart from a
 * real point there.
 */
#include "ui/vector3_extension.h"

#include "engine/object/scene.h"
#include "engine/runtime/engine.h"

namespace {

const engine::Camera* MainCamera() {
    engine::Engine* running = engine::Engine::TryCurrent();
    return running ? engine::Camera::main(running->scene()) : nullptr;
}

}  // namespace

glm::vec2 Vector3Extension::ToScreenPositionCaseScreenSpaceOverlay(const glm::vec3& position) {
    const engine::Camera* camera = MainCamera();
    return camera ? ToScreenPositionCaseScreenSpaceOverlay(position, *camera) : glm::vec2(0.0f);
}

glm::vec2 Vector3Extension::ToScreenPositionCaseScreenSpaceOverlay(const glm::vec3& position,
                                                                   const engine::Camera& camera) {
    return glm::vec2(camera.WorldToScreenPoint(position));
}

glm::vec2 Vector3Extension::ToScreenPositionCaseScreenSpaceCamera(
    const glm::vec3& position, const engine::Canvas& canvas, const engine::Camera*,
    const engine::Camera* worldCamera) {
    const engine::Camera* camera = worldCamera ? worldCamera : MainCamera();
    if (!camera)
        return glm::vec2(0.0f);
    glm::vec3 screen = camera->WorldToScreenPoint(position);
    if (screen.z <= 0.0f)
        return glm::vec2(0.0f);  // behind the camera: not on the canvas plane
    // Moves the origin from the corner to the middle: on a canvas of size (1080, 1920), the point
    // (540, 960) becomes (0, 0).
    return canvas.ScreenToCanvas(glm::vec2(screen)) - canvas.size() * 0.5f;
}
