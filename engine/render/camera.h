// A perspective (or orthographic) camera looking along its transform's forward (local +Z; +X right,
// +Y up). It draws into the engine's safe area (the screen less the banner's strip), which gives
// the aspect. Maps between screen pixels (origin bottom-left of the screen) and the world.
#pragma once

#include <glm/glm.hpp>

#include "engine/object/component.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/runtime/screen.h"

namespace engine {

class Scene;

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
  public:
    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main(Scene& scene);

    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    float nearClipPlane() const { return nearClipPlane_; }
    float farClipPlane() const { return farClipPlane_; }
    const Color& backgroundColor() const { return backgroundColor_; }
    // The field of view is kept inside (0, 180) degrees.
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
    void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }
    // An orthographic camera sees a box `orthographicSize` half-heights tall instead of a frustum.
    bool orthographic() const { return orthographic_; }
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }

    // Width over height of the part of the screen it draws to.
    float aspect() const;
    // That part, in screen pixels: the engine's safe area.
    ScreenRect pixelRect() const;
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    // The ray through a screen point, starting on the near plane; its direction is unit length.
    Ray ScreenPointToRay(glm::vec2 screenPixels) const;
    // x, y in pixels; z is the distance in front of the camera along its forward (negative behind
    // it, where x and y come out mirrored, as the perspective divide makes them).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at pixel (x, y) and distance z in front of the camera along its forward.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

    void Fields(FieldVisitor& f) override;

  private:
    // tan of half the vertical field of view, after clamping the field of view.
    float TanHalfFov() const;
    glm::vec2 ScreenSize() const;
    glm::vec2 ScreenOrigin() const;

    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 1.0f};
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
};

}  // namespace engine
