// Where a held ring may go: whole inside the camera's view, and never through a stack. The upper
// screen looks out over the ground far past the board, so a finger there points at places the
// ring would leave the view from; and a ring still low from its pick-up, or carried fast, would
// cut through the stacks it passes.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {
class Camera;
}

// How the held ring keeps clear; set on InputManager in the scene.
struct DragClearance {
    float above = 0.02f;   // between the held ring and the top ring of a stack it crosses
    float blend = 0.4f;    // horizontal run, beyond touching, over which it rises onto a stack
    float margin = 0.01f;  // of the view's height, kept between the ring and the view's edges
};

// The held ring about its centre: the upright cylinder it fits in.
struct RingShape {
    float radius = 0.44f;
    float halfHeight = 0.12f;
};

// An upright cylinder the ring keeps above: a holder's rings, or its sticks.
struct Obstacle {
    glm::vec2 axis{0.0f};  // x and z
    float radius = 0.0f;
    float top = 0.0f;    // world height
    float above = 0.0f;  // kept between its top and the ring
};

class DragSpace {
  public:
    DragSpace(const engine::Camera* camera, RingShape ring, std::vector<Obstacle> obstacles,
              DragClearance clearance);

    // The lowest height of the ring's centre on the straight way between two places (x and z),
    // so that one step cannot skip a stack: on top of every obstacle it overlaps on the way,
    // falling smoothly away over the blend beyond; -infinity where nothing is near.
    float FloorAlong(glm::vec2 from, glm::vec2 to) const;

    // The ring centred there shows whole inside the camera's view, less the margin (always true
    // without a camera).
    bool ShowsWhole(const glm::vec3& centre) const;
    // How far (screen pixels) the ring centred there must move to show whole: zero when it does,
    // and when it stands behind the camera (there is no way back in on the screen).
    glm::vec2 Overflow(const glm::vec3& centre) const;
    // The place furthest from `inside` toward `wanted` at which the ring shows whole: `wanted`
    // when it does there, and also when `inside` does not (there is nothing to keep it to).
    glm::vec3 KeepInView(const glm::vec3& inside, const glm::vec3& wanted) const;

  private:
    float Bump(const Obstacle& obstacle, float distance) const;
    // The ring's outline on the screen from `low` to `high` (its cylinder's, a little more than the
    // ring: a ring never shows cut by the edge); false when part of it stands behind the camera's
    // near plane.
    bool Outline(const glm::vec3& centre, glm::vec2& low, glm::vec2& high) const;
    // The camera's mapping to screen pixels (x, y and the depth in front of it), taken once:
    // the search for the view's edge asks it hundreds of times a frame.
    glm::vec3 ToScreen(const glm::vec3& world) const;

    const engine::Camera* camera_;
    glm::vec3 eye_{0.0f};
    glm::quat toCamera_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 origin_{0.0f}, pixels_{1.0f}, span_{1.0f};
    float near_ = 0.0f;
    RingShape ring_;
    std::vector<Obstacle> obstacles_;
    DragClearance clearance_;
};
