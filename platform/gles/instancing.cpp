/*
 * Packs lit meshes, contact shadows and particles into float records and feeds those records to
 * the shaders. A Make function builds the record; it then reaches the shader either through a
 * buffer, with the Enable and Point functions describing its layout to the bound vertex array, or
 * as constant attributes through a Set function. Both routes use the same locations, so a changed
 * field has to change in both.
 */
#include "platform/gles/instancing.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

// 16 + 9 + 4 + 2 floats, or 124 bytes a record.
static_assert(sizeof(LitInstance) == 31 * sizeof(float), "lit records are tightly packed");
static_assert(sizeof(ShadowInstance) == 5 * sizeof(float), "shadow records are tightly packed");
static_assert(sizeof(ParticleInstance) == 11 * sizeof(float),
              "particle records are tightly packed");

// With a buffer bound, GL reads the pointer argument as a byte offset into it.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

// A divisor of 1 moves the attribute on once per instance instead of once per vertex.
void PerInstance(GLuint location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
}

void Point(GLuint location, GLint size, GLsizei stride, std::size_t offset) {
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, Offset(offset));
}

}  // namespace

LitInstance MakeLitInstance(const MeshDraw& draw) {
    const Material& m = *draw.material;
    LitInstance instance;
    instance.model = draw.model;
    // The inverse transpose keeps normals perpendicular to a surface that is scaled unevenly: a
    // scale of 2 along x becomes 0.5 here.
    instance.normalMatrix = glm::transpose(glm::inverse(glm::mat3(draw.model)));
    // Lighting works in linear space.
    const glm::vec3 linear =
        glm::pow(glm::max(glm::vec3(m.color), glm::vec3(0.0f)), glm::vec3(2.2f));
    // Negative channels were raised to 0 first, since pow is undefined for them; 0.5 comes out as
    // about 0.22. An opaque material gets alpha 1 whatever its colour says.
    instance.albedo = {linear, m.transparent ? std::clamp(m.color.a, 0.0f, 1.0f) : 1.0f};
    instance.surface = {std::clamp(m.smoothness, 0.0f, 1.0f), std::clamp(m.metallic, 0.0f, 1.0f)};
    return instance;
}

ShadowInstance MakeShadowInstance(const ContactShadow& shadow) {
    // Just above the ground, so that it never fights the floor for depth.
    const glm::vec3 at = shadow.centre + glm::vec3(0.0f, 0.002f, 0.0f);
    return {{at, shadow.radius}, shadow.strength};
}

// The aspect scales the width alone, so a confetti card is 0.6 as wide as it is tall and a dot is
// square.
ParticleInstance MakeParticleInstance(const ParticleDraw& p) {
    return {{p.position, p.size},
            p.color,
            {p.angle, p.confetti ? 0.6f : 1.0f, p.confetti ? 1.0f : 0.0f}};
}

void EnableLitInstanceArrays() {
    for (GLuint location = lit_attribute::kModel; location <= lit_attribute::kLast; ++location)
        PerInstance(location);
}

// GLES 3.0 draws have no base instance, so a batch starting further into the buffer moves the
// pointers instead. With first = 2 the base is 248 bytes, and the model's second column, at
// location 3, starts at 264.
void PointLitInstanceArrays(std::size_t first) {
    constexpr GLsizei stride = sizeof(LitInstance);
    const std::size_t base = first * sizeof(LitInstance);
    for (GLuint column = 0; column < 4; ++column)
        Point(lit_attribute::kModel + column, 4, stride,
              base + offsetof(LitInstance, model) + column * sizeof(glm::vec4));
    for (GLuint column = 0; column < 3; ++column)
        Point(lit_attribute::kNormalMatrix + column, 3, stride,
              base + offsetof(LitInstance, normalMatrix) + column * sizeof(glm::vec3));
    Point(lit_attribute::kAlbedo, 4, stride, base + offsetof(LitInstance, albedo));
    Point(lit_attribute::kSurface, 2, stride, base + offsetof(LitInstance, surface));
}

// Constant values are read only where the array is off, and they belong to the context, not the
// vertex array, so they last until set again.
void SetLitInstance(const LitInstance& instance) {
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttrib4fv(lit_attribute::kModel + column, glm::value_ptr(instance.model[column]));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttrib3fv(lit_attribute::kNormalMatrix + column,
                          glm::value_ptr(instance.normalMatrix[column]));
    glVertexAttrib4fv(lit_attribute::kAlbedo, glm::value_ptr(instance.albedo));
    glVertexAttrib2fv(lit_attribute::kSurface, glm::value_ptr(instance.surface));
}

// The pointers capture the buffer bound at this moment and start at its first record; strength
// sits 16 bytes into each 20.
void EnableShadowInstanceArrays() {
    constexpr GLsizei stride = sizeof(ShadowInstance);
    PerInstance(1);
    Point(1, 4, stride, offsetof(ShadowInstance, centreRadius));
    PerInstance(2);
    Point(2, 1, stride, offsetof(ShadowInstance, strength));
}

void EnableParticleInstanceArrays() {
    constexpr GLsizei stride = sizeof(ParticleInstance);
    PerInstance(1);
    Point(1, 4, stride, offsetof(ParticleInstance, centreSize));
    PerInstance(2);
    Point(2, 4, stride, offsetof(ParticleInstance, color));
    PerInstance(3);
    Point(3, 3, stride, offsetof(ParticleInstance, angleAspectCard));
}

// The one-float call fills y and z with 0 and w with 1, which is enough for a shader that takes
// the strength from x.
void SetShadowInstance(const ShadowInstance& instance) {
    glVertexAttrib4fv(1, glm::value_ptr(instance.centreRadius));
    glVertexAttrib1f(2, instance.strength);
}

void SetParticleInstance(const ParticleInstance& instance) {
    glVertexAttrib4fv(1, glm::value_ptr(instance.centreSize));
    glVertexAttrib4fv(2, glm::value_ptr(instance.color));
    glVertexAttrib3fv(3, glm::value_ptr(instance.angleAspectCard));
}

}  // namespace engine
