/*
 * Drives tweens through a running engine, one fixed step at a time, and checks where values stand
 * on exact frames: part way, on the frame before the end and on the last one. The steps come 60 to
 * the second, and durations are chosen as whole numbers of them, so 0.5 seconds is 30 frames. A
 * fixture owns the engine, one transform and a completion counter, and callbacks write by
 * reference into locals or fixture members, which must outlive the frames being run. Values in
 * flight are compared with a tolerance, while a target that needs no conversion must be hit
 * exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"

namespace engine {
namespace {

constexpr float kTolerance = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected) {
    // Each axis is checked on its own. A NaN component compares false and so fails the assertion.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(kTolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Something tween::To can drive; its life tells the tween when to let go.
class Gauge : public Component {
    ENGINE_COMPONENT(Gauge)

  public:
    float value = 0.0f;
};

// A ring resting at (0.25, 1.35, -1.5) in a running engine.
class RingOnStage : public ::testing::Test {
  protected:
    RingOnStage() { ring.SetLocalPosition({0.25f, 1.35f, -1.5f}); }

    float Y() const { return ring.localPosition().y; }

    // The order of these members matters: the scene reference comes from the engine and the ring
    // from the scene, so each must be initialised after the one above it.
    Engine engine{EngineOptions{}};
    Scene& scene = engine.scene();
    Transform& ring = scene.CreateGameObject("Ring")->transform();
    int completions = 0;
};

// ---- timing and final values ------------------------------------------------------------------

struct EaseCase {
    const char* name;
    std::optional<Ease> ease;  // none: the default
    float from;
    float to;
    float duration;
    // Duration times 60: 0.3 s gives 18 frames and 0.8 s gives 48.
    int frames;  // at the fixed step
    // Set for a curve that leaves the range between from and to on its way, which switches off the
    // bounds check in the loop.
    bool overshoots;
};

void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.name;
}

class EaseEnding : public RingOnStage, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseEnding, CompletesOnTheLastFrameExactlyAtTheTarget) {
    const EaseCase& c = GetParam();
    ring.SetLocalPosition({0.25f, c.from, -1.5f});
    Tween tween = tween::LocalMoveY(ring, c.to, c.duration).OnComplete([&] { ++completions; });
    // With no ease in the case, SetEase is never called, so the tween's own default is what runs.
    if (c.ease)
        tween.SetEase(*c.ease);

    // Some cases run downwards, such as 1.35 to 0.1, so the bounds are sorted before use.
    const float low = std::min(c.from, c.to);
    const float high = std::max(c.from, c.to);
    // Runs one step fewer than the case lasts: 17 of 18 for a 0.3 s tween. The step after the loop
    // must then be the one that completes it.
    for (int frame = 1; frame < c.frames; ++frame) {
        engine.StepFixed();
        if (!c.overshoots) {
            EXPECT_GE(Y(), low) << "frame " << frame;
            EXPECT_LE(Y(), high) << "frame " << frame;
        }
    }
    EXPECT_TRUE(tween.active());
    EXPECT_EQ(completions, 0);

    engine.StepFixed();
    EXPECT_FALSE(tween.active());
    EXPECT_EQ(completions, 1);
    // Exact on purpose: the last frame has to write the target itself, not a sum or blend that
    // rounds close to it.
    EXPECT_EQ(Y(), c.to);
    EXPECT_EQ(ring.localPosition().x, 0.25f);
    EXPECT_EQ(ring.localPosition().z, -1.5f);

    // Further frames must neither repeat the callback nor move the value, and the finished tween
    // must have left the active count.
    engine.RunFrames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Y(), c.to);
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Eases, EaseEnding,
    ::testing::Values(EaseCase{"Default", std::nullopt, 1.35f, 0.1f, 0.3f, 18, false},
                      EaseCase{"Linear", Ease::Linear, 0.7f, 2.1f, 0.5f, 30, false},
                      EaseCase{"OutBounce", Ease::OutBounce, 4.2f, 0.35f, 0.8f, 48, false},
                      EaseCase{"OutBounceOneSecond", Ease::OutBounce, 0.1f, 0.3f, 1.0f, 60, false},
                      EaseCase{"OutBack", Ease::OutBack, 0.1f, 0.7f, 1.0f, 60, true},
                      EaseCase{"InOutSine", Ease::InOutSine, -1.3f, 7.7f, 0.25f, 15, false},
                      EaseCase{"OutCubic", Ease::OutCubic, 3.0f, 0.2f, 2.0f, 120, false},
                      EaseCase{"InQuad", Ease::InQuad, 0.05f, 1.15f, 0.4f, 24, false},
                      EaseCase{"InOutQuad", Ease::InOutQuad, 1.1f, -0.3f, 1.5f, 90, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RingOnStage, DefaultEaseIsOutQuad) {
    float eased = -1.0f;
    float linear = -1.0f;
    float bounced = -1.0f;
    tween::To(
        &eased, {}, [&](float v) { eased = v; }, 0.0f, 1.0f, 0.5f);
    tween::To(
        &linear, {}, [&](float v) { linear = v; }, 0.0f, 1.0f, 0.5f)
        .SetEase(Ease::Linear);
    tween::To(
        &bounced, {}, [&](float v) { bounced = v; }, 0.0f, 1.0f, 0.5f)
        .SetEase(Ease::OutBounce);
    // 15 of 30 frames puts each tween at t = 1/2, where the three curves give clearly different
    // values.
    engine.RunFrames(15);
    EXPECT_NEAR(eased, 0.75f, kTolerance);  // 1 - (1 - t)^2 at t = 1/2
    EXPECT_NEAR(linear, 0.5f, kTolerance);
    EXPECT_NEAR(bounced, 0.765625f, kTolerance);
}

TEST_F(RingOnStage, ReadsItsStartValueAtItsFirstStep) {
    ring.SetLocalPosition({0, 0, 0});
    tween::Move(ring, {4, 0, 0}, 0.5f).SetEase(Ease::Linear);
    // The ring moves after the tween is made but before its first step. Starting from 2, halfway
    // to 4 is 3; a start value taken at creation would give 2.
    ring.SetPosition({2, 0, 0});
    engine.RunFrames(15);
    EXPECT_TRUE(Near(ring.position(), {3, 0, 0}));
}

TEST_F(RingOnStage, MoveTravelsInWorldSpace) {
    Transform& stand = scene.CreateGameObject("Stand")->transform();
    stand.SetLocalPosition({10, 0, 0});
    stand.SetLocalEulerAngles({0, 0, 90});
    stand.SetLocalScale({2, 2, 2});
    ring.SetParent(&stand, false);
    ring.SetLocalPosition({1, 0, 0});  // (10, 2, 0) in the world

    tween::Move(ring, {0, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    engine.RunFrames(15);
    EXPECT_TRUE(Near(ring.position(), {5, 1, 0}));
    engine.RunFrames(15);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(Near(ring.position(), {0, 0, 0}));
    // The world origin seen from the stand: subtracting (10, 0, 0), turning back by 90 degrees and
    // halving for the scale gives (0, 5, 0).
    EXPECT_TRUE(Near(ring.localPosition(), {0, 5, 0}));
}

TEST_F(RingOnStage, ScaleEndsAtTheTargetScale) {
    tween::Scale(ring, {2.0f, 0.35f, 1.7f}, 0.25f).SetEase(Ease::OutBounce);
    // 0.25 s is 15 frames, so this stops one short of the end.
    engine.RunFrames(14);
    EXPECT_NE(ring.localScale(), glm::vec3(2.0f, 0.35f, 1.7f));
    engine.StepFixed();
    EXPECT_EQ(ring.localScale(), glm::vec3(2.0f, 0.35f, 1.7f));
}

TEST_F(RingOnStage, LocalMoveYLeavesXAndZToOthers) {
    tween::LocalMoveY(ring, 3.0f, 0.5f);
    engine.RunFrames(10);
    // Plays the part of other code that moves x and z mid-tween. Had the tween written the whole
    // vector from its start value, 7 and 8 would be lost.
    ring.SetLocalPosition({7.0f, Y(), 8.0f});
    engine.RunFrames(20);
    EXPECT_EQ(ring.localPosition(), glm::vec3(7.0f, 3.0f, 8.0f));
}

TEST_F(RingOnStage, DelayHoldsTheStartAndItsStartValue) {
    tween::LocalMoveY(ring, 2.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    engine.RunFrames(10);
    EXPECT_EQ(Y(), 1.35f);
    // Still inside the 30 frame delay, so the tween has to start from this 0.5 and not from 1.35.
    ring.SetLocalPosition({0.25f, 0.5f, -1.5f});
    engine.RunFrames(20);
    EXPECT_NEAR(Y(), 0.5f, kTolerance);

    // Halfway through the movement proper: 0.5 + (2.0 - 0.5) / 2 = 1.25. Delay and duration add
    // up, so completion falls on frame 60.
    engine.RunFrames(15);
    EXPECT_NEAR(Y(), 1.25f, kTolerance);
    engine.RunFrames(14);
    EXPECT_EQ(completions, 0);
    engine.StepFixed();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Y(), 2.0f);
}

TEST_F(RingOnStage, UnscaledTweenRunsWhileTheGameIsPaused) {
    Transform& peg = scene.CreateGameObject("Peg")->transform();
    int fired = 0;
    // SetUpdate(true) makes this tween ignore timeScale. The peg's tween and the delayed call
    // below keep the default and stand still at scale 0.
    tween::LocalMoveY(ring, 2.0f, 0.5f).SetUpdate(true).OnComplete([&] { ++completions; });
    tween::LocalMoveY(peg, 2.0f, 0.5f);
    tween::DelayedCall(engine.tweens(), 0.1f, [&] { ++fired; });

    engine.time().timeScale = 0.0f;
    engine.RunFrames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Y(), 2.0f);
    EXPECT_EQ(peg.localPosition().y, 0.0f);
    EXPECT_EQ(fired, 0);

    // At double speed the 0.5 s tween needs 15 frames instead of 30. It has lost nothing to the
    // pause, nor gained from it.
    engine.time().timeScale = 2.0f;
    engine.RunFrames(14);
    EXPECT_LT(peg.localPosition().y, 2.0f);
    engine.StepFixed();
    EXPECT_EQ(peg.localPosition().y, 2.0f);
    EXPECT_EQ(fired, 1);
}

TEST_F(RingOnStage, DelayedCallRunsOnceOnItsFrame) {
    int fired = 0;
    tween::DelayedCall(engine.tweens(), 0.8f, [&] { ++fired; });
    engine.RunFrames(47);
    EXPECT_EQ(fired, 0);
    engine.StepFixed();
    EXPECT_EQ(fired, 1);
    engine.RunFrames(10);
    EXPECT_EQ(fired, 1);
}

// ---- stopping ---------------------------------------------------------------------------------

TEST_F(RingOnStage, KillStopsEveryTweenOfTheTransformWhereItIs) {
    Transform& peg = scene.CreateGameObject("Peg")->transform();
    int pegDone = 0;
    tween::LocalMoveY(ring, 3.0f, 0.5f).OnComplete([&] { ++completions; });
    tween::Scale(ring, {2, 2, 2}, 0.5f).OnComplete([&] { ++completions; });
    tween::Move(peg, {1, 1, 1}, 0.5f).OnComplete([&] { ++pegDone; });
    engine.RunFrames(10);

    const glm::vec3 position = ring.localPosition();
    const glm::vec3 scale = ring.localScale();
    // Kill returns how many tweens it stopped: the move and the scale, but not the peg's. A
    // repeated call finds none and returns 0.
    EXPECT_EQ(tween::Kill(ring), 2);
    EXPECT_EQ(engine.tweens().activeCount(&ring), 0);
    engine.RunFrames(30);
    EXPECT_EQ(ring.localPosition(), position);
    EXPECT_EQ(ring.localScale(), scale);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(pegDone, 1);
    EXPECT_EQ(peg.position(), glm::vec3(1, 1, 1));
    EXPECT_EQ(tween::Kill(ring), 0);
}

TEST_F(RingOnStage, KillWithCompletionJumpsToTheEnd) {
    tween::LocalMoveY(ring, 3.0f, 0.5f).OnComplete([&] { ++completions; });
    // Killed through its own handle while still in its delay. The other tween of the same ring
    // must survive, which the count of 1 below confirms.
    Tween never = tween::LocalMoveY(ring, 9.0f, 5.0f).SetDelay(5.0f);
    never.Kill();
    EXPECT_FALSE(never.active());
    engine.RunFrames(5);

    // With true, the value jumps to the target and the callback runs inside this call, before
    // another step.
    EXPECT_EQ(tween::Kill(ring, true), 1);
    EXPECT_EQ(Y(), 3.0f);
    EXPECT_EQ(completions, 1);
    engine.RunFrames(40);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Y(), 3.0f);
}

TEST_F(RingOnStage, TweenOfADestroyedTargetIsDroppedSilently) {
    Gauge* gauge = scene.CreateGameObject("Gauge")->AddComponent<Gauge>();
    int setterCalls = 0;
    tween::LocalMoveY(ring, 3.0f, 0.5f).OnComplete([&] { ++completions; });
    tween::To(
        gauge, gauge->life(),
        [&, gauge](float v) {
            ++setterCalls;
            gauge->value = v;
        },
        0.0f, 1.0f, 0.5f)
        .OnComplete([&] { ++completions; });
    engine.RunFrames(10);

    scene.Destroy(&ring.gameObject());
    scene.Destroy(&gauge->gameObject());
    engine.StepFixed();  // both still exist during this frame
    // Ten steps before Destroy plus the one in which the gauge still exists. After that the setter
    // must not run again, since it holds a raw pointer to the gauge.
    EXPECT_EQ(setterCalls, 11);
    engine.RunFrames(30);
    EXPECT_EQ(setterCalls, 11);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

// ---- chains -----------------------------------------------------------------------------------

TEST_F(RingOnStage, TweenMadeInOnCompleteStartsNextStep) {
    Tween second;
    int delayedFired = 0;
    tween::LocalMoveY(ring, 2.0f, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
        // Made while the tweens are being stepped, so it must wait for the next step; moving in
        // this one would take y off the exact 2.0 checked below. Even the zero delay call waits.
        second = tween::LocalMoveY(ring, 0.5f, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
            ++completions;
        });
        tween::DelayedCall(engine.tweens(), 0.0f, [&] { ++delayedFired; });
    });
    engine.RunFrames(6);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Y(), 2.0f);
    EXPECT_EQ(delayedFired, 0);
    EXPECT_TRUE(second.active());

    engine.StepFixed();
    EXPECT_EQ(delayedFired, 1);
    // The first of six steps from 2.0 to 0.5: 2.0 - 1.5 / 6 = 1.75.
    EXPECT_NEAR(Y(), 2.0f - 1.5f / 6.0f, kTolerance);
    engine.RunFrames(4);
    EXPECT_EQ(completions, 1);
    engine.StepFixed();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(Y(), 0.5f);
}

}  // namespace
}  // namespace engine
