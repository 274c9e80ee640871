// Fits a canvas, and the main camera, to screens taller than the design resolution.
#pragma once

#include <glm/glm.hpp>

#include "engine/object/component.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

class ScreenScaler : public engine::Component {
    ENGINE_COMPONENT(ScreenScaler)
  public:
    // How much taller a screen must be than the design for one step of the camera's widening.
    static constexpr float RATIO_STEP = 0.38f;
    static constexpr float FIELD_OF_VIEW_PER_STEP = 10.0f;

    engine::Ref<engine::CanvasScaler> canvasScaler;
    glm::vec2 defaultScale{0.0f};
    engine::Ref<engine::Camera> mainCamera;

  protected:
    void Awake() override;
};
