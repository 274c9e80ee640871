// A short burst of small glowing particles (sparks or confetti) that flies out from its object,
// falls and fades, then stops by itself. The engine steps it; a renderer draws `particles()`
// while it plays, headless it only runs. It draws from a generator of its own, so a burst never
// changes the game's random draws.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/object/component.h"
#include "engine/render/material.h"

namespace engine {

enum class ParticleShape { Spark, Confetti };

struct Particle {
    glm::vec3 position{0.0f};  // world
    glm::vec3 velocity{0.0f};  // world units per second
    Color color{1.0f};         // alpha already faded
    float size = 0.1f;         // world units across
    float angle = 0.0f;        // radians, confetti's spin on screen
    float spin = 0.0f;         // radians per second
    float age = 0.0f;
    float lifetime = 1.0f;
};

// Template fields: "count", "lifetime" (seconds), "speed" (world units per second), "spread"
// (degrees from straight up the cone opens to; 180 for every direction), "gravity", "drag" (per
// second), "size", "shape" ("spark" or "confetti"), "color" (a spark burst's colour) and
// "palette" (confetti colours, one per particle in turn), "area" (half-size of the box on the
// object's x and z the particles start in), "fadeFrom" (the part of its life a particle shows
// in full before it fades out), "playOnStart" and "destroyWhenDone".
class ParticleBurst : public Component {
    ENGINE_COMPONENT(ParticleBurst)
  public:
    // Starts a fresh burst from the object's world position.
    void Play();
    void SetColor(const Color& color) { color_ = color; }
    const Color& color() const { return color_; }
    void SetSeed(std::uint32_t seed) { seed_ = seed; }

    bool isPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    ParticleShape shape() const { return shape_; }

    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    float Random01();

    int count_ = 24;
    float lifetime_ = 0.7f;
    float speed_ = 3.0f;
    float spread_ = 60.0f;
    float gravity_ = 6.0f;
    float drag_ = 1.5f;
    float size_ = 0.12f;
    std::string shapeName_ = "spark";
    ParticleShape shape_ = ParticleShape::Spark;
    Color color_{1.0f};
    std::vector<Color> palette_;
    glm::vec2 area_{0.0f};
    float fadeFrom_ = 0.5f;
    bool playOnStart_ = false;
    bool destroyWhenDone_ = false;

    std::uint32_t seed_ = 0x9E3779B9u;
    std::vector<Particle> particles_;
    bool played_ = false;
};

}  // namespace engine
