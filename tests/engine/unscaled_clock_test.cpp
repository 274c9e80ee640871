// Headless runs step every clock by the fixed frame step, the unscaled one included, whatever the
// game's time scale: a scenario's wait of N seconds is N seconds to whatever reads real time.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"

namespace {

using engine::Engine;
using engine::EngineOptions;

struct ScaleCase {
    float timeScale;
    double scaledSeconds;  // after 30 s of fixed frames
};

class UnscaledClock : public ::testing::TestWithParam<ScaleCase> {
  protected:
    Engine engine{EngineOptions{}};
};

TEST_P(UnscaledClock, AdvancesByTheFixedStepWhateverTheTimeScale) {
    engine.time().timeScale = GetParam().timeScale;
    engine.RunFrames(1800);
    EXPECT_EQ(engine.time().unscaledDeltaTime, engine.fixedDeltaTime());
    EXPECT_EQ(engine.time().unscaledTime, 1800.0 * engine.fixedDeltaTime());
    EXPECT_NEAR(engine.time().unscaledTime, 30.0, 1e-5);
    EXPECT_NEAR(engine.time().time, GetParam().scaledSeconds, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Scales, UnscaledClock,
                         ::testing::Values(ScaleCase{1.0f, 30.0}, ScaleCase{0.0f, 0.0},
                                           ScaleCase{0.5f, 15.0}, ScaleCase{2.0f, 60.0}));

TEST(UnscaledClockWait, WaitingSecondsIsThatManySecondsOfUnscaledTime) {
    Engine engine{EngineOptions{}};
    engine.RunSeconds(30.0f);
    EXPECT_EQ(engine.time().frameCount, 1800);
    EXPECT_NEAR(engine.time().unscaledTime, 30.0, 1e-5);
}

TEST(UnscaledClockWait, AStepOfAPausedGameStillCountsItsRealSeconds) {
    Engine engine{EngineOptions{}};
    engine.time().timeScale = 0.0f;
    engine.Step(0.25f);
    EXPECT_EQ(engine.time().deltaTime, 0.0f);
    EXPECT_EQ(engine.time().unscaledDeltaTime, 0.25f);
    EXPECT_EQ(engine.time().unscaledTime, 0.25);
}

}  // namespace
