// A fingerprint of everything a frame would show: the scene's draw queue as the renderer builds
// it, the camera, and the UI's draw list with the adverts. The page draws a frame only when it
// changed, so a still screen costs the phone nothing but the step.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/ui_draw_list.h"

namespace engine {

class Scene;

std::uint64_t FrameSignature(Scene& scene, const std::vector<UiDrawItem>& ui, glm::ivec2 pixels);

}  // namespace engine
