// How deep the drawn scene is along the camera's view. The projection's near and far planes are
// fitted to it each frame, so the depth buffer spends its precision where things are: a 16-bit
// buffer then tells touching rings and plinths apart as well as a 24-bit one over the camera's
// own 0.3 to 1000 would.
#pragma once

#include <glm/glm.hpp>
#include <span>

#include "platform/gles/draw_queue.h"

namespace engine {

class Camera;

// A sphere that holds all of a drawn item.
struct BoundingSphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

// The part of the floor that shows as floor: past `outer` from the centre it is the backdrop's
// own colour, and from `inner` it starts to fade into it.
struct FloorFade {
    glm::vec3 centre{0.0f};
    float inner = 0.0f;
    float outer = 0.0f;
};
FloorFade FloorFadeFor(const Camera& camera, float groundY);

struct DepthRange {
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
};

// The camera's own planes, as its settings give them.
DepthRange CameraDepthRange(const Camera& camera);

// The distances along the camera's forward between which everything of the frame lies: `items`
// (the meshes other than the floor), the queue's shadows and particles, and, with a floor, its
// visible part up to where it turns into backdrop. Always within the camera's own planes; those
// planes when nothing is drawn.
DepthRange SceneDepthRange(const Camera& camera, std::span<const BoundingSphere> items,
                           const DrawQueue& queue, bool hasFloor);

// The sphere around a mesh's positions (their box's centre, out to the farthest), and the same
// sphere moved by `model`.
BoundingSphere MeshBounds(const Mesh& mesh);
BoundingSphere Transformed(const BoundingSphere& sphere, const glm::mat4& model);

}  // namespace engine
