// Fits a canvas, and the main camera, to screens taller than the design resolution (what counts
// is the part left to the game, above the banner's strip); fits them again when that changes, so
// a resized window looks as a start at its new size.
#pragma once

#include <glm/glm.hpp>

#include "engine/object/component.h"
#include "engine/render/camera.h"
#include "engine/runtime/screen.h"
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
    void OnScreenSizeChanged() override;

  private:
    void Fit();
    // Takes back what the last fit changed: the match (to the template's), and this instance's
    // share of the camera's widening (other instances add their own).
    void Unfit();

    float templateMatch_ = 0.0f;
    engine::ScreenRect fittedFor_;
    bool matchedWidth_ = false;
    float cameraDelta_ = 0.0f;  // added by the last fit, to the size or to the field of view
    bool deltaOnOrthographicSize_ = false;
};
