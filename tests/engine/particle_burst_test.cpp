/*
 * Checks a particle burst from its JSON template to its own removal. The fixture writes the
 * template into a temporary data folder, the engine instantiates it from there, and each test then
 * plays the burst and runs frames, or reads the component as it was loaded. The tests also hold
 * the burst to leaving the game's random sequence alone and to falling back to a default shape
 * with a warning.
 */
#include "engine/render/particle_burst.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/random.h"
#include "temp_resources.h"

namespace engine {
namespace {

EngineOptions WithData(const std::filesystem::path& root) {
    EngineOptions options;
    options.dataRoot = root;
    return options;
}

// A burst template of 12 sparks living half a second, placed at (1, 2, 3).
class Burst : public ::testing::Test {
  protected:
    // The members are ready before this body runs, so the template is written after the engine
    // starts but before Make() first asks for it.
    Burst() {
        files.Write("Prefabs/Sparks.json", R"({"name": "Sparks", "components": [
            {"type": "ParticleBurst", "count": 12, "lifetime": 0.5, "speed": 4, "spread": 60,
             "gravity": 5, "color": "#FF0000", "destroyWhenDone": true}]})");
    }
    // Returns null if the template cannot be instantiated or has no burst, so callers check the
    // result before using it.
    ParticleBurst* Make() {
        GameObject* object = engine.resources().Instantiate("Prefabs/Sparks");
        if (!object)
            return nullptr;
        object->transform().SetPosition({1.0f, 2.0f, 3.0f});
        return object->GetComponent<ParticleBurst>();
    }

    // Must stay declared before engine, which takes its data folder from it and is destroyed
    // first.
    TempResources files;
    Engine engine{WithData(files.root())};
};

TEST_F(Burst, FliesOutFallsFadesAndRemovesItself) {
    ParticleBurst* burst = Make();
    ASSERT_NE(burst, nullptr);
    EXPECT_FALSE(burst->isPlaying()) << "waits to be played";
    // A reference that turns false once the object is destroyed. The plain burst pointer cannot be
    // used for that check, as it would then dangle.
    auto object = RefTo(&burst->gameObject());
    burst->Play();
    ASSERT_EQ(burst->particles().size(), 12u);
    for (const Particle& p : burst->particles()) {
        EXPECT_NEAR(p.position.y, 2.0f, 1e-5f);
        EXPECT_GT(p.velocity.y, 0.0f) << "a cone of 60 degrees opens upward";
        EXPECT_EQ(glm::vec3(p.color), glm::vec3(1.0f, 0.0f, 0.0f));
    }
    // Six frames are still within the lifetime of 0.5 seconds, so the particles can be looked at
    // in flight.
    engine.RunFrames(6);
    ASSERT_TRUE(burst->isPlaying());
    for (const Particle& p : burst->particles()) {
        EXPECT_GT(p.position.y, 2.0f);
        EXPECT_GT(p.age, 0.0f);
    }
    engine.RunFrames(30);  // half a second and more
    EXPECT_FALSE(object) << "a burst that is over leaves nothing behind";
}

TEST_F(Burst, DrawsFromItsOwnGeneratorNotTheGames) {
    engine.random().Seed(7);
    // The first number that a generator seeded with 7 gives. If playing the burst drew even once
    // from the engine's generator, the later draw would be a different number from the same
    // sequence.
    const int untouched = Random(7).Range(0, 1'000'000);
    ParticleBurst* burst = Make();
    ASSERT_NE(burst, nullptr);
    burst->Play();
    engine.RunFrames(3);
    EXPECT_EQ(engine.random().Range(0, 1'000'000), untouched);
}

TEST_F(Burst, AnUnknownShapeIsNamedAndSparks) {
    // A shape name that is not known does not stop the template from loading: the component falls
    // back to Spark and the name is logged once.
    files.Write("Prefabs/Odd.json", R"({"name": "Odd", "components": [
        {"type": "ParticleBurst", "shape": "stars"}]})");
    LogCapture log;
    GameObject* object = engine.resources().Instantiate("Prefabs/Odd");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<ParticleBurst>()->shape(), ParticleShape::Spark);
    EXPECT_EQ(log.CountContaining("unknown shape \"stars\""), 1);
}

}  // namespace
}  // namespace engine
