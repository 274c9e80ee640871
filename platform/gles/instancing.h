// Per-instance records of the scene's batched draws and how the shaders read them: from a buffer,
// one record per instance, or as constant attributes for an item drawn on its own.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <glm/glm.hpp>

#include "platform/gles/draw_queue.h"

namespace engine {

// Attribute locations; the shaders in scene_renderer.cpp declare the same.
namespace lit_attribute {
constexpr GLuint kModel = 2;         // mat4: four locations
constexpr GLuint kNormalMatrix = 6;  // mat3: three locations
constexpr GLuint kAlbedo = 9;
constexpr GLuint kSurface = 10;
constexpr GLuint kLast = kSurface;
}  // namespace lit_attribute

// A lit mesh: where it stands and what its surface is.
struct LitInstance {
    glm::mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    glm::vec4 albedo{1.0f};   // linear rgb, alpha (1 unless the material is translucent)
    glm::vec2 surface{0.0f};  // smoothness, metallic, both 0..1
};

// A contact shadow (locations 1 and 2).
struct ShadowInstance {
    glm::vec4 centreRadius{0.0f};
    float strength = 0.0f;
};

// A particle (locations 1 to 3).
struct ParticleInstance {
    glm::vec4 centreSize{0.0f};
    glm::vec4 color{0.0f};
    glm::vec3 angleAspectCard{0.0f};  // turn, width over height, 1 for a confetti card
};

LitInstance MakeLitInstance(const MeshDraw& draw);
ShadowInstance MakeShadowInstance(const ContactShadow& shadow);
ParticleInstance MakeParticleInstance(const ParticleDraw& particle);

// On the bound vertex array: the lit instance arrays on, one record per instance.
void EnableLitInstanceArrays();
// Points the bound vertex array's lit instance arrays at the records from `first` on in the
// buffer bound to GL_ARRAY_BUFFER.
void PointLitInstanceArrays(std::size_t first);
// Constant attributes for a lit draw of its own (the bound vertex array has no instance arrays).
void SetLitInstance(const LitInstance& instance);

// On the bound vertex array: the shadow or particle records in the buffer bound to
// GL_ARRAY_BUFFER, one per instance.
void EnableShadowInstanceArrays();
void EnableParticleInstanceArrays();
void SetShadowInstance(const ShadowInstance& instance);
void SetParticleInstance(const ParticleInstance& instance);

}  // namespace engine
