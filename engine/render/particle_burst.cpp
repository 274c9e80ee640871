/*
 * Simulates a spray of short-lived particles. Awake resolves the shape name and limits the count,
 * Start may call Play, Play replaces particles_ with a fresh set, and Update moves, fades and
 * removes them until none is left.
 */
#include "engine/render/particle_burst.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"

namespace engine {

void ParticleBurst::Fields(FieldVisitor& f) {
    f.Field("count", count_);
    f.Field("lifetime", lifetime_);
    f.Field("speed", speed_);
    f.Field("spread", spread_);
    f.Field("gravity", gravity_);
    f.Field("drag", drag_);
    f.Field("size", size_);
    f.Field("shape", shapeName_);
    f.Field("color", color_);
    f.Field("palette", palette_);
    f.Field("area", area_);
    f.Field("fadeFrom", fadeFrom_);
    f.Field("playOnStart", playOnStart_);
    f.Field("destroyWhenDone", destroyWhenDone_);
}

void ParticleBurst::Awake() {
    if (shapeName_ == "spark") {
        shape_ = ParticleShape::Spark;
    } else if (shapeName_ == "confetti") {
        shape_ = ParticleShape::Confetti;
    } else {
        log::Error("ParticleBurst on " + Excerpt(gameObject().name()) + ": unknown shape \"" +
                   Excerpt(shapeName_) + "\" (spark or confetti); sparks");
        shape_ = ParticleShape::Spark;
    }
    count_ = std::clamp(count_, 0, 512);
}

void ParticleBurst::Start() {
    if (playOnStart_)
        Play();
}

// seed_ must not be zero, or these shifts would keep it at zero. The top 24 bits divided by 2^24
// fit a float exactly, so the result stays below 1.
float ParticleBurst::Random01() {
    // xorshift32: small, and apart from the engine's generator.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void ParticleBurst::Play() {
    played_ = true;
    particles_.clear();
    const glm::vec3 origin = transform().position();
    const float maxTilt = glm::radians(std::clamp(spread_, 0.0f, 180.0f));
    for (int i = 0; i < count_; ++i) {
        Particle p;
        p.position = origin + glm::vec3((Random01() * 2.0f - 1.0f) * area_.x, 0.0f,
                                        (Random01() * 2.0f - 1.0f) * area_.y);
        const float turn = Random01() * glm::two_pi<float>();
        // Drawing the cosine evenly spreads directions evenly over the cap; drawing the angle
        // itself would crowd them round +Y. With a spread of 60 and a draw of 0.5, acos(1 - 0.5 *
        // 0.5) is about 41 degrees.
        const float tilt = std::acos(1.0f - Random01() * (1.0f - std::cos(maxTilt)));
        const float speed = speed_ * (0.55f + 0.45f * Random01());
        p.velocity = speed * glm::vec3(std::sin(tilt) * std::cos(turn), std::cos(tilt),
                                       std::sin(tilt) * std::sin(turn));
        p.color =
            palette_.empty() ? color_ : palette_[static_cast<std::size_t>(i) % palette_.size()];
        p.size = size_ * (0.7f + 0.6f * Random01());
        p.angle = Random01() * glm::two_pi<float>();
        p.spin = (Random01() * 2.0f - 1.0f) * 9.0f;
        // The floor keeps Update's division by lifetime away from zero.
        p.lifetime = std::max(0.05f, lifetime_ * (0.75f + 0.25f * Random01()));
        particles_.push_back(p);
    }
}

void ParticleBurst::Update() {
    // This also keeps an object whose burst has not played yet from being destroyed below.
    if (particles_.empty())
        return;
    const float dt = engine().time().deltaTime;
    // Exponential decay makes the drag factor independent of frame rate: two half steps multiply
    // to one full step.
    const float slow = std::exp(-drag_ * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * slow + glm::vec3(0.0f, -gravity_ * dt, 0.0f);
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        // Full strength for the first part of its life, then fading out.
        const float from = std::clamp(fadeFrom_, 0.0f, 0.99f);
        // With fadeFrom 0.6, a particle at 80% of its life has 0.2 left, and 0.2 / 0.4 gives alpha
        // 0.5. Capping from at 0.99 keeps the divisor above zero.
        const float left = 1.0f - p.age / p.lifetime;
        p.color.a = std::clamp(left / (1.0f - from), 0.0f, 1.0f);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (particles_.empty() && destroyWhenDone_)
        engine().scene().Destroy(&gameObject());
}

}  // namespace engine
