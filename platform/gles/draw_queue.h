// What the 3D pass draws this frame, gathered from the scene without touching GL: opaque meshes,
// translucent meshes sorted back to front, and the soft contact shadows under holders and rings.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;
class Scene;

struct MeshDraw {
    std::shared_ptr<Mesh> mesh;
    glm::mat4 model{1.0f};
    const Material* material = nullptr;  // never null; valid until the scene next changes
    float viewDepth = 0.0f;              // distance in front of the camera along its forward
    bool floor = false;                  // a plane: the ground, which fades into the backdrop
};

// A dark blurred disc lying on the ground.
struct ContactShadow {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    float strength = 0.0f;  // 0..1, the darkness in the middle
};

// One particle of a burst, facing the camera.
struct ParticleDraw {
    glm::vec3 position{0.0f};
    Color color{1.0f};
    float size = 0.0f;
    float angle = 0.0f;
    bool confetti = false;  // a spinning flat card rather than a glowing dot
};

struct DrawQueue {
    std::vector<MeshDraw> opaque;       // scene order
    std::vector<MeshDraw> transparent;  // farthest first
    std::vector<ContactShadow> shadows;
    std::vector<ParticleDraw> particles;  // drawn last, over everything of the scene
    float groundY = 0.0f;                 // height of the first plane, 0 without one
};

// `towardsLight` is the unit direction to the key light; shadows of lifted objects slide away
// from it and grow fainter and wider with height.
DrawQueue BuildDrawQueue(Scene& scene, const Camera& camera, glm::vec3 towardsLight);

}  // namespace engine
