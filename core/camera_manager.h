// Holds the scene's 3D camera and UI camera, and plays the camera's move-out and move-in clips.
#pragma once

#include "core/mono_singleton.h"
#include "engine/render/camera.h"

class CameraManager : public MonoSingleton<CameraManager> {
    ENGINE_COMPONENT(CameraManager)
  public:
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Camera> uiCamera;

    void MoveFarPosition();
    void MoveNearlyPosition();

    void Fields(engine::FieldVisitor& f) override;
};
