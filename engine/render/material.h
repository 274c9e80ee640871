// Surface look of a mesh, independent of any renderer: shared by reference, or copied per renderer.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {

using Color = glm::vec4;

struct Material {
    std::string name;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool transparent = false;
    float smoothness = 0.5f;  // size and strength of the specular highlight
    float metallic = 0.0f;

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace engine
