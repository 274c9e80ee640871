// The engine's one random generator: seeded per engine, from entropy unless a seed is given.
#include "engine/runtime/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/engine.h"

namespace {

// Takes 32 draws of eight possible values, 16 to 23, so two different seeds giving equal lists by
// chance is practically impossible. The draws advance the caller's generator, so a second call
// continues the sequence unless it is seeded again.
std::vector<int> Draws(engine::Random& random) {
    std::vector<int> draws;
    for (int i = 0; i < 32; ++i)
        draws.push_back(random.Range(16, 24));
    return draws;
}

TEST(Random, ASeedReplaysItsDrawsAndIsReportedUntilTheNextSeed) {
    engine::Random random(12345u);
    std::vector<int> first = Draws(random);
    EXPECT_EQ(random.seed(), 12345u) << "draws do not change it";
    // Seeding with the value already in use must still rewind the sequence to its start.
    random.Seed(12345u);
    EXPECT_EQ(Draws(random), first);
    random.Seed(54321u);
    EXPECT_EQ(random.seed(), 54321u);
    EXPECT_NE(Draws(random), first);
    for (int draw : first) {
        // The lower bound is included and the upper one is not.
        EXPECT_GE(draw, 16);
        EXPECT_LT(draw, 24);
    }
}

TEST(EngineRandom, AGivenSeedIsTheOneInUse) {
    engine::EngineOptions options;
    options.randomSeed = 12345u;
    engine::Engine running(std::move(options));
    EXPECT_EQ(running.random().seed(), 12345u);
    engine::Random same(12345u);
    // Equal lists also require that constructing the engine used up no draws, since even one would
    // shift its sequence against the fresh generator.
    EXPECT_EQ(Draws(running.random()), Draws(same));
}

TEST(EngineRandom, WithoutASeedEachEngineDrawsAFreshOne) {
    // Two seeds from the system's entropy are equal once in four billion.
    std::uint32_t first = 0, second = 0;
    {
        engine::Engine running{engine::EngineOptions{}};
        first = running.random().seed();
    }
    {
        engine::Engine running{engine::EngineOptions{}};
        second = running.random().seed();
    }
    EXPECT_NE(first, second);
    EXPECT_NE(first, 5489u) << "not the generator's fixed default";
}

}  // namespace
