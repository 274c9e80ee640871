// Holds the scene's 3D camera and UI camera, frames the main camera on a newly built board and
// plays the camera's move-out and move-in clips.
#pragma once

#include "core/mono_singleton.h"
#include "engine/render/camera.h"

class Level;

class CameraManager : public MonoSingleton<CameraManager> {
    ENGINE_COMPONENT(CameraManager)
  public:
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Camera> uiCamera;

    void MoveFarPosition();
    void MoveNearlyPosition();
    // Points the main camera's framing at `board` (none: frames an empty board).
    void FrameBoard(Level* board);

    void Fields(engine::FieldVisitor& f) override;
};
