// Conversions from world positions to screen points and to canvas positions.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

class Vector3Extension {
  public:
    Vector3Extension() = delete;

    // Screen point (pixels) of a world position seen by the scene's main camera, or by `camera`.
    static glm::vec2 ToScreenPositionCaseScreenSpaceOverlay(const glm::vec3& position);
    static glm::vec2 ToScreenPositionCaseScreenSpaceOverlay(const glm::vec3& position,
                                                            const engine::Camera& camera);
    // The world position seen by `worldCamera` (the main camera when null), in the local
    // coordinates of the canvas's rectangle (origin at its middle); (0, 0) when it finds none.
    // Canvases are drawn over the screen here, so the UI camera does not change the answer.
    static glm::vec2 ToScreenPositionCaseScreenSpaceCamera(
        const glm::vec3& position, const engine::Canvas& canvas,
        const engine::Camera* uiCamera = nullptr, const engine::Camera* worldCamera = nullptr);
};
