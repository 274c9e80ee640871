// Turns the first touch into moves of the puzzle: pick up the top ring of a holder, drag it at a
// fixed height with a hint over where it would land, drop it on release; a short tap lifts the
// ring instead, and a following tap on a holder puts it there.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "core/drag_space.h"
#include "core/mono_singleton.h"

class Holder;
class Torus;

class InputManager : public MonoSingleton<InputManager> {
    ENGINE_COMPONENT(InputManager)
  public:
    static constexpr float TOUCH_INTERVAL = 0.5f;
    static constexpr float DRAG_DISTANCE = 0.1f;
    static constexpr float GROUND_RAY_DISTANCE = 30.0f;
    static constexpr float DRAG_LIFT = 0.2f;

    // How the held ring keeps clear of the stacks and the view's edges.
    DragClearance dragClearance;

    bool IsMouseDown() const;
    bool IsMouseMove() const;
    bool IsMouseUp() const;
    glm::vec3 GetMousePosition() const;
    Holder* GetTouchHolder() const;
    glm::vec3 GetMouseWorldPosInPlane() const;
    // How far the finger's ray looks for the ground: as far as the camera sees, at least
    // GROUND_RAY_DISTANCE.
    float GroundReach() const;
    float GetDragPositionY() const;
    void AttachToHolder(Holder* touchHolder);
    bool IsDragging() const { return m_isDrage; }
    Torus* HeldTorus() const { return m_drageTorus.get(); }

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    void OnTouchBegan();
    void OnTouchMoved();
    void OnTouchEnded();
    void OnTouchHeldStill();
    void MeasureHeldRing();
    // Where the held ring may go on the board as it stands now.
    DragSpace HeldRingSpace() const;
    std::optional<glm::vec3> GroundPointAt(glm::vec2 screen) const;
    std::optional<glm::vec3> FingerGroundPoint() const;
    glm::vec3 HoverPoint(const Torus& held) const;
    glm::vec3 DragTarget(const DragSpace& space, const glm::vec3& ground) const;
    void EaseHeldTorusToward(const DragSpace& space, const glm::vec3& target);

    bool m_isDrage = false;
    engine::Ref<Torus> m_drageTorus;
    glm::vec3 offset{0.0f};
    int layerMask = 0;
    glm::vec3 _velocity{0.0f};
    float timer = 0.0f;
    bool _isDragMoved = false;
    bool _isCanDragMove = true;
    bool _isTouched = false;
    glm::vec3 _touchDownWorldPos{0.0f};
    // Where the held ring was last sent, kept for a frame whose finger finds no ground.
    glm::vec3 dragTarget_{0.0f};
    // Measured at the pick-up: the held ring's outline, and the sticks it must keep above (the
    // board's sticks do not change while a ring is held).
    RingShape heldShape_;
    std::vector<Obstacle> heldClear_;
};
